// What the new-game wizard's tests share: the program and data folders laid out under a
// test's own root, the test rule set as the one system unit-definition file, and a fixed
// clock for the names and times the wizard writes.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "app/app_folders.h"
#include "gamestate/compiled_rule_set.h"
#include "support/ascii_map.h"

namespace vellumar::menus {

inline AppFolders WizardFolders(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    fs::remove_all(root);
    AppFolders folders;
    folders.ProgramFolder = root / "program";
    folders.SystemUnitDefinitionsFolder = root / "program" / "Unit Definitions";
    folders.DataFolder = root / "data";
    folders.SinglePlayerFolder = root / "data" / "single";
    folders.MultiPlayerFolder = root / "data" / "multi";
    folders.CustomMapsFolder = root / "data" / "YourCustomMaps";
    folders.UserUnitDefinitionsFolder = root / "data" / "YourUnitDefinitions";
    for (const fs::path& p : {folders.SystemUnitDefinitionsFolder, folders.SinglePlayerFolder,
                              folders.MultiPlayerFolder})
        fs::create_directories(p);
    std::string error;
    EXPECT_TRUE(SaveCompiledRuleSet(folders.SystemUnitDefinitionsFolder / "Test.udf",
                                    test::TestRuleSet(), error))
        << error;
    return folders;
}

inline std::tm WizardClock() {
    std::tm t{};
    t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 14;
    t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 7;
    return t;
}

} // namespace vellumar::menus
