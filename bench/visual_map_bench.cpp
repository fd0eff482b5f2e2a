// The visual map box on the largest map: a full redraw of 99 x 99 coloured cells, and the
// redraw of one cell that a move makes.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "input/visual_map.h"
#include "support/ascii_map.h"

namespace vellumar {
namespace {

// The picture's size, the rows units are spread over and the range of x in the one-cell benchmark
// all follow this value.
constexpr int kSide = 99;

struct ShownMap {
    ShownMap() {
        game.Options.DisplayMode = 1;
        for (int type = 1; type <= test::kTestTypeCount; ++type)
            game.Rules.UnitTypes[type].FriendlySymbol = "o";
        // Columns repeat after 90 steps and rows after 99, so positions repeat after 990. The 2000
        // units therefore stand on 990 cells, at least two deep.
        for (int16_t i = 0; i < 2000; ++i)
            world.AddUnit(test::kInfantry, 1, static_cast<int16_t>(1 + (i * 7) % 90),
                          static_cast<int16_t>(1 + (i * 13) % kSide));
        map.SetGame(&game);
        map.setEnabled(true);
    }
    static std::vector<std::string> Picture() {
        std::vector<std::string> picture(kSide, std::string(kSide, '#'));
        for (int row = 0; row < kSide; row += 3)
            picture[row].replace(0, 40, std::string(40, '.'));
        return picture;
    }
    // Order matters here: game refers into world, so world must be built first, and map, declared
    // last, is destroyed before the game it was given.
    test::TestWorld world{Picture()};
    Game& game = world.game;
    VisualMap map;
};

void BM_VisualMapFullRedraw(benchmark::State& state) {
    ShownMap shown;
    for (auto _ : state)
        shown.map.RedisplayScreen();
}
BENCHMARK(BM_VisualMapFullRedraw)->Unit(benchmark::kMillisecond);

void BM_VisualMapOneCell(benchmark::State& state) {
    ShownMap shown;
    // The first full draw happens outside the timed loop.
    shown.map.RedisplayScreen();
    int16_t x = 1;
    for (auto _ : state) {
        shown.map.UpdateScreenCell(x, 50, 0);
        // Keeps x within 1 to 99: after 98 comes 99, and 99 % 99 + 1 is 1 again.
        x = static_cast<int16_t>(x % kSide + 1);
    }
}
BENCHMARK(BM_VisualMapOneCell)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vellumar

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set first.
    // It lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
