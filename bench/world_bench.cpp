// What grows with the game: the unit table on a full map.
#include <benchmark/benchmark.h>

#include "support/recording_services.h"
#include "world/game.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

void BM_GrowUnitTableOneByOne(benchmark::State& state) {
    for (auto _ : state) {
        UnitTable table;
        // The argument must stay below 32767, because count is an int16_t and could not step past
        // a larger bound to end the loop.
        for (int16_t count = 1; count <= state.range(0); ++count)
            table.ResizeUnitArraysPreserve(count);
        benchmark::DoNotOptimize(table.UnitType.data());
    }
}
// Two sizes, so that a cost per unit that rises with the size of the table shows up.
BENCHMARK(BM_GrowUnitTableOneByOne)->Arg(500)->Arg(3000);

void BM_MovesLeftOverAllUnits(benchmark::State& state) {
    test::RecordingServices services;
    Game game(services);
    game.Rules.UnitTypeCount = 1;
    // Types are numbered from 1, so one type needs two entries.
    game.Rules.UnitTypes.resize(2);
    game.Rules.UnitTypes[1].Moves = 3;
    SetActionsPerTurn(game);
    const auto count = static_cast<int16_t>(state.range(0));
    game.Units.ResizeUnitArraysPreserve(count);
    for (int16_t unit = 1; unit <= count; ++unit)
        game.Units.UnitType[unit] = 1;
    for (auto _ : state) {
        int total = 0;
        for (int16_t unit = 1; unit <= count; ++unit)
            total += UnitMovesLeft(game, unit);
        // Uses the sum, so that the compiler cannot drop the loop that is being timed.
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_MovesLeftOverAllUnits)->Arg(3000);

} // namespace
} // namespace vellumar
