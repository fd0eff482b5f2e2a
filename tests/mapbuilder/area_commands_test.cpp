// Naming and re-terraining regions with Ctrl+N and Ctrl+T.
#include "mapbuilder/area_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "builder_fixture.h"
#include "world/area_names.h"

namespace vellumar::mapbuilder {
namespace {

using test::BuilderFixture;

// The key codes of the letters N and T, and the modifier bit for Ctrl.
constexpr int16_t kN = 78, kT = 84, kCtrl = 2;

// A 4 x 3 island of 12 cells in a lake-free sea.
class AreaCommands : public ::testing::Test {
  protected:
    AreaCommands()
        : f({
              "........",
              ".####...",
              ".####...",
              ".####...",
              "........",
          }) {
        // Entry 0 stands for no terrain, so three entries hold two real terrains and the count
        // below is 2. A cell's Terrain is an index into this list.
        f.game.Rules.Terrains.resize(3);
        f.game.Rules.Terrains[1].TerrainName = "Forest";
        f.game.Rules.Terrains[2].TerrainName = "Hills";
        f.game.Rules.TerrainCount = 2;
        f.Start();
        // On the island, which covers columns 2 to 5 of rows 2 to 4.
        f.game.MapCursor = {3, 3};
    }
    // Cells carrying the name; land and water cells counted apart.
    int Named(const std::string& name, int16_t land = -1) const {
        // The land flag is -1 for land and 0 for water, so the default counts land. Index 0 means
        // a cell without a name and is ruled out before the name is looked up.
        int count = 0;
        const auto& names = f.game.UnitsOnMap.Areas.AreaNames;
        for (int16_t y = 1; y <= f.game.Map.Height(); ++y)
            for (int16_t x = 1; x <= f.game.Map.Width(); ++x) {
                const MapCell& cell = f.game.Map.At(x, y);
                if (cell.Land == land && cell.AreaNameIndex > 0 &&
                    names[cell.AreaNameIndex] == name)
                    ++count;
            }
        return count;
    }
    // Names columns 2 and 3 of the island's three rows, 6 cells, and leaves the other 6 unnamed.
    // The cells store an index, so the name has to be in the list first.
    void NameWestHalf(const std::string& name) {
        const int16_t index = FindOrAddAreaName(f.game, name);
        for (int16_t y = 2; y <= 4; ++y)
            for (int16_t x = 2; x <= 3; ++x)
                f.game.Map.At(x, y).AreaNameIndex = index;
    }
    BuilderFixture f;
};

TEST_F(AreaCommands, CtrlNNamesAWholeUnnamedIsland) {
    // The second argument is the wording the question is expected to have, here including the
    // count of 4 x 3 = 12 cells.
    f.services.AnswerInputBox("Isle",
                              "12cells will be named. What name would you like to give this area");
    f.Press(kN, kCtrl);
    EXPECT_EQ(Named("Isle"), 12);
    EXPECT_EQ(Named("Isle", 0), 0);
    EXPECT_EQ(f.Cues(), 1);
    EXPECT_EQ(f.game.GameWide.MapVerified, 0);
    EXPECT_EQ(f.program.Builder.Edit.UndoNewest, 2) << "the naming was snapshotted";
}

// A mass of which half is named: the question comes once; Yes renames just the part with
// the cursor cell's name, No the whole mass, Cancel nothing.
struct PartCase {
    const char* name;
    int16_t answer;
    // Cells that carry the name East afterwards, wherever they lie: after No it is all 12, the
    // western half included, and none are left with West.
    int eastNamed;
    int westNamed;
};

class PartlyNamedMass : public AreaCommands, public ::testing::WithParamInterface<PartCase> {};

TEST_P(PartlyNamedMass, AsksOnceWhichPart) {
    NameWestHalf("West");
    f.game.MapCursor = {5, 3}; // the unnamed east half
    f.services.AnswerMsgBox(GetParam().answer, "Would you like to name/rename just this area?");
    // Each answer leads to different follow-up questions, so only those are queued: Yes asks for a
    // name and then reports the change, No only asks for a name, and Cancel asks nothing more. The
    // check for used answers at the end proves that each queued one was reached.
    if (GetParam().answer == kAnswerYes) {
        f.services.AnswerInputBox("East", "6 cells found.  What would you like to change the "
                                          "name to:");
        f.services.AnswerMsgBox(kAnswerOk, "6 cells changed");
    } else if (GetParam().answer == kAnswerNo) {
        f.services.AnswerInputBox("East", "12cells will be named.");
    }
    f.Press(kN, kCtrl);
    EXPECT_EQ(Named("East"), GetParam().eastNamed);
    EXPECT_EQ(Named("West"), GetParam().westNamed);
    EXPECT_TRUE(f.services.AllAnswersUsed());
}

INSTANTIATE_TEST_SUITE_P(Answers, PartlyNamedMass,
                         ::testing::Values(PartCase{"Yes", kAnswerYes, 6, 6},
                                           PartCase{"No", kAnswerNo, 12, 0},
                                           PartCase{"Cancel", kAnswerCancel, 0, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AreaCommands, CtrlTPaintsTheTerrainAndNamesTheRegion) {
    // The answer is a position in the list counted from 1, and No Terrain comes first. Position 3
    // is therefore Hills, stored in the cells as terrain 2.
    f.services.AnswerPickList("3", "p:Select the terrain|No Terrain|Forest|Hills");
    f.services.AnswerInputBox("Hills");
    f.Press(kT, kCtrl);
    // Two opposite corners of the island, to show that the paint reached its far ends.
    EXPECT_EQ(f.game.Map.At(2, 2).Terrain, 2);
    EXPECT_EQ(f.game.Map.At(5, 4).Terrain, 2);
    EXPECT_EQ(f.game.Map.At(1, 1).Terrain, 0) << "the sea is another region";
    EXPECT_EQ(Named("Hills"), 12);

    f.services.AnswerPickList("1"); // No Terrain
    // An empty name is taken as a wish to remove the present one, which has to be confirmed. This
    // half relies on the terrain and name set above.
    f.services.AnswerInputBox("");
    f.services.AnswerMsgBox(kAnswerYes, "Would you like to remove the name from this area?");
    f.Press(kT, kCtrl);
    EXPECT_EQ(f.game.Map.At(2, 2).Terrain, 0);
    EXPECT_EQ(f.game.Map.At(2, 2).AreaNameIndex, 0);
}

TEST_F(AreaCommands, CancelledTerrainListOrNameChangesNothing) {
    // An empty choice cancels the list. No name is queued for this press, because the command must
    // end before asking for one.
    f.services.AnswerPickList("");
    f.Press(kT, kCtrl);
    f.services.AnswerInputBox("");
    f.services.AnswerMsgBox(kAnswerNo, "remove the name");
    f.Press(kN, kCtrl);
    EXPECT_EQ(f.game.Map.At(2, 2).AreaNameIndex, 0);
    EXPECT_EQ(f.Cues(), 0);
    EXPECT_TRUE(f.services.AllAnswersUsed());
}

TEST_F(AreaCommands, RefusedWhileAnOutlineIsTraced) {
    f.program.Builder.Edit.OutlineState = kTracingOutline;
    f.Press(kN, kCtrl);
    EXPECT_TRUE(f.services.WasSaid("Continue outlining and press T when finished"));
    EXPECT_TRUE(f.ErrorSounded());
    // The refusal comes before any question is put to the user.
    EXPECT_TRUE(f.services.asked.empty());
}

// With a finished outline and the cursor on a traced cell, Yes names exactly the traced
// cells, land and water alike.
TEST_F(AreaCommands, AFinishedOutlineNamesItsTracedCells) {
    EditState& edit = f.program.Builder.Edit;
    // The marks need the size of the map before a cell can be set; -1 marks a traced cell.
    edit.OutlineMarks.Reset(f.game.Map.Width(), f.game.Map.Height());
    // The first cell is sea and the other two are island, hence the counts of 1 water and 2 land
    // cells below.
    for (const CellCoord cell : {CellCoord{1, 3}, CellCoord{2, 3}, CellCoord{3, 3}})
        edit.OutlineMarks.At(cell.x, cell.y) = -1;
    edit.OutlineState = kOutlineFinished;
    f.game.MapCursor = {2, 3};
    f.services.AnswerMsgBox(kAnswerYes, "Would you like to just modify the cells that are "
                                        "covered by the outline?");
    f.services.AnswerInputBox("Strip", "3cells will be named.");
    f.Press(kN, kCtrl);
    EXPECT_EQ(Named("Strip"), 2);
    EXPECT_EQ(Named("Strip", 0), 1);
    EXPECT_EQ(edit.OutlineState, kNoOutline) << "the outline is used up";
}

TEST(ManipulateArea, StepsOnlyToSideNeighbours) {
    BuilderFixture f({
        "#..",
        ".#.",
        "..#",
    });
    EXPECT_EQ(ManipulateArea(f.game, 1, 3, -1, 0, 0), 1) << "corners do not join";
    // The top row is y = 3. From 2, 3 the water runs to 3, 3 and down to 3, 2, where land on the
    // diagonal cuts it off from the water at 1, 1.
    EXPECT_EQ(ManipulateArea(f.game, 2, 3, -1, 0, 0), 3);
    EXPECT_EQ(f.game.Map.At(3, 3).PathMark, -1);
    EXPECT_EQ(f.game.Map.At(1, 1).PathMark, 0);
    // The last argument is a list position like the one picked with Ctrl+T, so 2 is stored as
    // terrain 1, while the name index 5 is stored as given.
    EXPECT_EQ(ManipulateArea(f.game, 2, 2, 0, 5, 2), 1);
    EXPECT_EQ(f.game.Map.At(2, 2).AreaNameIndex, 5);
    EXPECT_EQ(f.game.Map.At(2, 2).Terrain, 1);
    EXPECT_EQ(ManipulateArea(f.game, 0, 9, -1, 0, 0), 0) << "off the map";
}

} // namespace
} // namespace vellumar::mapbuilder
