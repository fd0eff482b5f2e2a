/*
 * Checks what is spoken about the cells around a position and what the cursor jumps find in one
 * direction, along with the compass words both use. LookAround and Run each clear the earlier
 * speech, place the cursor, make one call and return the texts heard, so every expectation covers
 * a single request. The pictures are written north to south with y growing northwards, which makes
 * the top row the highest y. Results follow what player 1 has charted and seen, not only what
 * stands on the map.
 */
#include <gtest/gtest.h>

#include "movement/status_flags.h"
#include "reports/compass.h"
#include "reports/report_world.h"
#include "reports/surroundings.h"
#include "world/area_names.h"

namespace vellumar {
namespace {

using test::ReportWorld;
using Texts = std::vector<std::string>;

// A unit of 0 means that the look is taken from the cursor alone. Mode 0 is the full report; the
// other modes leave parts out.
Texts LookAround(ReportWorld& w, int16_t x, int16_t y, int16_t unit = 0, int16_t mode = 0) {
    w.Clear();
    w.game.MapCursor = {x, y};
    SpeakSurroundings(w.game, unit, mode);
    return w.Heard();
}

// Index 1 is player 1, whose knowledge the reports speak from.
void Uncharted(Game& g, std::initializer_list<CellCoord> cells) {
    for (CellCoord c : cells)
        g.Map.At(c).Charted[1] = 0;
}

TEST(Surroundings, GroundRunsAndUncharted) {
    // The example: land N, NE, E; water SE, S; the other three uncharted.
    ReportWorld w({"###", "###", "#.."});
    // The western column goes off the chart, so neither land nor water may be claimed there and
    // the closing sentence covers it.
    Uncharted(w.game, {{1, 1}, {1, 2}, {1, 3}});
    EXPECT_EQ(LookAround(w, 2, 2),
              (Texts{"There is land from the North to East",
                     "There is water from the SouthEast to South The remainder is uncharted."}));
}

TEST(Surroundings, TableOfNeighbourhoods) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        CellCoord at;
        Texts expected;
    };
    // The neighbours form a ring read clockwise from the north. The runs may cross its end:
    // NorthWest, North and NorthEast are one run, not two. A run of one cell is spoken as "to
    // the". On a charted ring only the ground like the centre's is named, so a land cell with
    // water all round hears "All is clear."
    const Case cases[] = {
        {"all land", {"###", "###", "###"}, {2, 2}, {"All land."}},
        {"nothing alike", {"...", ".#.", "..."}, {2, 2}, {"All is clear."}},
        {"wraps past north",
         {"###", ".#.", "..."},
         {2, 2},
         {"There is land from the NorthWest to NorthEast."}},
        {"two runs",
         {"#.#", ".#.", "..."},
         {2, 2},
         {"There is land to the NorthEast and to the NorthWest."}},
        {"north-west corner",
         {"##.", "##.", "..."},
         {1, 3},
         {"Border to the north. Border to the west.", "There is land from the East to South."}},
    };
    for (const Case& c : cases) {
        ReportWorld w(c.picture);
        EXPECT_EQ(LookAround(w, c.at.x, c.at.y), c.expected) << c.name;
    }
}

TEST(Surroundings, AllUnchartedAndModeThree) {
    ReportWorld w({"###", "###", "###"});
    // The centre is left out because only its eight neighbours count. In the second world mode 3
    // skips the ground and speaks just the remainder, with the blank that normally joins it to a
    // sentence before.
    Uncharted(w.game, {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}, {3, 3}});
    EXPECT_EQ(LookAround(w, 2, 2), (Texts{"All is uncharted."}));
    ReportWorld v({"###", "###", "###"});
    Uncharted(v.game, {{1, 1}});
    EXPECT_EQ(LookAround(v, 2, 2, 0, 3), (Texts{" The remainder is uncharted."}));
}

TEST(Surroundings, UnitsOthersFirstThenOwn) {
    ReportWorld w({"#i#", "#a#", "A#I"});
    auto& g = w.game;
    w.Named(2, 3, "One");
    const int16_t centre = w.Named(2, 2, "Two");
    w.Named(1, 1, "Three");
    w.Named(3, 1, "Four");
    // Within the other player's units the order is clockwise, SouthEast before SouthWest. The unit
    // at the centre is not named.
    EXPECT_EQ(LookAround(w, 2, 2, centre),
              (Texts{"Player 2's Infantry Four to the SouthEast, Player 2's Armour Three to the "
                     "SouthWest and Your Infantry One to the North.  ",
                     "All land."}));
    EXPECT_EQ(LookAround(w, 2, 2, centre, 1),
              (Texts{"Player 2's Infantry Four to the SouthEast and Player 2's Armour Three to "
                     "the SouthWest.  ",
                     "All land."}))
        << "mode 1 leaves out own units";
    // With the speech system at 0 nothing is heard at all, neither units nor ground.
    g.Options.SpeechSystem = 0;
    EXPECT_TRUE(LookAround(w, 2, 2, centre).empty());
}

// The enemy stands at (4, 1), but the report goes by its last-seen cell (3, 1), directly east of
// the cursor. The player's own Infantry at (1, 2) is a neighbour too and is not named in mode 3.
TEST(Surroundings, RememberedUnitIsPreviouslySeen) {
    ReportWorld w({"i###", "####"});
    const int16_t enemy = w.world.AddUnit(test::kArmour, 2, 4, 1);
    w.game.Units.UnitName[enemy] = "Ghost";
    w.game.Units.SetLastSeen(enemy, 1, {3, 1});
    EXPECT_EQ(
        LookAround(w, 2, 1, 0, 3),
        (Texts{"Border to the south.", "Previously seen Player 2's Armour Ghost to the East.  "}));
}

// The cursor is in the corner (1, 1), yet no border is spoken: the look is taken from the ship's
// cell (2, 2). In mode 0 the ship makes water the ground to look for although it lies in a city;
// in mode 2 the same ring is "All is clear."
TEST(Surroundings, ShipInPortLooksForWater) {
    ReportWorld w({"...", ".1.", "..."});
    const int16_t ship = w.world.AddUnit(test::kDestroyer, 1, 2, 2);
    EXPECT_EQ(LookAround(w, 1, 1, ship, 2), (Texts{"All is clear."}));
    EXPECT_EQ(LookAround(w, 1, 1, ship), (Texts{"All water."}));
}

// Each word covers 45 degrees, and the limits on both sides of North belong to its neighbours:
// 22.5 is NorthEast and 337.5 is NorthWest. A vector of no length gives 180, so it reads as South.
TEST(Compass, BearingsAndWords) {
    EXPECT_FLOAT_EQ(VectorToBearing(0, 1), 0);
    EXPECT_FLOAT_EQ(VectorToBearing(0, 0), 180);
    EXPECT_EQ(CompassWord(VectorToBearing(0, 0)), "South");
    EXPECT_EQ(CompassWord(22.5f), "NorthEast");
    EXPECT_EQ(CompassWord(337.5f), "NorthWest");
    EXPECT_EQ(CompassWord(337.6f), "North");
}

// The units are named as the members are built, so w must stay declared before own and enemy.
struct Jump : ::testing::Test {
    ReportWorld w{{"#####.", "#a#A#.", "######"}};
    Game& g = w.game;
    int16_t own = w.Named(2, 2, "Alpha");
    int16_t enemy = w.Named(4, 2, "Bravo");
    Texts Run(int16_t key, int16_t mode, CellCoord from = {1, 2}) {
        w.Clear();
        g.MapCursor = from;
        JumpCursor(g, key, mode);
        return w.Heard();
    }
};

TEST_F(Jump, ListsUnitsNearestFirstAndTheStretch) {
    g.Units.SetLastSeen(enemy, 1, {4, 2});
    // From column 1 the units in columns 2 and 4 are 1 and 3 cells away, and the water in column 6
    // is 5 away.
    EXPECT_EQ(Run(kJumpEast, kJumpList),
              (Texts{"Your Armour Alpha distance 1.", "Player 2's Armour Bravo distance 3.",
                     "water distance 5."}));
    g.Units.SetLastSeen(enemy, 1, {});
    EXPECT_EQ(Run(kJumpEast, kJumpList),
              (Texts{"Your Armour Alpha distance 1.", "water distance 5."}))
        << "never seen: not listed";
    EXPECT_EQ(Run(kJumpWest, kJumpList), (Texts{"Edge of map in 1."}));
    EXPECT_EQ(Run(kJumpEast, kJumpList, {2, 2}), (Texts{"water distance 4."}))
        << "a unit on the cursor cell is not spoken";
}

TEST_F(Jump, JumpsToTheEndOfTheStretch) {
    EXPECT_EQ(Run(kJumpWest, kJumpMove), (Texts{"Edge of map. Jumped 0."}));
    EXPECT_EQ(g.MapCursor, (CellCoord{1, 2}));
    SetAreaName(g, "Lake Bel", 6, 2, 0);
    // The named area replaces the plain word for its ground: from column 2 to 6 is a jump of 4.
    // The caret has to follow the map cursor, as the next lines check.
    EXPECT_EQ(Run(kJumpEast, kJumpMove, {2, 2}), (Texts{"Lake Bel, Jumped 4."}));
    EXPECT_EQ(g.MapCursor, (CellCoord{6, 2}));
    EXPECT_EQ(w.world.services.caret, (CellCoord{6, 2}));
    EXPECT_EQ(Run(kJumpEast, kJumpMove, {2, 1}), (Texts{"Edge of map. Jumped 4."}));
    EXPECT_EQ(g.MapCursor, (CellCoord{6, 1}));
    // Uncharted ground ends a stretch just as a change of terrain does, so the jump from (3, 1)
    // stops on (3, 3) after 2 cells.
    g.Map.At(3, 3).Charted[1] = 0;
    EXPECT_EQ(Run(kJumpNorth, kJumpMove, {3, 1}), (Texts{"Uncharted area. Jumped 2."}));
    EXPECT_EQ(Run(kJumpSouth, kJumpList, {3, 3}), (Texts{"land distance 1."}))
        << "from an uncharted cell to the first charted one";
}

TEST_F(Jump, HeadingKeyUsesTheUnitsOrders) {
    g.SelectedUnit = own;
    EXPECT_TRUE(Run(kJumpHeading, kJumpList).empty());
    EXPECT_TRUE(w.Played("error.wav")) << "no heading";
    // Two heading bits combine into one diagonal direction, spoken ahead of the list.
    g.Units.Status[own] = HeadingSouth | HeadingEast;
    EXPECT_EQ(Run(kJumpHeading, kJumpList, {2, 2}).front(), "SouthEast");
    g.Units.Status[own] = PathSet;
    // The unit at (2, 2) has its path to (1, 3), one column west and one row north, so the
    // direction comes from the destination and not from heading bits.
    g.Units.Destination[own] = {1, 3};
    EXPECT_EQ(Run(kJumpHeading, kJumpList, {2, 2}).front(), "NorthWest");
    // Key 42 is none of the jump keys: it gives the error sound and no speech.
    EXPECT_TRUE(Run(42, kJumpList).empty());
    EXPECT_TRUE(w.Played("error.wav"));
}

} // namespace
} // namespace vellumar
