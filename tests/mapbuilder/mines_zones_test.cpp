// F7 mine fields and B placement zones through the builder's keys.
#include <gtest/gtest.h>

#include <string>

#include "builder_fixture.h"

namespace vellumar::mapbuilder {
namespace {

using test::BuilderFixture;
using test::WaterPicture;

constexpr int16_t kF7 = 118, kB = 66, kEsc = 27;

// The values before and after are bit masks of the cell's MineFields. Player 0 stands for no
// single player and lays a universal mine.
struct MineCase {
    const char* name;
    int16_t player;
    int32_t before;
    int32_t after;
    const char* said;
};

class MineFields : public ::testing::TestWithParam<MineCase> {};

TEST_P(MineFields, F7LaysOrRemoves) {
    const MineCase& c = GetParam();
    BuilderFixture f(WaterPicture(15, 15));
    f.Start();
    // Verification is set beforehand so that the check at the end can tell whether laying a mine
    // cleared it.
    f.game.GameWide.MapVerified = -1;
    f.program.Builder.BuilderPlayer = c.player;
    f.game.MapCursor = {4, 5};
    f.game.Map.At(4, 5).MineFields = c.before;
    f.Press(kF7);
    EXPECT_EQ(f.game.Map.At(4, 5).MineFields, c.after);
    EXPECT_TRUE(f.services.WasSaid(c.said));
    EXPECT_TRUE(f.services.sounds.empty()) << "no cue";
    EXPECT_EQ(f.game.GameWide.MapVerified, -1) << "mines do not touch verification";
}

// Player p lays bit 2^(p-1): player 3 gives 4 and player 5 gives 16, while a universal mine sets
// all five bits, 31. A cell that already has mines is cleared whole, whoever presses the key:
// 0x402 holds player 2's bit and a bit beyond the five, and both go.
INSTANTIATE_TEST_SUITE_P(
    Cases, MineFields,
    ::testing::Values(MineCase{"PlayerThree", 3, 0, 4, "Laying mine field for Player 3"},
                      MineCase{"PlayerOne", 1, 0, 1, "Laying mine field for Player 1"},
                      MineCase{"PlayerFive", 5, 0, 16, "Laying mine field for Player 5"},
                      MineCase{"Universal", 0, 0, 31, "Laying a universal mine"},
                      MineCase{"RemovesEveryBit", 2, 0x402, 0, "Removing mine field"}),
    [](const auto& info) { return std::string(info.param.name); });

class PlacementZones : public ::testing::Test {
  protected:
    PlacementZones() : f(WaterPicture(30, 30)) {
        f.Start();
        // B is refused while initial placement is off, as the last test shows, so it must be on
        // before any corner can be set.
        f.game.GameWide.InitialPlacement = -1;
        f.program.Builder.BuilderPlayer = 2;
    }
    void BAt(int16_t x, int16_t y) {
        f.game.MapCursor = {x, y};
        f.Press(kB);
    }
    // Returns a reference into the live game, so a call after a key press sees what that key
    // stored.
    const PlayerRecord& Player() const { return f.game.Players[2]; }
    BuilderFixture f;
};

TEST_F(PlacementZones, TwoCornersSetTheZone) {
    // Rows count upward to the north, so the top left corner has the greater y: the zone runs from
    // (5, 20) east to column 10 and south to row 12.
    BAt(5, 20);
    EXPECT_TRUE(f.services.WasSaid("Top left corner of placement zone set for Player 2"));
    BAt(10, 12);
    EXPECT_TRUE(f.services.WasSaid("Placement set for Player 2"));
    EXPECT_EQ(Player().PlacementZoneTopLeft, (CellCoord{5, 20}));
    EXPECT_EQ(Player().PlacementZoneBottomRight, (CellCoord{10, 12}));
    EXPECT_EQ(f.program.Builder.Edit.ZoneCornerPending, 0);
}

// The second corner may equal the first; only one that lies beyond it on the wrong side is
// refused.
TEST_F(PlacementZones, OneCellZone) {
    BAt(7, 7);
    BAt(7, 7);
    EXPECT_EQ(Player().PlacementZoneTopLeft, (CellCoord{7, 7}));
    EXPECT_EQ(Player().PlacementZoneBottomRight, (CellCoord{7, 7}));
}

TEST_F(PlacementZones, ACornerNorthOfTheFirstIsRefused) {
    BAt(5, 20);
    f.services.AnswerMsgBox(kAnswerOk, "Invalid bottom right corner of placement.  Please start "
                                       "again with the top left corner.");
    // Column 10 is fine for a first corner in column 5, but row 25 lies north of row 20. The
    // refusal also drops the pending corner, so the next B starts a new zone, and the right corner
    // keeps its unset 0.
    BAt(10, 25);
    EXPECT_EQ(Player().PlacementZoneBottomRight.x, 0);
    EXPECT_EQ(f.program.Builder.Edit.ZoneCornerPending, 0);
}

TEST_F(PlacementZones, AnExistingZoneIsChangedOnlyAfterYes) {
    f.game.Players[2].PlacementZoneTopLeft = {1, 9};
    f.game.Players[2].PlacementZoneBottomRight = {9, 1};
    f.services.AnswerMsgBox(kAnswerNo,
                            "Would you like to modify the existing placement zone for player 2?");
    BAt(3, 3);
    EXPECT_EQ(f.program.Builder.Edit.ZoneCornerPending, 0);
    // Only after a Yes does the same key at the same cell leave a corner pending; the No before it
    // must have changed no state that matters here.
    f.services.AnswerMsgBox(kAnswerYes);
    BAt(3, 3);
    EXPECT_NE(f.program.Builder.Edit.ZoneCornerPending, 0);
}

TEST_F(PlacementZones, OffWithoutInitialPlacementAndEscCancelsACorner) {
    f.game.GameWide.InitialPlacement = 0;
    BAt(3, 3);
    EXPECT_TRUE(f.services.WasSaid("Initial Unit Placements must be set using F9 first."));
    EXPECT_EQ(f.program.Builder.Edit.ZoneCornerPending, 0);

    f.game.GameWide.InitialPlacement = -1;
    // A finished outline is put in place as well, so that Esc has two things it might cancel. The
    // pending corner goes first and the outline is left.
    f.program.Builder.Edit.OutlineState = kOutlineFinished;
    BAt(3, 3);
    f.Press(kEsc);
    EXPECT_TRUE(f.services.WasSaid("Cancelling placement area definition"));
    EXPECT_EQ(f.program.Builder.Edit.ZoneCornerPending, 0);
    EXPECT_EQ(f.program.Builder.Edit.OutlineState, kOutlineFinished) << "the outline stays";
}

} // namespace
} // namespace vellumar::mapbuilder
