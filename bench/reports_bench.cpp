// The spoken reports on a full map: where-am-I, the cell report and the nearest areas on
// 99 x 99 cells with 9,000 units (two players, each seeing the other's units).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "reports/cell_report.h"
#include "reports/where_am_i.h"
#include "support/ascii_map.h"
#include "world/regions.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

constexpr int16_t kSide = 99;
constexpr int kUnits = 9000;

// Land in bands of 10 x 10 blocks, two of every three land: a few large masses and seas.
std::unique_ptr<test::TestWorld> FullWorld() {
    std::vector<std::string> picture(kSide, std::string(kSide, '.'));
    // Blocks whose row and column numbers add up to a multiple of three stay sea, so the seas run
    // diagonally: row 15, column 25 gives 1 + 2 = 3, sea; row 15, column 35 gives 1 + 3 = 4, land.
    // That makes 6,480 of the 9,801 cells land.
    for (int row = 0; row < kSide; ++row)
        for (int col = 0; col < kSide; ++col)
            if ((row / 10 + col / 10) % 3 != 0) picture[row][col] = '#';
    auto world = std::make_unique<test::TestWorld>(picture);
    Game& game = world->game;
    game.Options.NumericOptions[10] = kNamingGeneric;
    std::vector<CellCoord> land;
    // Map coordinates start at 1, unlike the picture's indexes.
    for (int16_t x = 1; x <= kSide; ++x)
        for (int16_t y = 1; y <= kSide; ++y)
            if (game.Map.At(x, y).Land != 0) land.push_back({x, y});
    game.Units.ResizeUnitArraysPreserve(kUnits);
    for (int i = 1; i <= kUnits; ++i) {
        const auto unit = static_cast<int16_t>(i);
        // 7 shares no factor with the 6,480 land cells, so the first 6,480 units each get a cell
        // of their own and the other 2,520 double up: units 1 and 6,481 both take land[7].
        const CellCoord cell = land[static_cast<size_t>(i * 7) % land.size()];
        game.Units.ClearUnitSlot(unit);
        // Even numbers become player 1's infantry and odd ones player 2's armour, 4,500 of each.
        game.Units.UnitType[unit] = i % 2 == 0 ? test::kInfantry : test::kArmour;
        game.Units.Owner[unit] = static_cast<int16_t>(1 + i % 2);
        game.Units.SetPosition(unit, cell);
        game.Units.SetLastSeen(unit, 1, cell);
        game.Units.SetLastSeen(unit, 2, cell);
        MapCell& top = game.Map.At(cell);
        // A unit that comes later to a shared cell does not replace the one already on top.
        if (top.TopUnit == 0) top.TopUnit = unit;
    }
    BuildMapSectors(game);
    NumberMapAreas(game, 0);
    // BM_AreaDistancesEveryPair reads this numbering through AreaNumber[1] and PlayerAreas[1].
    NumberMapAreas(game, 1);
    // Taken from the land list, so the land-area benchmarks start on a land cell.
    game.MapCursor = land[land.size() / 2];
    return world;
}

void BM_WhereAmI(benchmark::State& state) {
    auto world = FullWorld();
    for (auto _ : state) {
        SpeakWhereAmI(world->game);
        // Recorded speech would otherwise pile up from one iteration to the next.
        world->services.spoken.clear();
    }
}
BENCHMARK(BM_WhereAmI)->Unit(benchmark::kMillisecond);

void BM_CellReport(benchmark::State& state) {
    auto world = FullWorld();
    Game& game = world->game;
    // An own unit on top, with company, and enemies last seen round it.
    const int16_t own = 1;
    game.MapCursor = game.Units.Position[own];
    for (auto _ : state) {
        SpeakCellReport(game);
        world->services.spoken.clear();
        world->services.sounds.clear();
        world->services.pauses.clear();
        world->services.pausesPumped.clear();
    }
}
BENCHMARK(BM_CellReport)->Unit(benchmark::kMicrosecond);

void BM_DistancesFromHere(benchmark::State& state) {
    auto world = FullWorld();
    Game& game = world->game;
    const CellCoord at = game.MapCursor;
    for (auto _ : state)
        benchmark::DoNotOptimize(SpeakDistancesFromHere(game, at.x, at.y, kAreaKindLand));
}
BENCHMARK(BM_DistancesFromHere)->Unit(benchmark::kMillisecond);

// The nearest-area distances alone: one multi-source sweep against every cell of the kind
// measured from every origin cell.
void BM_AreaDistancesSweep(benchmark::State& state) {
    auto world = FullWorld();
    Game& game = world->game;
    int16_t area = 0;
    // Worked out before the loop, so the sweep alone is timed.
    const auto origins =
        DistanceOrigins(game, game.MapCursor.x, game.MapCursor.y, kAreaKindLand, area);
    for (auto _ : state)
        benchmark::DoNotOptimize(AreaDistances(game, origins, kAreaKindLand));
    state.counters["origins"] = static_cast<double>(origins.size());
}
BENCHMARK(BM_AreaDistancesSweep)->Unit(benchmark::kMillisecond);

void BM_AreaDistancesEveryPair(benchmark::State& state) {
    auto world = FullWorld();
    Game& game = world->game;
    int16_t area = 0;
    const auto origins =
        DistanceOrigins(game, game.MapCursor.x, game.MapCursor.y, kAreaKindLand, area);
    for (auto _ : state) {
        // Built anew in each iteration, so its cost is part of the figure. Slot 0 stays unused, as
        // only numbers above 0 get past the test below. The starting value must not be smaller
        // than a real distance, or std::min would keep it.
        std::vector<int16_t> nearest(game.PlayerAreas[1].AreaCount + 1, kNoAreaDistance);
        for (int16_t x = 1; x <= kSide; ++x)
            for (int16_t y = 1; y <= kSide; ++y) {
                const MapCell& cell = game.Map.At(x, y);
                // Besides sea this skips land without an area number, which would otherwise fall
                // into slot 0 or index before the vector.
                if (cell.Land == 0 || cell.AreaNumber[1] <= 0) continue;
                int16_t& best = nearest[cell.AreaNumber[1]];
                for (const CellCoord o : origins)
                    best = std::min(best, CellDistance({x, y}, o));
            }
        benchmark::DoNotOptimize(nearest);
    }
}
BENCHMARK(BM_AreaDistancesEveryPair)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vellumar
