// The move queue holds to the build it replaced, which met every other player's unit for
// every candidate: on random maps with random sightings, moves and shots both give the same
// queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "movement/move_queue.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/attack_flags.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

// The former build: the first other unit in unit order that passes one of the four tests
// gives the category.
int16_t ReferenceCategory(const Game& game, int16_t unit) {
    const auto& units = game.Units;
    const int viewer = IsPlayerIndex(game.LocalPlayer) ? game.LocalPlayer : 0;
    const int16_t type = units.UnitType[unit];
    const CellCoord cell = units.Position[unit];
    // Diagonal steps count as one, so (2, 2) and (4, 3) are 2 apart.
    const auto distance = [](CellCoord a, CellCoord b) {
        return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
    };
    // Tests run unit by unit, so the lowest-numbered unit that passes one of them decides: if unit
    // 3 is just within moving range and unit 8 stands adjacent, the answer is 4, not 1.
    for (int16_t j = 1; j <= units.UnitCount; ++j) {
        // Owner alone decides who is met; alliances are not looked at, so an ally's unit counts
        // like an enemy's.
        if (units.UnitType[j] <= 0 || units.Owner[j] == game.LocalPlayer) continue;
        const int16_t ours = game.Rules.Attacks.At(type, units.UnitType[j]);
        const int16_t theirs = game.Rules.Attacks.At(units.UnitType[j], type);
        // Adjacency uses the true position, whereas the range and move tests below use the last
        // sighting, which may be out of date or (0, 0).
        if (!((ours | theirs) & kAttackImpossible) && distance(cell, units.Position[j]) <= 1)
            return 1;
        const int d = distance(units.LastSeenAt[j][viewer], cell);
        if (!(ours & kNoBombard) && d <= game.TypeOf(unit).MaxRange &&
            UnitBombardsLeft(game, unit) > 0)
            return 2;
        // The count here is tested against zero, not for being above it as with our own shots, so
        // a negative one would pass.
        if (!(theirs & kNoBombard) && d <= game.TypeOf(j).MaxRange &&
            UnitBombardsLeft(game, j) != 0)
            return 3;
        if (d <= UnitMovesLeft(game, j) || d <= UnitMovesLeft(game, unit)) return 4;
    }
    // Reached when no unit passed a test. Aircraft come before the order check, so one under
    // orders gets 5, not 1.
    if (game.TypeOf(unit).ByAir) return 5;
    if (HasStatus(units.Status[unit], kQueueOrderMask)) return 1;
    return 6;
}

std::vector<int16_t> ReferenceQueue(const Game& game) {
    const auto& units = game.Units;
    std::vector<std::pair<int32_t, int16_t>> keyed;
    // Cities fill the numbers up to CityCount, so the loop starts behind them.
    for (int16_t i = units.CityCount + 1; i <= units.UnitCount; ++i) {
        if (units.UnitType[i] <= 0 || units.Owner[i] != game.LocalPlayer) continue;
        if (UnitMovesLeft(game, i) <= 0 && UnitBombardsLeft(game, i) <= 0) continue;
        keyed.emplace_back(
            MoveQueueKey(ReferenceCategory(game, i), game.TypeOf(i).BuildTime, units.SectorCode[i]),
            i);
    }
    // The sort has to be stable and compare keys alone, so that units with equal keys keep their
    // unit order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int16_t> queue;
    for (const auto& entry : keyed)
        queue.push_back(entry.second);
    return queue;
}

TEST(BuildMoveQueueReference, SameQueueOnRandomMaps) {
    const int16_t types[] = {test::kInfantry,  test::kArmour,     test::kFighter,
                             test::kDestroyer, test::kBattleship, test::kTransport};
    // A fixed range of seeds gives the generator the same numbers on each run, so a seed named in
    // a failure can be run again.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        const int side = 10 + static_cast<int>(rng() % 60);
        test::TestWorld world(std::vector<std::string>(side, std::string(side, '#')), seed);
        Game& game = world.game;
        // A side of 10 gives 5 to 34 units and a side of 69 gives 5 to 211, so maps range from
        // thin to crowded.
        const int count = 5 + static_cast<int>(rng() % (side * 3));
        for (int k = 0; k < count; ++k) {
            const auto x = static_cast<int16_t>(1 + rng() % side);
            const auto y = static_cast<int16_t>(1 + rng() % side);
            const int16_t unit =
                world.AddUnit(types[rng() % 6], static_cast<int16_t>(1 + rng() % 3), x, y);
            auto& units = game.Units;
            // Sightings where it stands, somewhere else, never, or off the map.
            const int sighting = static_cast<int>(rng() % 4);
            units.SetLastSeen(unit, 1,
                              sighting == 0   ? CellCoord{x, y}
                              : sighting == 1 ? CellCoord{static_cast<int16_t>(1 + rng() % side),
                                                          static_cast<int16_t>(1 + rng() % side)}
                              : sighting == 2 ? CellCoord{0, 0}
                                              : CellCoord{static_cast<int16_t>(side + 5), -3});
            units.MovesUsed[unit] = static_cast<int16_t>(rng() % 4);
            units.SectorCode[unit] = static_cast<int16_t>(11 + rng() % 30);
            if (rng() % 5 == 0) units.Status[unit] |= kQueueOrderMask;
        }
        BuildMoveQueue(game);
        const std::vector<int16_t> expected = ReferenceQueue(game);
        const auto& q = game.Queue;
        // Entry 0 is unused, and the count rather than the array size tells the length, because an
        // empty build leaves the old array in place.
        const std::vector<int16_t> built =
            q.MoveQueueCount < 1 ? std::vector<int16_t>{}
                                 : std::vector<int16_t>(q.MoveQueue.begin() + 1,
                                                        q.MoveQueue.begin() + 1 + q.MoveQueueCount);
        EXPECT_EQ(built, expected) << "seed " << seed;
    }
}

} // namespace
} // namespace vellumar
