/*
 * Checks the mirroring of a map through Control-F8, with the questions and the choice of two or
 * four sides answered in advance. Units in the kept part are copied first, then units outside it
 * are deleted after a warning, and only then are the cells overwritten by their images. That order
 * shows when the warning is declined: the unit copies stay but the land does not change. The owner
 * of each copy is worked out from the source's owner and the number of players.
 */
#include "mapbuilder/mirror.h"

#include <gtest/gtest.h>

#include "builder_fixture.h"

namespace vellumar::mapbuilder {
namespace {

using test::BuilderFixture;
using test::WaterPicture;
using vellumar::test::kArmour;
using vellumar::test::kCity;

constexpr int16_t kF8 = 119;
constexpr std::string_view kTwoSided = "From left to right (two-sided games)";
constexpr std::string_view kFourSided =
    "From the top left quadrant (for four-sided multi-user games)";

struct OwnerCase {
    int16_t players, owner, copy;
};

// With two or three players, 1 and 2 change places. With four or five, 1 pairs with 3 and 2 with
// 4. A player left without a partner, and owner 0, keep their number.
TEST(Mirror, OwnerOfATwoSidedCopy) {
    const OwnerCase cases[] = {{2, 1, 2}, {2, 2, 1}, {3, 3, 3}, {2, 0, 0}, {4, 1, 3},
                               {4, 2, 4}, {4, 3, 1}, {5, 4, 2}, {5, 5, 5}, {5, 0, 0}};
    for (const OwnerCase& c : cases)
        EXPECT_EQ(MirroredOwner(c.owner, c.players), c.copy)
            << c.players << " players, owner " << c.owner;
}

void AnswerMirror(BuilderFixture& f, std::string_view kind) {
    f.services.AnswerMsgBox(kAnswerYes, "Would you like to mirror the map.");
    f.services.AnswerPickList(std::string(kind), "p:Mirroring Type");
}

TEST(Mirror, TwoSidedCopiesTheWestHalfAndDeletesTheRestAfterOneQuestion) {
    BuilderFixture f(WaterPicture(20, 15));
    f.Start();
    // Column x maps to 21 - x on this width, so land in columns 1 to 5 appears again in 16 to 20,
    // and the terrain at (2, 3) at (19, 3).
    for (int16_t x = 1; x <= 20; ++x)
        f.game.Map.At(x, 3).Land = x <= 5 ? -1 : 0;
    f.game.Map.At(2, 3).Terrain = 4;
    // Column 11 still counts as kept for units: this one stays and its copy goes to 21 - 11 = 10
    // for player 2. The two further east are deleted, after a single question that names the first
    // of them.
    f.world.AddUnit(kArmour, 1, 11, 3);
    f.world.AddUnit(kArmour, 2, 12, 3);
    f.world.AddUnit(kArmour, 2, 15, 4);
    AnswerMirror(f, kTwoSided);
    f.services.AnswerMsgBox(kAnswerYes, "A unit or city located at 12, 3 has been found outside");
    f.Press(kF8, kControlBit);
    EXPECT_TRUE(f.services.AllAnswersUsed());
    int live = 0;
    for (int16_t u = 1; u <= f.game.Units.UnitCount; ++u) {
        // Deleted units may leave free slots of type 0 below UnitCount, so the live ones are
        // counted here.
        if (f.game.Units.UnitType[u] == 0) continue;
        ++live;
        const CellCoord at = f.game.Units.Position[u];
        EXPECT_TRUE(at == (CellCoord{11, 3}) || at == (CellCoord{10, 3})) << at.x;
        EXPECT_EQ(f.game.Units.Owner[u], at.x == 10 ? 2 : 1);
    }
    EXPECT_EQ(live, 2);
    for (int16_t x = 1; x <= 20; ++x)
        EXPECT_EQ(f.game.Map.At(x, 3).Land, (x <= 5 || x >= 16) ? -1 : 0) << x;
    EXPECT_EQ(f.game.Map.At(19, 3).Terrain, 4);
    EXPECT_EQ(f.Cues(), 1);
}

TEST(Mirror, ANoToTheWarningKeepsTheCopiesAndLeavesTheCells) {
    BuilderFixture f(WaterPicture(20, 15));
    f.Start();
    f.game.Map.At(1, 1).Land = -1;
    f.world.AddUnit(kArmour, 1, 2, 2);
    f.world.AddUnit(kArmour, 1, 18, 2);
    AnswerMirror(f, kTwoSided);
    f.services.AnswerMsgBox(kAnswerNo);
    f.Press(kF8, kControlBit);
    // Two units were placed, and the one at (2, 2) was copied before the unit at (18, 2) raised
    // the question: 2 + 1 = 3.
    EXPECT_EQ(f.game.Units.UnitCount, 3) << "the copy made before the question stays";
    EXPECT_EQ(f.game.Map.At(20, 1).Land, 0) << "cells not mirrored";
    EXPECT_EQ(f.Cues(), 0);
}

TEST(Mirror, TheMiddleColumnOfAnOddWidthMapsOntoItself) {
    BuilderFixture f(WaterPicture(21, 15));
    f.Start();
    f.world.AddUnit(kArmour, 1, 11, 5);
    AnswerMirror(f, kTwoSided);
    f.Press(kF8, kControlBit);
    ASSERT_EQ(f.game.Units.UnitCount, 2);
    // Width 21 maps column 11 to 22 - 11 = 11, so the copy shares its source's cell and differs
    // only in its owner.
    EXPECT_EQ(f.game.Units.Position[2], (CellCoord{11, 5}));
    EXPECT_EQ(f.game.Units.Owner[2], 2);
}

TEST(Mirror, FourSidedCopiesTheQuadrantForPlayersThreeTwoAndFour) {
    BuilderFixture f(WaterPicture(21, 15));
    f.Start();
    f.game.Map.At(10, 7).Land = -1;
    f.game.Map.At(3, 2).Land = -1;
    f.game.Map.At(20, 10).Land = -1;
    // Images are at 22 - x and 16 - y. The unowned city keeps owner 0, but its copies are given to
    // players by quadrant: east to 3, the opposite corner to 2, north to 4.
    f.world.AddUnit(kCity, 0, 3, 2);
    f.game.Units.CityCount = 1;
    AnswerMirror(f, kFourSided);
    f.Press(kF8, kControlBit);
    ASSERT_EQ(f.game.Units.CityCount, 4);
    std::vector<std::pair<CellCoord, int16_t>> cities;
    for (int16_t c = 1; c <= 4; ++c)
        cities.push_back({f.game.Units.Position[c], f.game.Units.Owner[c]});
    const std::vector<std::pair<CellCoord, int16_t>> expected{
        {{3, 2}, 0}, {{19, 2}, 3}, {{19, 14}, 2}, {{3, 14}, 4}};
    // The cities are looked up in any order, since the slots the copies land in are not what is
    // tested.
    for (const auto& city : expected)
        EXPECT_NE(std::find(cities.begin(), cities.end(), city), cities.end())
            << city.first.x << "," << city.first.y << " owner " << city.second;
    // Columns 1..11 and rows 1..8 are the kept quadrant: (10, 7) lands in the three others,
    // and a land cell outside it is overwritten by its image.
    EXPECT_EQ(f.game.Map.At(12, 7).Land, -1);
    EXPECT_EQ(f.game.Map.At(10, 9).Land, -1);
    EXPECT_EQ(f.game.Map.At(12, 9).Land, -1);
    // (20, 10) is the image of (2, 6), which is water, so the land put there is lost.
    EXPECT_EQ(f.game.Map.At(20, 10).Land, 0);
    EXPECT_EQ(f.game.Map.At(19, 14).Land, -1);
}

TEST(Mirror, NamesAndMineFieldsOfMirroredCellsStay) {
    BuilderFixture f(WaterPicture(20, 15));
    f.Start();
    // The name and the mines are set on the target cell (20, 5), not on its source (1, 5). Land is
    // copied over, but these two fields must keep the target's values.
    f.game.Map.At(20, 5).AreaNameIndex = 3;
    f.game.Map.At(20, 5).MineFields = 2;
    f.game.Map.At(1, 5).Land = -1;
    AnswerMirror(f, kTwoSided);
    f.Press(kF8, kControlBit);
    EXPECT_EQ(f.game.Map.At(20, 5).Land, -1);
    EXPECT_EQ(f.game.Map.At(20, 5).AreaNameIndex, 3);
    EXPECT_EQ(f.game.Map.At(20, 5).MineFields, 2);
}

} // namespace
} // namespace vellumar::mapbuilder
