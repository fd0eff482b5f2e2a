// A whole end of period on the crowded map (bench/crowded_world.h): four computer players,
// each with a quarter of 2,000 or 9,000 units packed several to a cell into a band of 20
// columns. Each iteration times the third period of a fresh game, as the period benchmark
// does; the counter "searches" is the number of path searches that period ran.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "combat/end_of_period.h"
#include "crowded_world.h"

namespace vellumar {
namespace {

constexpr int kUntimedPeriods = 2;

void BM_EndOfPeriodCrowded(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("vellumar_crowded_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    AutosaveFolders folders;
    folders.Files.DataFolder = folder;
    folders.Files.MultiPlayerFolder = folder;
    folders.SinglePlayerFolder = folder;

    int64_t searches = 0;
    int units = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = bench::CrowdedWorld(static_cast<int>(state.range(0)));
        for (int period = 0; period < kUntimedPeriods; ++period)
            EndTurn(world->game, folders);
        const int64_t before = world->game.MapRules.PathSearchCount;
        state.ResumeTiming();
        EndTurn(world->game, folders);
        benchmark::DoNotOptimize(world->game.Units.MovesUsed.data());
        state.PauseTiming();
        searches = world->game.MapRules.PathSearchCount - before;
        units = world->game.Units.UnitCount;
        world.reset();
        state.ResumeTiming();
    }
    state.counters["units"] = units;
    state.counters["searches"] = static_cast<double>(searches);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EndOfPeriodCrowded)->Arg(2000)->Arg(9000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vellumar
