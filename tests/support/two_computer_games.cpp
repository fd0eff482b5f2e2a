/*
 * Sets up the games two computer players play against each other: maps drawn as text, a rule set
 * compiled from a text file, and a world made ready to play. The compiled rules leave here as a
 * packed string, so one compile can serve several games. Setup reads that string first, because
 * the city type, its hits and the player setup are laid over the rules just read.
 */
#include "support/two_computer_games.h"

#include <filesystem>

#include "gamestate/rule_set_section.h"
#include "support/recording_services.h"
#include "unitdefs/unit_definitions.h"
#include "world/game.h"
#include "world/regions.h"

namespace vellumar::test {
namespace {

// Unit types count from 1, which leaves 0 to say that no type is a city; of several city types the
// lowest number wins.
int16_t CityTypeOf(const RuleSet& rules) {
    for (int16_t t = 1; t <= rules.UnitTypeCount; ++t)
        if (rules.UnitTypes[t].CityType != 0) return t;
    return 0;
}

} // namespace

const std::vector<std::vector<std::string>>& TwoComputerMaps() {
    static const std::vector<std::vector<std::string>> maps = {
        {
            "...............",
            ".#############.",
            ".#2####0#####3.",
            ".#############.",
            ".####0###0####.",
            ".#############.",
            "...............",
        },
        {
            "................",
            ".######..######.",
            ".#2##0#..#0##3#.",
            ".##############.",
            ".######0#######.",
            ".######..######.",
            "................",
        },
        {
            "...............",
            ".####.....####.",
            ".#20#.....#3#..",
            ".####..0..####.",
            ".##############",
            ".#0####..####0.",
            "...............",
        },
        {
            "..............",
            ".#2##0##0##3#.",
            ".############.",
            ".#0########0#.",
            "..............",
        },
    };
    return maps;
}

PackedString CompiledRuleSetSection(const std::string& textPath, int16_t& result) {
    // The compiler fills a throwaway game, so no world a test plays in is touched.
    RecordingServices services;
    Game scratch{services};
    std::string noOutput;
    result = CompileUnitDefinitions(
        scratch, textPath, noOutput, 1,
        [](const std::filesystem::path&, const RuleSet&, std::string&) { return true; });
    // Packed whatever the compiler returned, so look at `result` before using the string.
    return PackUnitTypeTable(scratch.Rules);
}

int16_t SetUpTwoComputerGame(TestWorld& world, const PackedString& rules) {
    Game& game = world.game;
    int32_t position = 1;
    const int16_t read = ReadRuleSetSection(game, rules, position, true);
    const int16_t cityType = CityTypeOf(game.Rules);
    for (int16_t c = 1; c <= game.Units.CityCount; ++c) {
        game.Units.UnitType[c] = cityType;
        game.Units.Hits[c] = game.Rules.Type(cityType).Hits;
    }
    // Players count from 1, so the highest number, 3, is also the count.
    game.PlayerCount = kSecondComputer;
    game.LocalPlayer = 1;
    game.Players[kFirstComputer].IsComputer = game.Players[kSecondComputer].IsComputer = -1;
    game.GameWide.HasComputerPlayers = -1;
    BuildMapSectors(game);
    // Starts at 0, which makes four passes for three players.
    for (int16_t p = 0; p <= game.PlayerCount; ++p)
        NumberMapAreas(game, p);
    // The one message of a game's end: the loser "has been completely destroyed".
    world.services.AnswerMsgBox(kAnswerOk, "has been completely destroyed");
    // A failed read does not stop the steps above; the caller learns of it from this value.
    return read;
}

} // namespace vellumar::test
