// The placement box on the largest map: marking a box over all 99 x 99 cells and buying a
// unit for each, in a network game whose unit table already holds 9,000 units with free
// slots among them, so that each new unit needs a free slot that belongs to the player.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "input/key_dispatcher.h"
#include "support/ascii_map.h"

namespace vellumar {
namespace {

constexpr int kSide = 99;
constexpr int kUnits = 9000;

struct PlacementGame {
    PlacementGame() {
        Game& game = world.game;
        game.Combat.GameInProgress = -1;
        game.Combat.GameKeysActive = -1;
        game.GameWide.PlacementPhase = -1;
        game.Announcements.RemoteGame = -1;
        game.PlayerCount = 3;
        game.LocalPlayer = 1;
        game.Players[1].PlacementZoneTopLeft = {1, kSide};
        game.Players[1].PlacementZoneBottomRight = {kSide, 1};
        game.Players[1].PlacementPoints = 1 << 30;
        // Other players' units in the eastern columns leave every second slot free.
        for (int i = 0; i < kUnits; ++i) {
            const auto x = static_cast<int16_t>(kSide - i % 20);
            const auto y = static_cast<int16_t>(1 + (i / 20) % kSide);
            const int16_t unit = world.AddUnit(test::kInfantry, 2, x, y);
            if (i % 2 == 1) {
                game.Units.UnitType[unit] = 0;
                game.Units.ClearUnitSlot(unit);
            }
        }
        program.KeyCommands.PlacementType = test::kInfantry;
    }
    void Press(int16_t key, CellCoord at) {
        world.game.MapCursor = at;
        DispatchKey(program, world.game, key, 0);
    }
    test::TestWorld world{std::vector<std::string>(kSide, std::string(kSide, '#'))};
    Program program;
};

void BM_PlacementBoxOverFullMap(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto setup = std::make_unique<PlacementGame>();
        state.ResumeTiming();
        setup->Press(66, {1, kSide});
        setup->Press(66, {kSide, 1});
        benchmark::DoNotOptimize(setup->world.game.Units.UnitCount);
        state.PauseTiming();
        setup.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlacementBoxOverFullMap)->Unit(benchmark::kMillisecond)->Iterations(3);

// Enter on one cell of the full map: the points spent are summed over the whole table.
void BM_PlaceOneUnitOnFullMap(benchmark::State& state) {
    PlacementGame setup;
    for (auto _ : state) {
        setup.Press(13, {5, 5});
        setup.world.services.spoken.clear();
    }
}
BENCHMARK(BM_PlaceOneUnitOnFullMap)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vellumar
