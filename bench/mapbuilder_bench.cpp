// A key press in the map builder on a full map: K and Space in turn on a 99 x 99 map with
// 9,000 units, so every press changes a cell and refreshes the whole map (areas numbered,
// top units recounted, the undo snapshot taken). Units spread over the land, or stacked on
// a few cells, where a per-unit recount of its cell's units would grow with the square.
#include <benchmark/benchmark.h>

#include "app/program.h"
#include "mapbuilder/builder_keys.h"
#include "support/ascii_map.h"

namespace vellumar::mapbuilder {
namespace {

constexpr int kSide = 99;
constexpr int kUnits = 9000;

struct FullMap {
    explicit FullMap(int stackCells) {
        Game& game = world.game;
        for (int y = 1; y <= kSide; ++y)
            for (int x = 1; x <= kSide; ++x)
                game.Map.At(x, y).Land = ((x * 7 + y * 13) % 10) < 6 ? -1 : 0;
        for (int i = 0; i < kUnits; ++i) {
            const int cell = stackCells > 0 ? i % stackCells : i;
            const auto x = static_cast<int16_t>(1 + cell % kSide);
            const auto y = static_cast<int16_t>(1 + (cell / kSide) % kSide);
            game.Map.At(x, y).Land = -1;
            world.AddUnit(vellumar::test::kArmour, static_cast<int16_t>(1 + i % 2), x, y);
        }
        game.MapBuilderActive = game.MapBuilderMode = -1;
        game.Combat.GameInProgress = game.Combat.GameKeysActive = -1;
        int16_t key = 27, shift = 0; // Esc: the set-up runs
        MapBuilderKeydown(program, game, key, shift);
        game.MapCursor = {50, 50};
    }
    vellumar::test::TestWorld world{std::vector<std::string>(kSide, std::string(kSide, '.'))};
    Program program;
};

void PressLandAndWater(benchmark::State& state, int stackCells) {
    FullMap map(stackCells);
    Game& game = map.world.game;
    game.Map.At(50, 50).Land = 0;
    bool land = true;
    for (auto _ : state) {
        int16_t key = land ? 75 : 32, shift = 0;
        MapBuilderKeydown(map.program, game, key, shift);
        land = !land;
        map.world.services.Clear();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BuilderKeyOnFullMap(benchmark::State& state) {
    PressLandAndWater(state, 0);
}
BENCHMARK(BM_BuilderKeyOnFullMap)->Unit(benchmark::kMillisecond);

void BM_BuilderKeyOnFullMapUnitsStacked(benchmark::State& state) {
    PressLandAndWater(state, 10);
}
BENCHMARK(BM_BuilderKeyOnFullMapUnitsStacked)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vellumar::mapbuilder
