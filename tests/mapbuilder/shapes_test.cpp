/*
 * Works the builder's box, circle, single-cell and fractal keys on small maps, then checks land
 * cells, cues, prompts and remembered sizes. Answers are queued in the order of the prompts before
 * the key is pressed, and Shift with the box or circle key makes water instead of land. The
 * fractal's density, seed and growth-box functions are also called directly, so their numbers are
 * checked without random growth.
 */
#include "mapbuilder/shapes.h"

#include <gtest/gtest.h>

#include "app/map_shapes.h"
#include "builder_fixture.h"

namespace vellumar::mapbuilder {
namespace {

using test::BuilderFixture;
using test::WaterPicture;

constexpr int16_t kF = 70, kK = 75, kR = 82, kS = 83, kSpace = 32;

TEST(Shapes, BoxGrowsNorthEastAndSkipsCellsOffTheMap) {
    BuilderFixture f(WaterPicture(15, 15));
    f.Start();
    // A box 3 wide and 2 high from here covers x 14 to 16 and y 14 to 15. Column 16 is off the
    // map, which leaves 2 x 2 = 4 cells.
    f.game.MapCursor = {14, 14};
    f.services.AnswerInputBox("3", "Width of box:");
    f.services.AnswerInputBox("2", "Height of Box:");
    f.Press(kS);
    EXPECT_EQ(f.LandCells(), 4);
    for (int16_t x = 14; x <= 15; ++x)
        for (int16_t y = 14; y <= 15; ++y)
            EXPECT_EQ(f.game.Map.At(x, y).Land, -1) << x << "," << y;
    // One cue for the whole box, not one for each cell.
    EXPECT_EQ(f.Cues(), 1);
    // The width is remembered as typed, not as clipped at the map's edge.
    EXPECT_EQ(f.program.Builder.Shapes.BoxWidth, 3);
}

TEST(Shapes, ShiftBoxMakesWater) {
    BuilderFixture f({"####", "####", "####"});
    f.Start();
    f.game.MapCursor = {1, 1};
    f.services.AnswerInputBox("2");
    f.services.AnswerInputBox("2");
    f.Press(kS, kShiftBit);
    EXPECT_EQ(f.LandCells(), 12 - 4);
}

// How a prompt's answer ends the command: a word with the error sound, Cancel silently.
TEST(Shapes, AWordIsRefusedAndCancelIsSilent) {
    for (const char* answer : {"wide", ""}) {
        BuilderFixture f(WaterPicture(15, 15));
        f.Start();
        f.services.AnswerInputBox(answer, "Width of box:");
        f.Press(kS);
        EXPECT_EQ(f.ErrorSounded(), std::string(answer) == "wide") << answer;
        EXPECT_EQ(f.LandCells(), 0);
        EXPECT_EQ(f.services.asked.size(), 1u) << "no second prompt";
    }
}

TEST(Shapes, CircleOfRadiusOneTakesNineCellsAndZeroTakesOne) {
    // Radius 1 fills the whole 3 x 3 block, so the corners count although they lie about 1.41
    // away. Radius 0 is the centre alone, and a negative radius changes nothing.
    for (auto [radius, cells] : {std::pair{"1", 9}, std::pair{"0", 1}, std::pair{"-1", 0}}) {
        BuilderFixture f(WaterPicture(15, 15));
        f.Start();
        f.game.MapCursor = {5, 5};
        f.services.AnswerInputBox(radius, "Radius of circle:");
        f.Press(kR);
        EXPECT_EQ(f.LandCells(), cells) << radius;
    }
}

TEST(Shapes, WaterCircleOverWaterStillRefreshesAndCues) {
    BuilderFixture f(WaterPicture(15, 15));
    f.Start();
    // Set first so that the test can see it cleared even though no cell changes.
    f.game.GameWide.MapVerified = -1;
    f.services.AnswerInputBox("3");
    f.Press(kR, kShiftBit);
    EXPECT_EQ(f.LandCells(), 0);
    EXPECT_EQ(f.game.GameWide.MapVerified, 0);
    EXPECT_EQ(f.Cues(), 1);
}

TEST(Shapes, LandAndWaterCellsChangeOnlyWhenTheyDiffer) {
    BuilderFixture f(WaterPicture(15, 15));
    f.Start();
    f.game.MapCursor = {4, 4};
    f.Press(kSpace); // water on water: nothing
    // Cues() is a running total: 0 here, 1 after the first K, still 1 after K on land, and 2 once
    // Space makes water again.
    EXPECT_EQ(f.Cues(), 0);
    f.Press(kK);
    EXPECT_EQ(f.game.Map.At(4, 4).Land, -1);
    EXPECT_EQ(f.Cues(), 1);
    f.Press(kK);
    EXPECT_EQ(f.Cues(), 1);
    f.Press(kSpace);
    EXPECT_EQ(f.game.Map.At(4, 4).Land, 0);
    EXPECT_EQ(f.Cues(), 2);
}

TEST(Shapes, UnitsStayOnCellsThatChange) {
    BuilderFixture f({"...", ".1.", "..."});
    f.Start();
    f.game.MapCursor = {2, 2};
    f.services.AnswerInputBox("1");
    f.Press(kR, kShiftBit);
    EXPECT_EQ(f.game.Map.At(2, 2).Land, 0);
    EXPECT_EQ(f.game.Units.Position[1], (CellCoord{2, 2}));
}

TEST(Fractal, WidthOfHundredIsRefusedBeforeTheHeight) {
    BuilderFixture f(WaterPicture(15, 15));
    f.Start();
    f.services.AnswerInputBox("100", "Max width of Fractile:");
    f.Press(kF);
    EXPECT_TRUE(f.ErrorSounded());
    EXPECT_EQ(f.services.asked.size(), 1u);
    // A refused width is not remembered.
    EXPECT_EQ(f.program.Builder.Shapes.FractalWidth, 0);
}

TEST(Fractal, DensityPromptNamesItsRangeAndDefault) {
    const FractalDensity density = FractalDensityFor(10, 10);
    EXPECT_EQ(density.low, 10);
    EXPECT_EQ(density.high, 95);
    EXPECT_EQ(density.offered, 65);
    // 96 is one above the upper bound and is refused; 10 is the lower bound itself and is
    // accepted.
    for (auto [answer, accepted] : {std::pair{"96", false}, std::pair{"10", true}}) {
        BuilderFixture f(WaterPicture(30, 30));
        f.Start();
        f.game.MapCursor = {15, 15};
        f.services.AnswerInputBox("10");
        f.services.AnswerInputBox("10");
        f.services.AnswerInputBox(answer, "Minimum number of cells filled(min:10 Max:95):");
        f.Press(kF);
        ASSERT_EQ(f.services.asked.size(), 3u);
        EXPECT_EQ(f.services.asked[2].heading, "Fractile Density");
        EXPECT_EQ(f.ErrorSounded(), !accepted) << answer;
        EXPECT_EQ(f.LandCells() >= 10, accepted) << answer;
        // The density is stored only once it is accepted, so a refusal leaves it at 0.
        EXPECT_EQ(f.program.Builder.Shapes.FractalCells, accepted ? 10 : 0);
    }
}

TEST(Fractal, SeedsSpreadAlongTheLongSide) {
    using P = FractilePoint;
    // The height comes first, then the width. A wide blob gets five seeds in a row, 3 apart and
    // centred on 50; swapping the sizes swaps the axes, and a square gets the centre alone.
    EXPECT_EQ(FractileSeeds(5, 20),
              (std::vector<P>{{44, 50}, {47, 50}, {50, 50}, {53, 50}, {56, 50}}));
    EXPECT_EQ(FractileSeeds(20, 5),
              (std::vector<P>{{50, 44}, {50, 47}, {50, 50}, {50, 53}, {50, 56}}));
    EXPECT_EQ(FractileSeeds(7, 7), (std::vector<P>{{50, 50}}));
    // The box reaches half of each size from the centre, rounded down: 20 / 2 = 10 gives 40 to 60
    // across, and 5 / 2 = 2 gives 48 to 52 upward.
    const FractileBox box = FractileGrowthBox(5, 20);
    EXPECT_EQ(box.left, 40);
    EXPECT_EQ(box.right, 60);
    EXPECT_EQ(box.bottom, 48);
    EXPECT_EQ(box.top, 52);
}

TEST(Fractal, SeedsStayInsideTheGridForEverySize) {
    // Tries all 99 x 99 sizes; ASSERT ends the test at the first bad seed instead of reporting
    // thousands.
    for (int h = 1; h <= 99; ++h)
        for (int w = 1; w <= 99; ++w)
            for (const FractilePoint& seed : FractileSeeds(h, w))
                ASSERT_TRUE(seed.x >= 1 && seed.x <= 99 && seed.y >= 1 && seed.y <= 99)
                    << h << " x " << w << ": " << seed.x << "," << seed.y;
    // A 1 x 98 blob runs the rounded step to column 100 without the bound.
    EXPECT_EQ(FractileSeeds(1, 98).back().x, 96);
}

TEST(Fractal, TheSameSeedGivesTheSameMap) {
    // Each call makes a new fixture, so two runs share nothing but the seed and the answers. The
    // map is returned as one string, which lets a single comparison cover every cell.
    auto build = [](uint32_t seed) {
        BuilderFixture f(WaterPicture(40, 30), seed);
        f.Start();
        f.game.MapCursor = {20, 15};
        f.services.AnswerInputBox("20");
        f.services.AnswerInputBox("5");
        f.services.AnswerInputBox("60");
        f.Press(kF);
        std::string land;
        for (int16_t y = 1; y <= 30; ++y)
            for (int16_t x = 1; x <= 40; ++x)
                land += f.game.Map.At(x, y).Land != 0 ? '#' : '.';
        return land;
    };
    const std::string first = build(7);
    EXPECT_EQ(first, build(7));
    // 60 is the minimum fill answered above, out of the 20 x 5 = 100 cells of the blob's size.
    EXPECT_GE(std::count(first.begin(), first.end(), '#'), 60);
}

} // namespace
} // namespace vellumar::mapbuilder
