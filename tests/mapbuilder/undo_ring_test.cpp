// The undo ring through the builder's keys: K makes land, Space water, Ctrl+Z undoes.
#include <gtest/gtest.h>

#include "builder_fixture.h"
#include "mapbuilder/edit_commands.h"

namespace vellumar::mapbuilder {
namespace {

using test::BuilderFixture;
using test::WaterPicture;

constexpr int16_t kK = 75, kZ = 90, kF6 = 117, kF9 = 120, kDelete = 46, kCtrl = 2;

class UndoRing : public ::testing::Test {
  protected:
    UndoRing() : f(WaterPicture(15, 15)) {
        f.program.Builder.Edit.Beep = [this] { ++beeps; };
        f.Start();
    }
    void LandAt(int16_t x) {
        f.game.MapCursor = {x, 1};
        f.Press(kK);
    }
    void Undo() {
        f.services.Clear();
        f.Press(kZ, kCtrl);
    }
    int LandInRowOne() const {
        int land = 0;
        for (int16_t x = 1; x <= 15; ++x)
            land += f.game.Map.At(x, 1).Land != 0;
        return land;
    }
    BuilderFixture f;
    int beeps = 0;
};

TEST_F(UndoRing, FirstUndoOfARunIsRefused) {
    Undo();
    EXPECT_TRUE(f.ErrorSounded());
    EXPECT_FALSE(f.services.WasSaid("undo"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(UndoRing, OneEditUndoneThenTheRingIsEmpty) {
    LandAt(3);
    Undo();
    EXPECT_EQ(f.game.Map.At(3, 1).Land, 0);
    EXPECT_TRUE(f.services.WasSaid("undo"));
    EXPECT_EQ(beeps, 1);
    Undo();
    EXPECT_TRUE(f.ErrorSounded());
    EXPECT_EQ(beeps, 1);
}

// Ten states kept: after eleven edits nine undos walk back to the state after the second
// edit, the ninth empties the ring and a tenth is refused.
TEST_F(UndoRing, KeepsTheTenNewestStates) {
    for (int16_t x = 1; x <= 11; ++x)
        LandAt(x);
    for (int undo = 1; undo <= 9; ++undo) {
        Undo();
        ASSERT_FALSE(f.ErrorSounded()) << "undo " << undo;
        EXPECT_EQ(LandInRowOne(), 11 - undo) << "undo " << undo;
    }
    EXPECT_EQ(f.program.Builder.Edit.UndoNewest, 0);
    Undo();
    EXPECT_TRUE(f.ErrorSounded());
    EXPECT_EQ(LandInRowOne(), 2);
}

TEST_F(UndoRing, UnitsAndTheVerifiedMarkAreNotUndone) {
    LandAt(3);
    f.program.Builder.BuilderPlayer = 1;
    f.services.AnswerPickList("Infantry");
    f.Press(kF6);
    ASSERT_EQ(f.game.Units.UnitCount, 1);
    f.services.AnswerMsgBox(kAnswerNo, "map control information");
    f.Press(kF9);
    ASSERT_EQ(f.game.GameWide.MapVerified, -1);
    Undo();
    EXPECT_EQ(f.game.Map.At(3, 1).Land, 0);
    EXPECT_EQ(f.game.Map.At(3, 1).TopUnit, 0) << "the cell's own top unit came back";
    EXPECT_EQ(f.game.Units.UnitCount, 1);
    EXPECT_EQ(f.game.GameWide.MapVerified, -1);
}

// A restored top unit that names no unit any more would send every reader of the cell past
// the end of the unit table.
TEST_F(UndoRing, ARestoredTopUnitThatNamesNoUnitIsCleared) {
    f.program.Builder.BuilderPlayer = 1;
    f.game.Map.At(3, 1).Land = -1;
    f.game.MapCursor = {3, 1};
    f.services.AnswerPickList("Infantry");
    f.Press(kF6);
    ASSERT_EQ(f.game.Map.At(3, 1).TopUnit, 1);
    LandAt(5); // the snapshot holds the top unit
    f.game.MapCursor = {3, 1};
    f.Press(kDelete);
    ASSERT_EQ(f.game.Units.UnitCount, 0);
    LandAt(6);
    Undo();
    EXPECT_EQ(f.game.Map.At(6, 1).Land, 0);
    EXPECT_EQ(f.game.Map.At(3, 1).TopUnit, 0);
}

// A new map of another size: the ring starts again at that size; no undo reaches the old
// snapshots.
TEST_F(UndoRing, FollowsANewMapSize) {
    LandAt(3);
    LandAt(4);
    f.game.Map.Recreate(20, 18);
    BuilderRun run = f.Run();
    PushUndoSnapshot(f.game, run.state.Edit);
    EXPECT_EQ(run.state.Edit.UndoWidth, 20);
    Undo();
    EXPECT_TRUE(f.ErrorSounded());
    f.game.Map.Recreate(15, 15);
    Undo();
    EXPECT_TRUE(f.ErrorSounded()) << "the snapshot of the 20 x 18 map does not fit";
}

// The first key of a later run clears both marks together: a ring whose oldest mark went
// to 0 while its newest stayed would walk into zeroed slots.
TEST_F(UndoRing, ANewRunStartsWithAnEmptyRing) {
    LandAt(3);
    LandAt(4);
    f.program.Builder.BuilderStarted = 0;
    f.game.MapCursor = {6, 1};
    f.Press(kK); // the set-up snapshots the map, then K
    Undo();
    EXPECT_EQ(LandInRowOne(), 2);
    Undo();
    EXPECT_TRUE(f.ErrorSounded());
    EXPECT_EQ(LandInRowOne(), 2);
}

} // namespace
} // namespace vellumar::mapbuilder
