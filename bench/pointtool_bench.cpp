// The point tool on a file of 100,000 points: one step (the nearest point in a compass
// sector) and the closest-ten list, each a pass over every point.
#include <benchmark/benchmark.h>

#include <random>

#include "pointtool/point_store.h"
#include "pointtool/point_tool.h"
#include "support/recording_services.h"

namespace {

using namespace vellumar::pointtool;

constexpr int kPoints = 100000;

// Points scattered over about 50 by 50 km round 40 N, 75 W, read from their file form.
const PointStore& LargeStore() {
    static const PointStore store = [] {
        std::mt19937 random(36);
        std::uniform_int_distribution<int32_t> offset(-2250000, 2250000);
        std::string text;
        for (int i = 1; i <= kPoints; ++i) {
            text += "\"Street " + std::to_string(i % 500) + " & Avenue " + std::to_string(i) +
                    "\"," + std::to_string(400000000 + offset(random)) + "," +
                    std::to_string(-750000000 + offset(random)) + ",20,8,0," + std::to_string(i) +
                    ",0,0\r\n";
        }
        return ReadPointFile(text).Store;
    }();
    return store;
}

void BM_StepEast(benchmark::State& state) {
    const PointStore& store = LargeStore();
    int32_t from = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NearestInSector(store, from, 90.0, ""));
        from = from % kPoints + 1;
    }
}
BENCHMARK(BM_StepEast)->Unit(benchmark::kMillisecond);

// The whole command behind the L key: search, speech and route, from a fresh current point.
void BM_StepKey(benchmark::State& state) {
    vellumar::test::RecordingServices services;
    PointTool tool(services, ".");
    tool.Store = LargeStore();
    int32_t from = 1;
    for (auto _ : state) {
        tool.State.CurrentPoint = from;
        Form_KeyDown(tool, 'L', 0);
        services.spoken.clear();
        from = from % kPoints + 1;
    }
}
BENCHMARK(BM_StepKey)->Unit(benchmark::kMillisecond);

void BM_StepOnRoad(benchmark::State& state) {
    const PointStore& store = LargeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(NearestInSector(store, 1, 360.0, "STREET 7 "));
}
BENCHMARK(BM_StepOnRoad)->Unit(benchmark::kMillisecond);

void BM_ClosestTen(benchmark::State& state) {
    const PointStore& store = LargeStore();
    int32_t from = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClosestSlots(store, from));
        from = from % kPoints + 1;
    }
}
BENCHMARK(BM_ClosestTen)->Unit(benchmark::kMillisecond);

} // namespace
