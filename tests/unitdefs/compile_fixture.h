// A game with recording services, compiling unit-definition texts held in the test.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/recording_services.h"
#include "unitdefs/unit_definitions.h"
#include "world/game.h"

namespace vellumar::test {

// A general section and two complete units (1 Tank, 2 City) that pass every check; tests
// append their own blocks after it (unit numbers from 3 on).
inline const std::string kBaseRules =
    "<GENERAL>\n"
    "<ValidFactions=Red, Blue>\n"
    "</GENERAL>\n"
    "<UNIT=1>\n<Name=Tank>\n<ShortName=Tk>\n<ValidUnit=Yes>\n<ByLand=Yes>\n<Order=5>\n"
    "<Moves=2>\n</UNIT>\n"
    "<UNIT=2>\n<Name=City>\n<ValidUnit=Yes>\n<ByLand=Yes>\n<Order=1>\n<CityType=Yes>\n"
    "</UNIT>\n";

class CompileTest : public ::testing::Test {
  protected:
    RecordingServices services;
    Game game{services};
    std::vector<std::string> writtenTo; // paths the writer was given
    bool writerSucceeds = true;

    RuleSetWriter Writer() {
        return [this](const std::filesystem::path& path, const RuleSet&, std::string& error) {
            writtenTo.push_back(path.string());
            if (!writerSucceeds) error = "disk full";
            return writerSucceeds;
        };
    }

    int16_t Compile(std::string_view text, int16_t checkLevel = 1, std::string output = {}) {
        return CompileUnitDefinitionText(game, text, "rules.txt", output, checkLevel, Writer());
    }

    // Compiles a text that must fail; returns the error box's text. Declines the editor.
    std::string CompileError(std::string_view text, int16_t checkLevel = 1) {
        services.AnswerMsgBox(kAnswerOk);
        services.AnswerMsgBox(kAnswerNo, "Would you like to edit the XML text file?");
        EXPECT_EQ(Compile(text, checkLevel), -1) << text;
        EXPECT_TRUE(services.AllAnswersUsed()) << text;
        if (services.asked.empty()) return {};
        EXPECT_EQ(services.asked.front().heading, "Error");
        std::string message = services.asked.front().text;
        services.asked.clear();
        return message;
    }

    const RuleSet& Rules() const { return game.Rules; }
    const UnitTypeDefinition& Type(int type) const { return game.Rules.UnitTypes.at(type); }
};

} // namespace vellumar::test
