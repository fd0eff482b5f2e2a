// What grows with the units in a cell: a melee that fights a whole stack of 20 in one call,
// and a bombardment whose target is picked at random among 20 units in a city. Both run on a
// table that also holds 400 units elsewhere, as a game in progress does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "combat/move_or_attack.h"
#include "support/ascii_map.h"

namespace vellumar {
namespace {

constexpr int kSide = 40;
constexpr int kStack = 20;
constexpr int kFiller = 400;

// A land map with `kFiller` units of both players in its northern half, away from the fight
// in its south-west corner.
void AddFiller(test::TestWorld& world) {
    for (int i = 0; i < kFiller; ++i) {
        const auto x = static_cast<int16_t>(1 + i % kSide);
        const auto y = static_cast<int16_t>(kSide - i / kSide);
        world.AddUnit(test::kInfantry, static_cast<int16_t>(1 + i % 2), x, y);
    }
}

std::vector<std::string> Picture() {
    std::vector<std::string> rows(kSide, std::string(kSide, '#'));
    rows[kSide - 1][1] = '2'; // player 2's city at (2, 1)
    return rows;
}

void BM_MeleeAgainstStack(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        test::TestWorld world(Picture(), 3);
        Game& game = world.game;
        AddFiller(world);
        const int16_t attacker = world.AddUnit(test::kArmour, 1, 4, 1);
        game.Units.Hits[attacker] = 30000;
        for (int i = 0; i < kStack; ++i)
            world.AddUnit(test::kInfantry, 2, 5, 1);
        game.Movement.MoveOrigin = {4, 1};
        state.ResumeTiming();
        MoveOrAttack(game, 1, attacker, 5, 1, 0);
        benchmark::DoNotOptimize(game.Units.Position[attacker]);
    }
}
BENCHMARK(BM_MeleeAgainstStack)->Unit(benchmark::kMicrosecond);

void BM_BombardCityOfTwenty(benchmark::State& state) {
    test::TestWorld world(Picture(), 5);
    Game& game = world.game;
    game.Rules.UnitTypes[test::kCity].ContainerHit = 2;
    AddFiller(world);
    const int16_t ship = world.AddUnit(test::kBattleship, 1, 4, 1);
    for (int i = 0; i < kStack; ++i) {
        const int16_t unit = world.AddUnit(test::kInfantry, 2, 2, 1);
        game.Units.Hits[unit] = 30000;
    }
    for (auto _ : state) {
        game.Units.BombardsUsed[ship] = 0;
        MoveOrAttack(game, 1, ship, 2, 1, -1);
    }
}
BENCHMARK(BM_BombardCityOfTwenty)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vellumar
