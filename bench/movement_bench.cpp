// What grows with the number of units: building the local player's move queue, which
// compares every queued unit with every unit of the other players.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "movement/move_queue.h"
#include "support/ascii_map.h"

namespace vellumar {
namespace {

constexpr int kSide = 99;

// A full 99 x 99 land map with `count` units placed by a fixed seed: half the local
// player's, half his enemy's, a mix of the test rule set's land and air types, every enemy
// seen where it stands. Mixed: scattered over the whole map, so most units find a
// neighbour early. Apart: the local player's in the western third and the enemy's in the
// eastern, so every candidate is compared with every enemy unit (the worst case).
void FillMap(test::TestWorld& world, int count, bool apart) {
    Game& game = world.game;
    std::mt19937 rng(7);
    const int16_t types[] = {test::kInfantry, test::kArmour, test::kFighter};
    for (int i = 0; i < count; ++i) {
        const int16_t owner = i % 2 == 0 ? 1 : 2;
        const int columns = apart ? kSide / 3 : kSide;
        const int firstColumn = apart && owner == 2 ? kSide - columns + 1 : 1;
        const auto x = static_cast<int16_t>(firstColumn + rng() % columns);
        const auto y = static_cast<int16_t>(1 + rng() % kSide);
        const int16_t unit = world.AddUnit(types[rng() % 3], owner, x, y);
        game.Units.SetLastSeen(unit, 1, {x, y});
        game.Units.SectorCode[unit] = static_cast<int16_t>((x - 1) / 33 * 10 + (y - 1) / 33 + 11);
    }
}

void BM_BuildMoveQueue(benchmark::State& state) {
    test::TestWorld world(std::vector<std::string>(kSide, std::string(kSide, '#')));
    FillMap(world, static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        BuildMoveQueue(world.game);
        benchmark::DoNotOptimize(world.game.Queue.MoveQueue.data());
    }
    state.counters["queued"] = world.game.Queue.MoveQueueCount;
}
BENCHMARK(BM_BuildMoveQueue)
    ->ArgNames({"units", "apart"})
    ->ArgsProduct({{2000, 9000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vellumar
