// Saving and loading a full game: a 99 x 99 map and 9000 units with names, orders and
// sightings, two computer players.
#include <benchmark/benchmark.h>

#include <filesystem>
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
void FillFullGame(test::TestWorld& world) {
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
    for (int i = 0; game.Units.UnitCount < kUnits; ++i) {
        const auto x = static_cast<int16_t>(1 + (i * 7) % kSide);
        const auto y = static_cast<int16_t>(1 + (i * 13 / 3) % kSide);
        if (!game.Map.OnMap(x, y) || game.Map.At(x, y).Land == 0) continue;
        const int16_t unit = world.AddUnit(test::kInfantry, static_cast<int16_t>(1 + i % 3), x, y);
        game.Units.UnitName[unit] = "Unit " + std::to_string(unit);
        game.Units.Destination[unit] = {static_cast<int16_t>(1 + i % kSide), 5};
        game.Units.LastSeenAt[unit][1] = {x, y};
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

} // namespace
} // namespace vellumar
