// Saving and loading a full game: a 99 x 99 map and 9000 units (2,000 too for the
// comparisons) with names, orders and sightings, two computer players. Packing and loading
// are set against plain writes and reads of the same bytes, measured in one run as CPU time;
// the atomic write (temporary file, fsync, rename) is measured on its own.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "gamestate/compiled_rule_set.h"
#include "gamestate/game_files.h"
#include "support/ascii_map.h"
#include "world/game.h"
#include "world/regions.h"

namespace vellumar {
namespace {

constexpr int kSide = 99;
constexpr int kUnits = 9000;

// Land with a lake every eleventh cell each way; cities on a grid, then units spread over
// the land, several to a cell, owned in turn by players 1 to 3.
void FillFullGame(test::TestWorld& world, int totalUnits = kUnits) {
    Game& game = world.game;
    game.PlayerCount = 3;
    game.Players[2].IsComputer = game.Players[3].IsComputer = -1;
    game.GameWide.HasComputerPlayers = -1;
    game.GameWide.GameName = "Bench";
    game.TurnNumber = 40;
    int cities = 0;
    for (int16_t x = 3; x <= kSide && cities < 300; x += 6)
        for (int16_t y = 3; y <= kSide && cities < 300; y += 6, ++cities)
            world.AddUnit(test::kCity, static_cast<int16_t>(cities % 4), x, y);
    game.Units.CityCount = game.Units.UnitCount;
    for (int i = 0; game.Units.UnitCount < totalUnits; ++i) {
        const auto x = static_cast<int16_t>(1 + (i * 7) % kSide);
        const auto y = static_cast<int16_t>(1 + (i * 13 / 3) % kSide);
        if (!game.Map.OnMap(x, y) || game.Map.At(x, y).Land == 0) continue;
        const int16_t unit = world.AddUnit(test::kInfantry, static_cast<int16_t>(1 + i % 3), x, y);
        game.Units.UnitName[unit] = "Unit " + std::to_string(unit);
        game.Units.Destination[unit] = {static_cast<int16_t>(1 + i % kSide), 5};
        game.Units.SetLastSeen(unit, 1, {x, y});
        game.Units.LastSeenTime[unit][2] = 30;
    }
    NumberMapAreas(game, 0);
}

std::vector<std::string> Picture() {
    std::vector<std::string> picture(kSide, std::string(kSide, '#'));
    for (int row = 0; row < kSide; ++row)
        for (int col = 0; col < kSide; ++col)
            if (row % 11 == 5 && col % 11 == 5) picture[row][col] = '.';
    return picture;
}

GameFileFolders Folders() {
    GameFileFolders folders;
    folders.DataFolder = folders.MultiPlayerFolder =
        std::filesystem::temp_directory_path() / ("vellumar_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folders.DataFolder);
    return folders;
}

void BM_SaveFullGame(benchmark::State& state) {
    test::TestWorld world(Picture());
    FillFullGame(world);
    const GameFileFolders folders = Folders();
    for (auto _ : state) {
        std::string path = "bench";
        if (SaveGameFile(world.game, folders, path) != 0) state.SkipWithError("save failed");
    }
    std::filesystem::remove_all(folders.DataFolder);
}
BENCHMARK(BM_SaveFullGame)->Unit(benchmark::kMillisecond);

void BM_PackFullGame(benchmark::State& state) {
    test::TestWorld world(Picture());
    FillFullGame(world);
    for (auto _ : state)
        benchmark::DoNotOptimize(PackGameSections(world.game, "now", true));
}
BENCHMARK(BM_PackFullGame)->Unit(benchmark::kMillisecond);

// Reading every section into the stage, putting it in force and the load report.
void BM_LoadFullGame(benchmark::State& state) {
    test::TestWorld world(Picture());
    FillFullGame(world);
    const GameFileFolders folders = Folders();
    const std::string data = PackInteger(kSavedGameMagic, 2) + PackInteger(kCurrentFileVersion, 1) +
                             PackGameSections(world.game, "now", true) + PackInteger(0, 1);
    for (auto _ : state) {
        test::TestWorld target({"..."});
        if (LoadGameData(target.game, folders, data, 0) != 0) state.SkipWithError("load failed");
    }
    std::filesystem::remove_all(folders.DataFolder);
}
BENCHMARK(BM_LoadFullGame)->Unit(benchmark::kMillisecond);

void BM_ReportGameLoaded(benchmark::State& state) {
    test::TestWorld world(Picture());
    FillFullGame(world);
    for (auto _ : state) {
        world.services.Clear();
        ReportGameLoaded(world.game);
    }
}
BENCHMARK(BM_ReportGameLoaded)->Unit(benchmark::kMillisecond);

namespace plain_io {

double ThreadCpuMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The bytes of a saved game as SaveGameFile writes them.
std::string SavedBytes(const Game& game) {
    return PackSavedGame(game, "now");
}

void PlainWrite(const std::filesystem::path& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::string PlainRead(const std::filesystem::path& path, size_t size) {
    std::string bytes(size, '\0');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return {};
    bytes.resize(std::fread(bytes.data(), 1, size, file));
    std::fclose(file);
    return bytes;
}

// Freed memory stays with the allocator from one iteration to the next. Otherwise the heap is
// trimmed after each load, and whichever side runs next pays the kernel's page faults for
// memory it gets back: on a virtual machine those can cost more than the work measured, and
// the figures then depend on where the heap happens to end.
void KeepFreedMemory() {
#ifdef __GLIBC__
    constexpr int kMaxMmapThreshold = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, kMaxMmapThreshold);
    mallopt(M_MMAP_THRESHOLD, kMaxMmapThreshold);
#endif
}

void Report(benchmark::State& state, const char* name, double ours, double plain) {
    const double n = static_cast<double>(state.iterations());
    state.counters[std::string(name) + "_cpu_us"] = ours / n;
    state.counters["plain_cpu_us"] = plain / n;
    state.counters["ratio"] = ours / plain;
}

// Packing the whole game against fwrite of the packed bytes (no fsync).
void BM_PackAgainstPlainWrite(benchmark::State& state) {
    KeepFreedMemory();
    test::TestWorld world(Picture());
    FillFullGame(world, static_cast<int>(state.range(0)));
    const GameFileFolders folders = Folders();
    const auto path = folders.DataFolder / "plain.bin";
    double pack = 0, write = 0;
    for (auto _ : state) {
        const double t0 = ThreadCpuMicroseconds();
        const std::string bytes = SavedBytes(world.game);
        const double t1 = ThreadCpuMicroseconds();
        PlainWrite(path, bytes);
        const double t2 = ThreadCpuMicroseconds();
        pack += t1 - t0;
        write += t2 - t1;
    }
    Report(state, "pack", pack, write);
    std::filesystem::remove_all(folders.DataFolder);
}
BENCHMARK(BM_PackAgainstPlainWrite)->Arg(2000)->Arg(9000)->Unit(benchmark::kMillisecond);

// Reading every section into a game (staging, putting in force, the load report) against
// fread of the same bytes. With bytes_only the load report is left out (a load as a map): what
// remains is turning the file's bytes into the game in force, the report's map work (areas,
// regions, the computer players' pictures) being measured by BM_ReportGameLoaded.
void BM_LoadAgainstPlainRead(benchmark::State& state) {
    KeepFreedMemory();
    const int16_t flags = state.range(1) != 0 ? kLoadAsMap : 0;
    test::TestWorld world(Picture());
    FillFullGame(world, static_cast<int>(state.range(0)));
    const GameFileFolders folders = Folders();
    const auto path = folders.DataFolder / "plain.bin";
    const std::string data = SavedBytes(world.game);
    PlainWrite(path, data);
    double load = 0, read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<test::TestWorld>(std::vector<std::string>{"..."});
        state.ResumeTiming();
        const double t0 = ThreadCpuMicroseconds();
        if (LoadGameData(target->game, folders, data, flags) != 0)
            state.SkipWithError("load failed");
        const double t1 = ThreadCpuMicroseconds();
        benchmark::DoNotOptimize(PlainRead(path, data.size()));
        const double t2 = ThreadCpuMicroseconds();
        load += t1 - t0;
        read += t2 - t1;
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    Report(state, "load", load, read);
    state.counters["bytes"] = static_cast<double>(data.size());
    std::filesystem::remove_all(folders.DataFolder);
}
BENCHMARK(BM_LoadAgainstPlainRead)
    ->ArgNames({"units", "bytes_only"})
    ->ArgsProduct({{2000, 9000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The atomic write alone: temporary file, write, fsync, rename.
void BM_AtomicWriteOfSavedBytes(benchmark::State& state) {
    test::TestWorld world(Picture());
    FillFullGame(world, static_cast<int>(state.range(0)));
    const GameFileFolders folders = Folders();
    const std::string bytes = SavedBytes(world.game);
    std::string error;
    for (auto _ : state)
        if (!WriteFileAtomically(folders.DataFolder / "atomic.sf", bytes, error))
            state.SkipWithError("write failed");
    state.counters["bytes"] = static_cast<double>(bytes.size());
    std::filesystem::remove_all(folders.DataFolder);
}
BENCHMARK(BM_AtomicWriteOfSavedBytes)->Arg(2000)->Arg(9000)->Unit(benchmark::kMillisecond);

} // namespace plain_io

} // namespace
} // namespace vellumar
