// A whole end of period with four computer players on a 99 x 99 map holding about 2,000
// units: the autosave, every player's period start, production, sightings and the
// computer players' picture (their unit driver is still to come).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "combat/end_of_period.h"
#include "support/ascii_map.h"
#include "world/regions.h"

namespace vellumar {
namespace {

constexpr int kSide = 99;
constexpr int kCitiesPerPlayer = 10;
constexpr int kUnitsPerPlayer = 490;

// Land with a sea channel down the middle; four computer players' cities in bands.
std::vector<std::string> Picture() {
    std::vector<std::string> rows(kSide, std::string(kSide, '#'));
    for (auto& row : rows)
        for (int x = 47; x <= 51; ++x)
            row[x] = '.';
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < kCitiesPerPlayer; ++c)
            rows[5 + c * 9][(p % 2 == 0 ? 5 : 60) + (p / 2) * 20] = static_cast<char>('2' + p);
    return rows;
}

void BM_EndOfPeriodFourComputerPlayers(benchmark::State& state) {
    test::TestWorld world(Picture(), 11);
    Game& game = world.game;
    for (int p = 0; p < 4; ++p) {
        const int x0 = (p % 2 == 0 ? 1 : 53) + (p / 2) * 22;
        for (int i = 0; i < kUnitsPerPlayer; ++i)
            world.AddUnit(i % 5 == 0 ? test::kArmour : test::kInfantry, static_cast<int16_t>(2 + p),
                          static_cast<int16_t>(x0 + i % 20),
                          static_cast<int16_t>(2 + i / 20 * 4 % 96));
    }
    BuildMapSectors(game);
    NumberMapAreas(game, 0);
    game.PlayerCount = 5;
    for (int16_t p = 2; p <= 5; ++p)
        game.Players[p].IsComputer = -1;
    game.GameWide.HasComputerPlayers = -1;
    game.GameWide.GameName = "bench";
    game.TurnNumber = 5;
    game.Production.HandOvers.ChooseCityProduction = [](Game&, int16_t) {};

    const auto folder = std::filesystem::temp_directory_path() /
                        ("vellumar_period_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    AutosaveFolders folders;
    folders.Files.DataFolder = folder;
    folders.Files.MultiPlayerFolder = folder;
    folders.SinglePlayerFolder = folder;

    for (auto _ : state) {
        EndTurn(game, folders);
        benchmark::DoNotOptimize(game.Units.MovesUsed.data());
    }
    state.counters["units"] = game.Units.UnitCount;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EndOfPeriodFourComputerPlayers)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vellumar
