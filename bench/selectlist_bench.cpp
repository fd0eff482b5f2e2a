// The unit list and the select list on a full map: 99 x 99 cells with 9,000 units, two
// players, each seeing the other's units; convoys of ten. Building the whole list, the
// "in a convoy" list, and walking the cursor down the list with its cues.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/select_list.h"
#include "movement/status_flags.h"
#include "reports/unit_list.h"
#include "support/ascii_map.h"
#include "world/regions.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

constexpr int16_t kSide = 99;
constexpr int kUnits = 9000;
constexpr int kConvoyLength = 10;

std::unique_ptr<test::TestWorld> FullWorld() {
    std::vector<std::string> picture(kSide, std::string(kSide, '#'));
    auto world = std::make_unique<test::TestWorld>(picture);
    Game& game = world->game;
    game.Options.NumericOptions[10] = kNamingGeneric;
    game.Units.ResizeUnitArraysPreserve(kUnits);
    for (int i = 1; i <= kUnits; ++i) {
        const auto unit = static_cast<int16_t>(i);
        const CellCoord cell{static_cast<int16_t>(1 + (i * 7) % kSide),
                             static_cast<int16_t>(1 + (i * 13 / 7) % kSide)};
        game.Units.ClearUnitSlot(unit);
        game.Units.UnitType[unit] = i % 2 == 0 ? test::kInfantry : test::kArmour;
        game.Units.Owner[unit] = static_cast<int16_t>(1 + i % 2);
        game.Units.SetPosition(unit, cell);
        game.Units.SetLastSeen(unit, 1, cell);
        game.Units.SetLastSeen(unit, 2, cell);
        // Every own unit follows the own unit two numbers below it, in convoys of ten.
        if (i > 2 && (i / 2) % kConvoyLength != 0) {
            game.Units.Status[unit] = Following;
            game.Units.FollowedUnit[unit] = static_cast<int16_t>(i - 2);
        }
        MapCell& top = game.Map.At(cell);
        if (top.TopUnit == 0) top.TopUnit = unit;
    }
    NumberMapAreas(game, 1);
    game.MapCursor = {50, 50};
    InstallSelectList(game);
    game.Options.UnitListFlags = 1 | 2 | 4 | 16 | 64;
    return world;
}

void BM_ShowUnitListAll(benchmark::State& state) {
    auto world = FullWorld();
    for (auto _ : state) {
        ShowUnitList(world->game, 100, 1, 4, world->game.Options.UnitListFlags, -1, 1000);
        world->services.spoken.clear();
        world->services.sounds.clear();
    }
    state.counters["lines"] = static_cast<double>(SelectListOf(world->game).Rows.size());
}
BENCHMARK(BM_ShowUnitListAll)->Unit(benchmark::kMillisecond);

void BM_ShowUnitListWhereConvoy(benchmark::State& state) {
    auto world = FullWorld();
    SelectionCondition& c = world->game.Reports.Condition;
    c.ConditionActive = -1;
    c.ConditionKind = 1;
    c.ConditionNumber = 4;
    c.ConditionMatching = -1;
    for (auto _ : state) {
        ShowUnitList(world->game, 100, 1, 1, world->game.Options.UnitListFlags, -1, 1000);
        world->services.spoken.clear();
        world->services.sounds.clear();
    }
    state.counters["lines"] = static_cast<double>(SelectListOf(world->game).Rows.size());
}
BENCHMARK(BM_ShowUnitListWhereConvoy)->Unit(benchmark::kMillisecond);

// One cursor step with its speech and cues, averaged over the whole own list.
void BM_CursorStep(benchmark::State& state) {
    auto world = FullWorld();
    Game& game = world->game;
    ShowUnitList(game, 100, 1, 1, game.Options.UnitListFlags, -1, 1000);
    const int lines = static_cast<int>(SelectListOf(game).Rows.size());
    int line = 0;
    for (auto _ : state) {
        SetSelectListCurrent(game, line);
        line = (line + 1) % lines;
        if (line == 0) {
            world->services.spoken.clear();
            world->services.sounds.clear();
        }
    }
}
BENCHMARK(BM_CursorStep)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vellumar
