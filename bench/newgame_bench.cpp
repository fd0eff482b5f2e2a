// A new random game from a seed (map, cities, starting and home cities), and the home-city
// search on a full map of cities.
#include <benchmark/benchmark.h>

#include "app/home_cities.h"
#include "app/new_game.h"
#include "support/ascii_map.h"
#include "world/regions.h"
#include "world/unit_creation.h"

namespace vellumar {
namespace {

// Times the set-up of a random game and, apart from it, the choice of home cities. The first
// benchmark builds a new world in each iteration and raises the seed by one, so its figure
// averages over different maps. The second builds one map of cities before its loop and repeats
// only the search on it.
void BM_NewRandomGame99x99FivePlayers(benchmark::State& state) {
    uint32_t seed = 1;
    for (auto _ : state) {
        test::TestWorld world({"."}, seed++);
        Game& game = world.game;
        game.RuleIndex.CityTypeList = {0, test::kCity};
        game.GameWide.LandPercent = 50;
        NewGameSetup setup;
        InitializeBeginningOfGame(game, setup);
        game.PlayerCount = 5;
        game.LocalPlayer = 0; // no questions for the local player's city
        if (StartNewGame(game, setup, 99, 99) != 0) state.SkipWithError("set-up refused");
        HandOverStartingCities(game, setup, false);
        benchmark::DoNotOptimize(game.Players[5].StartingCity);
    }
}
BENCHMARK(BM_NewRandomGame99x99FivePlayers)->Unit(benchmark::kMillisecond);

void BM_HomeCitySearch255Cities(benchmark::State& state) {
    test::TestWorld world({"."});
    Game& game = world.game;
    game.Map.Recreate(99, 99);
    for (int x = 1; x <= 99; ++x)
        for (int y = 1; y <= 99; ++y)
            game.Map.At(x, y).Land = (x / 20) % 2 == 0 ? -1 : 0; // land strips
    NumberMapAreas(game, 0);
    // A provisional count while the cities are created; the number that really exist replaces it
    // after the loop.
    game.Units.CityCount = 255;
    int placed = 0;
    // Each land column takes 17 cities (y = 1, 7 and so on to 97), so 255 need 15 columns: the ten
    // odd ones from 1 to 19, then 41 to 49. A failed CreateUnit is not counted, and the loop tries
    // further cells.
    for (int16_t x = 1; x <= 99 && placed < 255; x += 2)
        for (int16_t y = 1; y <= 99 && placed < 255; y += 6)
            if (game.Map.At(x, y).Land != 0 && CreateUnit(game, test::kCity, 0, x, y, -1, -1) > 0)
                ++placed;
    game.Units.CityCount = game.Units.UnitCount;
    game.PlayerCount = 5;
    for (auto _ : state) {
        // Set again before each search, so that each starts from five players whatever the last
        // one left here.
        game.GameWide.MaxPlayers = 5;
        ChooseHomeCities(game, false);
        benchmark::DoNotOptimize(game.Players[1].StartingCity);
    }
    state.counters["cities"] = game.Units.CityCount;
}
BENCHMARK(BM_HomeCitySearch255Cities)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vellumar
