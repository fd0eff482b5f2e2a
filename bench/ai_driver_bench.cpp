// One computer player's whole period through the unit driver on a 99 x 99 map, with 500
// and 2,000 of its own units.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/city_production_counts.h"
#include "ai/computer_turns.h"
#include "ai/regional_picture.h"
#include "support/ascii_map.h"
#include "world/regions.h"

namespace vellumar {
namespace {

constexpr int kSide = 99;

// Land in bands with water between, free cities every few cells, player 2 computer-
// controlled with `units` infantry, player 1 with a city on an island of its own.
std::unique_ptr<test::TestWorld> DriverWorld(int units) {
    std::vector<std::string> picture(kSide, std::string(kSide, '#'));
    for (int row = 0; row < kSide; row += 9)
        picture[row] = std::string(kSide, '.');
    for (int row = 4; row < kSide; row += 9)
        for (int col = 5; col < kSide; col += 12)
            picture[row][col] = '0';
    picture[1] = std::string(kSide, '.');
    picture[0][1] = '1'; // player 1's island city, out of the infantry's reach
    auto world = std::make_unique<test::TestWorld>(picture);
    Game& game = world->game;
    game.PlayerCount = 2;
    game.Players[2].IsComputer = -1;
    game.GameWide.HasComputerPlayers = -1;
    game.Rules.Attacks.Set(test::kInfantry, test::kCity, 0x1 | 0x100);
    game.random.Seed(7);
    for (int i = 0; i < units; ++i) {
        const auto x = static_cast<int16_t>(1 + game.Rnd() * kSide);
        auto y = static_cast<int16_t>(1 + game.Rnd() * kSide);
        if ((kSide - y) % 9 == 0) ++y;
        if (y == kSide - 1) --y;
        world->AddUnit(test::kInfantry, 2, x, std::min<int16_t>(y, kSide));
    }
    for (int16_t c = 1; c <= game.Units.CityCount; ++c)
        game.Units.SetLastSeen(c, 2, game.Units.Position[c]);
    for (int16_t p = 0; p <= 2; ++p)
        NumberMapAreas(game, p);
    return world;
}

void BM_ComputerPlayerPeriod(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = DriverWorld(static_cast<int>(state.range(0)));
        Game& game = world->game;
        state.ResumeTiming();
        BuildPlayerAreaTable(game, 2);
        CountCityProduction(game);
        PlanComputerTactics(game);
        game.Period.Computer.ComputerPlanStale = -1;
        game.Movement.ComputerPassDone = 0;
        MoveComputerUnits(game);
        benchmark::DoNotOptimize(game.Movement.ComputerPassDone);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ComputerPlayerPeriod)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vellumar
