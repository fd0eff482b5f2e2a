// Outline mode through the builder's keys: T traces, cursor moves handed to the game extend
// the trace, Esc stops it, F8 turns the enclosed medium into the other.
#include <gtest/gtest.h>

#include <string>

#include "builder_fixture.h"

namespace vellumar::mapbuilder {
namespace {

using test::BuilderFixture;

constexpr int16_t kT = 84, kF8 = 119, kEsc = 27;
constexpr int16_t kUnboundKey = 135; // a key neither the builder nor the game binds

// Land with a 3 x 3 lake at (4..6, 4..6) and a sea in column 1.
std::vector<std::string> LakePicture() {
    return {
        ".########", //
        ".########", //
        ".########", //
        ".##...###", //
        ".##...###", //
        ".##...###", //
        ".########", //
        ".########", //
        ".########", //
    };
}

class Outline : public ::testing::Test {
  protected:
    Outline() : f(LakePicture()) { f.Start(); }
    // The cursor moves as a game key would move it; the builder follows with its trace.
    void MoveTo(int16_t x, int16_t y) {
        f.game.MapCursor = {x, y};
        f.Press(kUnboundKey);
    }
    bool Marked(int16_t x, int16_t y) const {
        return f.program.Builder.Edit.OutlineMarks.At(x, y) == -1;
    }
    BuilderFixture f;
};

TEST_F(Outline, AJumpPullsTheCursorBack) {
    f.game.MapCursor = {2, 2};
    f.Press(kT);
    EXPECT_TRUE(f.services.WasSaid("Start creating the outline for the area"));
    EXPECT_TRUE(Marked(2, 2));
    MoveTo(5, 2);
    EXPECT_EQ(f.game.MapCursor, (CellCoord{2, 2}));
    EXPECT_TRUE(f.services.WasSaid("***Currently in trace mode, moving back to last traced "
                                   "location  at 2, 2 Press Escape to terminate trace mode."));
    EXPECT_FALSE(Marked(5, 2));
}

TEST_F(Outline, TracingAroundALakeAndF8FillsIt) {
    f.game.MapCursor = {3, 3};
    f.Press(kT);
    // The ring of land cells round the lake, one step at a time.
    for (int16_t x = 4; x <= 7; ++x)
        MoveTo(x, 3);
    for (int16_t y = 4; y <= 7; ++y)
        MoveTo(7, y);
    for (int16_t x = 6; x >= 3; --x)
        MoveTo(x, 7);
    for (int16_t y = 6; y >= 3; --y)
        MoveTo(3, y);
    EXPECT_TRUE(f.services.WasSaid("outline")) << "back on the first traced cell";
    EXPECT_TRUE(f.services.SoundPlayed("click.wav"));
    f.Press(kT);
    EXPECT_TRUE(f.services.WasSaid(
        "Move to the place you wish to effect and press F8, Control-T, or Control-n"));
    f.game.MapCursor = {5, 5};
    const int16_t snapshots = f.program.Builder.Edit.UndoNewest;
    f.services.Clear();
    f.Press(kF8);
    EXPECT_TRUE(f.services.WasSaid("9 cells changed."));
    EXPECT_EQ(f.Cues(), 1);
    for (int16_t y = 4; y <= 6; ++y)
        for (int16_t x = 4; x <= 6; ++x)
            EXPECT_EQ(f.game.Map.At(x, y).Land, -1) << x << "," << y;
    EXPECT_EQ(f.game.Map.At(1, 5).Land, 0) << "the sea stays";
    EXPECT_EQ(f.program.Builder.Edit.UndoNewest, snapshots + 1);
    EXPECT_EQ(f.program.Builder.Edit.OutlineState, kOutlineFinished) << "F8 keeps outline mode";
}

TEST_F(Outline, F8WithoutAnOutlineTurnsTheWholeMass) {
    f.game.MapCursor = {5, 5};
    f.Press(kF8);
    EXPECT_TRUE(f.services.WasSaid("9 cells changed."));
    EXPECT_EQ(f.game.Map.At(5, 5).Land, -1);
    f.game.MapCursor = {1, 9};
    f.Press(kF8); // the sea column
    EXPECT_EQ(f.game.Map.At(1, 1).Land, -1);
    EXPECT_EQ(f.LandCells(), 81);
}

TEST_F(Outline, OneCellIslandStillSaysCells) {
    BuilderFixture g({"...", ".#.", "..."});
    g.Start();
    g.game.MapCursor = {2, 2};
    g.Press(kF8);
    EXPECT_TRUE(g.services.WasSaid("1 cells changed."));
    EXPECT_EQ(g.LandCells(), 0);
}

TEST_F(Outline, EscapeStopsTheOutlineAndKeepsTheMarks) {
    f.game.MapCursor = {2, 2};
    f.Press(kT);
    f.Press(kEsc);
    EXPECT_TRUE(f.services.WasSaid("***Outline stopped."));
    EXPECT_EQ(f.program.Builder.Edit.OutlineState, kNoOutline);
    EXPECT_TRUE(Marked(2, 2));
    f.services.Clear();
    MoveTo(3, 3);
    EXPECT_FALSE(Marked(3, 3)) << "no trace after Escape";
    EXPECT_FALSE(f.services.WasSaid("outline"));
}

} // namespace
} // namespace vellumar::mapbuilder
