// Cut, copy and paste through the builder's keys.
#include <gtest/gtest.h>

#include "builder_fixture.h"

namespace vellumar::mapbuilder {
namespace {

using test::BuilderFixture;
using vellumar::test::kCity;
using vellumar::test::kInfantry;

constexpr int16_t kX = 88, kC = 67, kV = 86, kCtrl = 2;

// A city of player 1 with two infantry at (2, 2); land all round.
class Clipboard : public ::testing::Test {
  protected:
    // The city in the picture takes slot 1 and the two infantry added after it take slots 2 and 3,
    // the numbers the tests below use. All three belong to player 1.
    Clipboard() : f({"#####", "#1###", "#####"}) {
        f.world.AddUnit(kInfantry, 1, 2, 2);
        f.world.AddUnit(kInfantry, 1, 2, 2);
        f.Start();
    }
    void Key(int16_t code, CellCoord at) {
        f.game.MapCursor = at;
        f.Press(code, kCtrl);
    }
    // Counts from the unit table rather than the cell's own list. Slots of type 0 are free and are
    // skipped, whatever position they still hold.
    int UnitsAt(CellCoord at) const {
        int count = 0;
        for (int16_t k = 1; k <= f.game.Units.UnitCount; ++k)
            count += f.game.Units.UnitType[k] != 0 && f.game.Units.Position[k] == at;
        return count;
    }
    BuilderFixture f;
};

TEST_F(Clipboard, CutAndPasteMovesEverythingKeepingUnitNumbers) {
    Key(kX, {2, 2});
    EXPECT_TRUE(f.services.WasSaid("cut"));
    f.services.Clear();
    Key(kV, {4, 1});
    EXPECT_TRUE(f.services.WasSaid("3 cities or units moved"));
    EXPECT_EQ(f.Cues(), 3);
    // A move keeps the slots: units 1 to 3 are the same records at a new position, so nothing that
    // names them by number has to change.
    for (int16_t k = 1; k <= 3; ++k)
        EXPECT_EQ(f.game.Units.Position[k], (CellCoord{4, 1})) << k;
    EXPECT_EQ(f.game.Units.UnitType[1], kCity);
    EXPECT_EQ(f.game.Map.At(4, 1).TopUnit, 1);
    EXPECT_EQ(f.game.Map.At(2, 2).TopUnit, 0);
    EXPECT_EQ(f.game.GameWide.MapVerified, 0);
}

TEST_F(Clipboard, CopyPastesOnceAndAnEmptyCellKeepsThePreviousMark) {
    f.game.Units.Production[2] = kInfantry;
    Key(kC, {2, 2});
    EXPECT_TRUE(f.services.WasSaid("copied"));
    f.services.Clear();
    Key(kC, {5, 3}); // nothing there: the mark stays
    EXPECT_TRUE(f.ErrorSounded());
    f.services.Clear();
    Key(kV, {4, 2});
    EXPECT_TRUE(f.services.WasSaid("3 cities or units copied"));
    EXPECT_EQ(UnitsAt({4, 2}), 3);
    EXPECT_EQ(f.game.Units.CityCount, 2) << "the copied city joins the cities";
    EXPECT_EQ(f.game.Units.Owner[2], 1);
    // The recorded sounds are cleared so that the error checked next can only come from the second
    // paste.
    f.services.Clear();
    Key(kV, {5, 2});
    EXPECT_TRUE(f.ErrorSounded()) << "a mark serves one paste";
    EXPECT_EQ(UnitsAt({5, 2}), 0);
}

// Three units become 3 + 3 = 6. The paste must not take its own fresh copies for further sources,
// which share the cell here.
TEST_F(Clipboard, CopyOntoTheSourceDoublesEachUnit) {
    Key(kC, {2, 2});
    Key(kV, {2, 2});
    EXPECT_EQ(UnitsAt({2, 2}), 6);
}

// The mark names a cell, not the units that stood in it. Units moved away after the cut are not
// followed; the paste finds (2, 2) empty, sounds an error and drops the mark.
TEST_F(Clipboard, ACutCellEmptiedBeforeThePasteMovesNothing) {
    Key(kX, {2, 2});
    f.game.Units.SetPosition(1, {5, 3});
    f.game.Units.SetPosition(2, {5, 3});
    f.game.Units.SetPosition(3, {5, 3});
    f.services.Clear();
    Key(kV, {4, 1});
    EXPECT_TRUE(f.ErrorSounded());
    EXPECT_EQ(f.program.Builder.Edit.ClipboardMode, kClipboardEmpty);
    EXPECT_EQ(UnitsAt({4, 1}), 0);
}

} // namespace
} // namespace vellumar::mapbuilder
