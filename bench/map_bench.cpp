// What grows with the map: the path search, the region and area numbering and the lines
// of sight on the largest map, 99 x 99 cells.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "support/ascii_map.h"
#include "world/path_search.h"
#include "world/regions.h"
#include "world/terrain_rules.h"

namespace vellumar {
namespace {

constexpr int kSide = 99;

std::vector<std::string> Filled(char c) {
    return std::vector<std::string>(kSide, std::string(kSide, c));
}

// Islands of 8 by 7 cells in a grid of channels, a city on a corner of every other one:
// about eighty land regions and one sea.
std::vector<std::string> Archipelago() {
    std::vector<std::string> picture = Filled('.');
    for (int row = 0; row < kSide; ++row)
        for (int col = 0; col < kSide; ++col)
            if (col % 12 < 8 && row % 10 < 7)
                picture[row][col] = (col % 24 == 0 && row % 10 == 0) ? '1' : '#';
    return picture;
}

// A water lane every third row, joined by one gap at alternate ends: a ship's path winds
// through 33 lanes.
std::vector<std::string> WaterMaze() {
    std::vector<std::string> picture = Filled('#');
    for (int lane = 0; lane * 3 < kSide; ++lane) {
        const int row = lane * 3;
        picture[row] = std::string(kSide, '.');
        if (row + 3 < kSide) {
            const int gapCol = lane % 2 == 0 ? kSide - 1 : 0;
            picture[row + 1][gapCol] = picture[row + 2][gapCol] = '.';
        }
    }
    return picture;
}

void RunFindPath(benchmark::State& state, test::TestWorld& world, int16_t unit, CellCoord to,
                 int16_t expected) {
    Game& game = world.game;
    LabelMapRegions(game);
    const int32_t start = PackCell(game.Units.Position[unit]);
    const int32_t target = PackCell(to);
    for (auto _ : state) {
        const int16_t found =
            FindPath(game, unit, -1, start, target, kPathSearchLimit, kPathNeighbours);
        if (found != expected) state.SkipWithError("unexpected search result");
        benchmark::DoNotOptimize(found);
    }
}

void BM_FindPathOpenLand(benchmark::State& state) {
    test::TestWorld world(Filled('#'));
    const int16_t unit = world.AddUnit(test::kArmour, 1, 1, 1);
    RunFindPath(state, world, unit, {kSide, kSide}, -1);
}
BENCHMARK(BM_FindPathOpenLand);

void BM_FindPathWaterMaze(benchmark::State& state) {
    test::TestWorld world(WaterMaze());
    // Picture row 0 is the northern row kSide; the last lane is row 96, map row 3.
    const int16_t ship = world.AddUnit(test::kDestroyer, 1, 1, kSide);
    RunFindPath(state, world, ship, {1, 3}, -1);
}
BENCHMARK(BM_FindPathWaterMaze);

void BM_FindPathNoPath(benchmark::State& state) {
    // The target lies beyond a strait: the search fills its region up to the limit.
    std::vector<std::string> picture = Filled('#');
    for (auto& row : picture)
        row[kSide - 2] = '.';
    test::TestWorld world(picture);
    const int16_t unit = world.AddUnit(test::kArmour, 1, 1, 1);
    RunFindPath(state, world, unit, {kSide, kSide}, 0);
}
BENCHMARK(BM_FindPathNoPath);

void BM_PathLengthOpenLand(benchmark::State& state) {
    test::TestWorld world(Filled('#'));
    Game& game = world.game;
    const int16_t unit = world.AddUnit(test::kArmour, 1, 1, 1);
    LabelMapRegions(game);
    for (auto _ : state)
        benchmark::DoNotOptimize(PathLength(game, unit, 0, 0, kSide, 60));
}
BENCHMARK(BM_PathLengthOpenLand);

void BM_LabelMapRegions(benchmark::State& state) {
    test::TestWorld world(Archipelago());
    for (auto _ : state) {
        LabelMapRegions(world.game);
        benchmark::DoNotOptimize(world.game.MapRules.LandRegionGrid.At(kSide, kSide));
    }
}
BENCHMARK(BM_LabelMapRegions);

void BM_NumberMapAreas(benchmark::State& state) {
    test::TestWorld world(Archipelago());
    Game& game = world.game;
    // Player 1 has charted the western half.
    for (int x = kSide / 2; x <= kSide; ++x)
        for (int y = 1; y <= kSide; ++y)
            game.Map.At(x, y).Charted[1] = 0;
    const auto player = static_cast<int16_t>(state.range(0));
    for (auto _ : state) {
        NumberMapAreas(game, player);
        benchmark::DoNotOptimize(game.PlayerAreas[player].AreaCount);
    }
}
BENCHMARK(BM_NumberMapAreas)->Arg(0)->Arg(1);

void BM_LineOfSightAcrossTheMap(benchmark::State& state) {
    test::TestWorld world(Filled('.'));
    Game& game = world.game;
    const int16_t unit = world.AddUnit(test::kBattleship, 1, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LineOfSightBlocked(game, unit, kSide, kSide));
        benchmark::DoNotOptimize(LineOfSightBlocked(game, unit, kSide, 40));
    }
}
BENCHMARK(BM_LineOfSightAcrossTheMap);

void BM_LineOfFireAcrossTheMap(benchmark::State& state) {
    test::TestWorld world(Filled('.'));
    Game& game = world.game;
    const int16_t unit = world.AddUnit(test::kBattleship, 1, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BombardLineOfFire(game, unit, kSide, kSide));
        benchmark::DoNotOptimize(BombardLineOfFire(game, unit, kSide, 40));
    }
}
BENCHMARK(BM_LineOfFireAcrossTheMap);

} // namespace
} // namespace vellumar
