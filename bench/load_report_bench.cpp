// The load report against one pass over the map: ReportGameLoaded on the crowded full game
// (a 99 x 99 map of land, 2,000 or 9,000 units, the local player and four computer players)
// numbers the true map's and every player's areas, rebuilds the players' pictures, labels
// the regions and puts the units on their cells. It is set against one pass that reads and
// writes every cell once. With own_charts each player has charted a different part of the
// map, so that no two players' areas are the same. Thread CPU time, measured in one run.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

#include "ai/regional_picture.h"
#include "crowded_world.h"
#include "gamestate/game_files.h"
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

// Player p has charted every cell but those of a diagonal pattern of its own.
void ChartDifferentParts(Game& game) {
    for (int16_t y = 1; y <= game.Map.Height(); ++y)
        for (int16_t x = 1; x <= game.Map.Width(); ++x)
            for (int p = 1; p <= kMaxPlayers; ++p)
                game.Map.At(x, y).Charted[p] = (x + p * y) % (p + 5) == 0 ? 0 : -1;
}

// Times `work` against one pass over the map, each iteration, and counts the passes the work
// is worth under `counter`.
template <typename Work>
void TimeAgainstOnePass(benchmark::State& state, Game& game, const char* counter, Work work) {
    double worked = 0, pass = 0;
    for (auto _ : state) {
        const double t0 = CpuMicroseconds();
        work();
        const double t1 = CpuMicroseconds();
        OnePass(game);
        const double t2 = CpuMicroseconds();
        worked += t1 - t0;
        pass += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[counter] = worked / n;
    state.counters["one_pass_us"] = pass / n;
    state.counters["passes"] = worked / pass;
}

void BM_ReportGameLoadedAgainstOnePass(benchmark::State& state) {
    auto world = bench::CrowdedWorld(static_cast<int>(state.range(0)));
    Game& game = world->game;
    if (state.range(1) != 0) ChartDifferentParts(game);
    TimeAgainstOnePass(state, game, "report_us", [&] {
        world->services.Clear();
        ReportGameLoaded(game);
    });
    state.counters["players"] = game.PlayerCount;
}
BENCHMARK(BM_ReportGameLoadedAgainstOnePass)
    ->ArgNames({"units", "own_charts"})
    ->ArgsProduct({{2000, 9000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The report's map work alone, as the report does it: every player's areas numbered in one
// sweep and kept while the five players' pictures are rebuilt, then the regions labelled.
void ReportMapWork(Game& game) {
    std::vector<int16_t> players{0};
    for (int16_t p = 1; p <= game.PlayerCount; ++p)
        players.push_back(p);
    NumberMapAreasOfPlayers(game, players);
    game.MapRules.AreasKeptNumbered = (1U << (game.PlayerCount + 1)) - 1;
    for (int16_t p = 1; p <= game.PlayerCount; ++p)
        BuildPlayerAreaTable(game, p);
    game.MapRules.AreasKeptNumbered = 0;
    LabelMapRegions(game);
}

void BM_LoadReportMapWorkAgainstOnePass(benchmark::State& state) {
    auto world = bench::CrowdedWorld(static_cast<int>(state.range(0)));
    Game& game = world->game;
    if (state.range(1) != 0) ChartDifferentParts(game);
    TimeAgainstOnePass(state, game, "map_work_us", [&] { ReportMapWork(game); });
}
BENCHMARK(BM_LoadReportMapWorkAgainstOnePass)
    ->ArgNames({"units", "own_charts"})
    ->ArgsProduct({{2000, 9000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The map work up to a step, to show where the passes go (one pass over the map, timed after
// the work, overwrites the true map's area numbers, so each step needs the ones before it):
// step 1 numbers every player's areas, step 2 also rebuilds the five pictures on them, step 3
// also labels the regions, as the report does.
void BM_LoadReportMapWorkUpToStepAgainstOnePass(benchmark::State& state) {
    auto world = bench::CrowdedWorld(static_cast<int>(state.range(0)));
    Game& game = world->game;
    if (state.range(1) != 0) ChartDifferentParts(game);
    const int64_t steps = state.range(2);
    std::vector<int16_t> players{0};
    for (int16_t p = 1; p <= game.PlayerCount; ++p)
        players.push_back(p);
    TimeAgainstOnePass(state, game, "map_work_us", [&] {
        NumberMapAreasOfPlayers(game, players);
        if (steps >= 2) {
            game.MapRules.AreasKeptNumbered = (1U << (game.PlayerCount + 1)) - 1;
            for (int16_t p = 1; p <= game.PlayerCount; ++p)
                BuildPlayerAreaTable(game, p);
            game.MapRules.AreasKeptNumbered = 0;
        }
        if (steps >= 3) LabelMapRegions(game);
    });
}
BENCHMARK(BM_LoadReportMapWorkUpToStepAgainstOnePass)
    ->ArgNames({"units", "own_charts", "step"})
    ->ArgsProduct({{2000, 9000}, {0, 1}, {1, 2}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vellumar
