// A whole end of period with four computer players on a 99 x 99 map holding 2,000 or 9,000
// units: the autosave, every player's period start, production, sightings, the computer
// players' picture and their unit driver. Each iteration times the third period of a fresh
// game (the first two let the players meet), so every iteration does the same work. The
// counter "searches" is the number of path searches that period ran.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "combat/end_of_period.h"
#include "crowded_world.h"
#include "period_world.h"

namespace vellumar {
namespace {

constexpr int kUntimedPeriods = 2;

enum class Flags { None, AttackClose, Seek };

using WorldMaker = std::unique_ptr<test::TestWorld> (*)(int units);

void EndOfPeriod(benchmark::State& state, Flags flags, WorldMaker makeWorld = bench::PeriodWorld) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("vellumar_period_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    AutosaveFolders folders;
    folders.Files.DataFolder = folder;
    folders.Files.MultiPlayerFolder = folder;
    folders.SinglePlayerFolder = folder;

    int units = 0;
    int64_t searches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = makeWorld(static_cast<int>(state.range(0)));
        if (flags != Flags::None) bench::GiveLandAttackFlags(world->game, flags == Flags::Seek);
        for (int period = 0; period < kUntimedPeriods; ++period)
            EndTurn(world->game, folders);
        const int64_t searchesBefore = world->game.MapRules.PathSearchCount;
        state.ResumeTiming();
        EndTurn(world->game, folders);
        benchmark::DoNotOptimize(world->game.Units.MovesUsed.data());
        state.PauseTiming();
        searches = world->game.MapRules.PathSearchCount - searchesBefore;
        units = world->game.Units.UnitCount;
        world.reset();
        state.ResumeTiming();
    }
    state.counters["units"] = units;
    state.counters["searches"] = static_cast<double>(searches);
    std::filesystem::remove_all(folder);
}

void BM_EndOfPeriodFourComputerPlayers(benchmark::State& state) {
    EndOfPeriod(state, Flags::None);
}
BENCHMARK(BM_EndOfPeriodFourComputerPlayers)->Arg(2000)->Arg(9000)->Unit(benchmark::kMillisecond);

// The same with the land units' attack flags of a real rule set: the ranged attack scan
// then has targets to consider.
void BM_EndOfPeriodWithAttackFlags(benchmark::State& state) {
    EndOfPeriod(state, Flags::AttackClose);
}
BENCHMARK(BM_EndOfPeriodWithAttackFlags)->Arg(2000)->Arg(9000)->Unit(benchmark::kMillisecond);

// The land units also move to attack every enemy they have seen: each unit's scan weighs
// all of them.
void BM_EndOfPeriodUnitsSeekingEnemies(benchmark::State& state) {
    EndOfPeriod(state, Flags::Seek);
}
BENCHMARK(BM_EndOfPeriodUnitsSeekingEnemies)->Arg(2000)->Arg(9000)->Unit(benchmark::kMillisecond);

// The crowded map (bench/crowded_world.h): each player's quarter of the units packed four to
// a cell into a band of 20 columns, so that many searches find nothing.
void BM_EndOfPeriodCrowded(benchmark::State& state) {
    EndOfPeriod(state, Flags::None, bench::CrowdedWorld);
}
BENCHMARK(BM_EndOfPeriodCrowded)->Arg(2000)->Arg(9000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vellumar
