// Whole games between two computer players with the rule set the game ships, on small maps
// drawn as pictures: from a seed, period after period, until one player is left. A rule set
// under which no land unit can take a city, or a computer player that stands beside a free
// city for ever, shows here as games that never end.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "combat/computer_period.h"
#include "gamestate/packed_string.h"
#include "support/ascii_map.h"
#include "support/recording_services.h"
#include "support/two_computer_games.h"

namespace vellumar {
namespace {

using test::TestWorld;

const std::string kStandardRules =
    std::string(VELLUMAR_DATA_DIR) + "/Unit Definitions/Standard.txt";

using test::kFirstComputer;
using test::kSecondComputer;

// Twenty games take about a second, a few under the sanitizers.
constexpr int kGames = 20;
constexpr int kMaxPeriods = 300;

// The standard rule set as the game holds it after loading its compiled file.
PackedString StandardRuleSetSection() {
    int16_t result = 0;
    PackedString section = test::CompiledRuleSetSection(kStandardRules, result);
    EXPECT_EQ(result, 0);
    return section;
}

struct Outcome {
    int winner = 0;      // the player left, 0 when both still stand
    int periods = 0;     // periods played
    int cityChanges = 0; // cities that changed hands, counted period by period
    int unitsLeft[2] = {};
};

std::array<int, kPlayerSlots> UnitsPerPlayer(const Game& game) {
    std::array<int, kPlayerSlots> count{};
    for (int16_t u = 1; u <= game.Units.UnitCount; ++u)
        if (game.Units.UnitType[u] > 0 && IsPlayerIndex(game.Units.Owner[u]))
            ++count[game.Units.Owner[u]];
    return count;
}

Outcome PlayGame(const std::vector<std::string>& picture, uint32_t seed,
                 const PackedString& rules) {
    TestWorld world(picture, test::DefaultLegend(), seed);
    Game& game = world.game;
    EXPECT_EQ(test::SetUpTwoComputerGame(world, rules), 0);

    Outcome outcome;
    std::vector<int16_t> owners(game.Units.CityCount + 1);
    for (int16_t c = 1; c <= game.Units.CityCount; ++c)
        owners[c] = game.Units.Owner[c];
    for (int16_t period = 1; period <= kMaxPeriods; ++period) {
        game.TurnNumber = period;
        RunComputerTurns(game);
        outcome.periods = period;
        for (int16_t c = 1; c <= game.Units.CityCount; ++c) {
            outcome.cityChanges += game.Units.Owner[c] != owners[c];
            owners[c] = game.Units.Owner[c];
        }
        const auto count = UnitsPerPlayer(game);
        outcome.unitsLeft[0] = count[kFirstComputer];
        outcome.unitsLeft[1] = count[kSecondComputer];
        if (count[kFirstComputer] == 0 || count[kSecondComputer] == 0) {
            outcome.winner = count[kFirstComputer] > 0    ? kFirstComputer
                             : count[kSecondComputer] > 0 ? kSecondComputer
                                                          : 0;
            break;
        }
        if (::testing::Test::HasFatalFailure()) break;
    }
    return outcome;
}

TEST(WholeGames, TwoComputerPlayersFightToAnEndWithTheStandardRules) {
    const PackedString rules = StandardRuleSetSection();
    ASSERT_FALSE(rules.empty());
    const auto& maps = test::TwoComputerMaps();
    int won = 0;
    int withCityChanges = 0;
    for (int game = 0; game < kGames; ++game) {
        const auto& map = maps[static_cast<size_t>(game) % maps.size()];
        const auto seed = static_cast<uint32_t>(1000 + game);
        SCOPED_TRACE("map " + std::to_string(game % maps.size()) + " seed " + std::to_string(seed));
        const Outcome o = PlayGame(map, seed, rules);
        won += o.winner != 0;
        withCityChanges += o.cityChanges > 0;
        std::cout << "game " << game << " (map " << game % maps.size() << ", seed " << seed << "): "
                  << (o.winner ? "player " + std::to_string(o.winner) + " won" : "no winner")
                  << " after " << o.periods << " periods, " << o.cityChanges
                  << " cities changed hands, units left " << o.unitsLeft[0] << " / "
                  << o.unitsLeft[1] << "\n";
    }
    std::cout << won << " of " << kGames << " games won within " << kMaxPeriods << " periods\n";
    EXPECT_EQ(withCityChanges, kGames);
    EXPECT_GE(won * 4, kGames * 3); // at least three games in four end with a winner
}

} // namespace
} // namespace vellumar
