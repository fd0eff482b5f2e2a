// The load report's map work against one pass over the map: numbering the true map's areas,
// each player's areas and computer picture, and labelling the regions, as ReportGameLoaded
// runs them on a full game (a 99 x 99 map of land with lakes, 2,000 or 9,000 units, three
// players), set against one pass that reads and writes every cell once. Thread CPU time,
// measured in one run.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "ai/regional_picture.h"
#include "crowded_world.h"
#include "world/regions.h"

namespace vellumar {
namespace {

double CpuMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Reads every cell's land, occupant and charting and writes its true area number: the least
// any numbering of the map can do.
void OnePass(Game& game) {
    for (int16_t y = 1; y <= game.Map.Height(); ++y)
        for (int16_t x = 1; x <= game.Map.Width(); ++x) {
            MapCell& cell = game.Map.At(x, y);
            cell.AreaNumber[0] =
                static_cast<int16_t>(cell.Land + (cell.TopUnit != 0) + cell.Charted[1]);
        }
}

void ReportMapWork(Game& game) {
    NumberMapAreas(game, 0);
    for (int16_t p = 1; p <= game.PlayerCount; ++p)
        BuildPlayerAreaTable(game, p);
    LabelMapRegions(game);
}

void BM_LoadReportMapWorkAgainstOnePass(benchmark::State& state) {
    auto world = bench::CrowdedWorld(static_cast<int>(state.range(0)));
    Game& game = world->game;
    double work = 0, pass = 0;
    for (auto _ : state) {
        const double t0 = CpuMicroseconds();
        ReportMapWork(game);
        const double t1 = CpuMicroseconds();
        OnePass(game);
        const double t2 = CpuMicroseconds();
        work += t1 - t0;
        pass += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["map_work_us"] = work / n;
    state.counters["one_pass_us"] = pass / n;
    state.counters["passes"] = work / pass;
    state.counters["players"] = game.PlayerCount;
}
BENCHMARK(BM_LoadReportMapWorkAgainstOnePass)->Arg(2000)->Arg(9000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vellumar
