// Choosing the rule set (a compiled unit-definition file) of a new game or map.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "world/game.h"

namespace vellumar {

struct RuleSetFolders {
    std::filesystem::path System; // the program's "Unit Definitions" folder
    std::filesystem::path User;   // the data folder's "YourUnitDefinitions" folder
};

// The pick-list items ("|" + prefix + name without ".udf") of the compiled rule sets of both
// folders, the program's first; names ending in ".udf" in any case. Unless allUdfs, names
// holding "{NO AUTO MAP CREATE}" in any case are left out.
std::string RuleSetItems(const RuleSetFolders& folders, bool allUdfs);

// Lets the player pick a rule set and loads it from its real path (the file's own spelling),
// kept in `ruleSetPath`. 0 when loaded; -1 when none is listed, on Cancel, or when it
// cannot be loaded (spoken, with the error sound).
int16_t SelectUnitDefinitions(Game& game, const RuleSetFolders& folders, bool allUdfs,
                              std::string& ruleSetPath);

} // namespace vellumar
