// What grows with the number of units on a full map: the sighting pass of a player, and
// the alert scan and move scan that follow every step.
#include <benchmark/benchmark.h>

#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/alerts.h"
#include "world/cell_occupants.h"
#include "world/regions.h"
#include "world/sightings.h"

namespace vellumar {
namespace {

constexpr int16_t kSide = 99;

// A 99 x 99 map of land and sea patches with `count` units, half for each of two players,
// one in ten of them with radar; land units on land, ships at sea.
struct FullMap {
    explicit FullMap(int count) {
        game.Rules = test::TestRuleSet();
        for (auto type : {test::kInfantry, test::kArmour, test::kDestroyer, test::kTransport}) {
            game.Rules.UnitTypes[type].VisibleOnRadar = -1;
            game.Rules.UnitTypes[type].RadarRange = 3;
        }
        SetActionsPerTurn(game);
        game.Map.Recreate(kSide, kSide);
        for (int16_t y = 1; y <= kSide; ++y)
            for (int16_t x = 1; x <= kSide; ++x)
                game.Map.At(x, y).Land = ((x / 12) + (y / 12)) % 2 == 0 ? -1 : 0;
        game.PlayerCount = 2;
        game.Units.ResizeUnitArraysPreserve(static_cast<int16_t>(count));
        for (int16_t unit = 1; unit <= count; ++unit) {
            const auto x = static_cast<int16_t>(1 + game.Rnd() * kSide);
            const auto y = static_cast<int16_t>(1 + game.Rnd() * kSide);
            const bool land = game.Map.At(x, y).Land != 0;
            game.Units.UnitType[unit] =
                land ? (unit % 3 ? test::kInfantry : test::kArmour) : test::kDestroyer;
            game.Units.Owner[unit] = static_cast<int16_t>(1 + unit % 2);
            game.Units.Hits[unit] = 10;
            if (unit % 10 == 0) game.Units.Status[unit] |= RadarFitted;
            if (unit % 7 == 0) game.Units.Status[unit] |= OnSentry;
            game.Units.SetPosition(unit, {x, y});
        }
        RebuildCellOccupants(game);
        BuildMapSectors(game);
        game.Announcements.QuietFlag = -1;
        game.Options.EnemyNearCueOn = 0;
    }
    test::RecordingServices services;
    Game game{services};
};

void BM_UpdateSightingsWholePass(benchmark::State& state) {
    FullMap map(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        UpdateSightings(map.game, 0, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateSightingsWholePass)->Arg(2000)->Arg(9000)->Unit(benchmark::kMillisecond);

void BM_UpdateSightingsOneRadarUnit(benchmark::State& state) {
    FullMap map(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        UpdateSightings(map.game, 10, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateSightingsOneRadarUnit)->Arg(2000)->Arg(9000)->Unit(benchmark::kMicrosecond);

// The scans after one step: an enemy's move alerts the local player's units, and the
// local player's radar unit looks round after its own step.
void BM_AlertScanAfterMove(benchmark::State& state) {
    FullMap map(static_cast<int>(state.range(0)));
    int16_t mover = 1; // player 2's units are odd, the local player's even
    for (auto _ : state) {
        AlertNearbySentries(map.game, mover);
        benchmark::DoNotOptimize(ScanAfterMove(map.game, 10, 0)); // a radar unit of ours
        mover = static_cast<int16_t>((mover + 2) % map.game.Units.UnitCount | 1);
        map.services.sounds.clear();
    }
}
BENCHMARK(BM_AlertScanAfterMove)->Arg(2000)->Arg(9000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vellumar
