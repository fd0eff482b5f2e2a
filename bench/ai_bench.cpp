// The computer player's picture and threat map: 4 computer players on a 99 x 99 map with
// 2,000 units.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/regional_picture.h"
#include "ai/threat_map.h"
#include "support/ascii_map.h"
#include "world/regions.h"

namespace vellumar {
namespace {

constexpr int kSide = 99;
constexpr int kUnits = 2000;

// Land in bands with water between, every player computer-controlled, every unit seen by
// every player where it stands, and every type evading every other from far and close.
std::unique_ptr<test::TestWorld> BigWorld() {
    std::vector<std::string> picture(kSide, std::string(kSide, '#'));
    for (int row = 0; row < kSide; row += 7)
        picture[row] = std::string(kSide, '.');
    auto world = std::make_unique<test::TestWorld>(picture);
    Game& game = world->game;
    game.PlayerCount = 4;
    for (int p = 1; p <= 4; ++p)
        game.Players[p].IsComputer = -1;
    for (int16_t j = 1; j <= game.Rules.UnitTypeCount; ++j)
        for (int16_t t = 1; t <= game.Rules.UnitTypeCount; ++t)
            game.Rules.Attacks.Set(j, t, 0x8 | 0x10);
    game.random.Seed(7);
    for (int i = 0; i < kUnits; ++i) {
        const auto x = static_cast<int16_t>(1 + game.Rnd() * kSide);
        auto y = static_cast<int16_t>(1 + game.Rnd() * kSide);
        if ((kSide - y) % 7 == 0) ++y;
        const int16_t u = world->AddUnit(test::kInfantry, static_cast<int16_t>(1 + i % 4), x,
                                         std::min<int16_t>(y, kSide));
        for (int p = 1; p <= 4; ++p)
            game.Units.SetLastSeen(u, p, game.Units.Position[u]);
    }
    NumberMapAreas(game, 0);
    return world;
}

void BM_RegionalPictureFourPlayers(benchmark::State& state) {
    auto world = BigWorld();
    for (auto _ : state)
        for (int16_t p = 1; p <= 4; ++p)
            BuildPlayerAreaTable(world->game, p);
}
BENCHMARK(BM_RegionalPictureFourPlayers)->Unit(benchmark::kMillisecond);

void BM_ThreatMapFourPlayers(benchmark::State& state) {
    auto world = BigWorld();
    for (auto _ : state)
        BuildThreatMap(world->game);
}
BENCHMARK(BM_ThreatMapFourPlayers)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vellumar
