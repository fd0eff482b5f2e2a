/*
 * Checks the sentence and the sound cues a player gets for one map cell. Each test draws a small
 * world from text rows, adjusts units, sightings, rules or options directly in the game state,
 * then asks for the report and compares the text. Several tests report the same cell repeatedly,
 * changing one field in between, so a later expectation builds on the earlier changes. Cues are
 * judged for the latest report: some checks expect a sound to be absent that an earlier report in
 * the same test played.
 */
#include <gtest/gtest.h>

#include "movement/status_flags.h"
#include "reports/cell_report.h"
#include "reports/report_world.h"
#include "world/area_names.h"

namespace vellumar {
namespace {

using test::ReportWorld;

std::string ReportAt(ReportWorld& w, int16_t x, int16_t y) {
    return w.CellReportAt(x, y);
}

TEST(CellReport, EmptyCellsSayTheirGround) {
    // In the drawing # is land and . is water. Columns count from 1 at the left and rows from 1 at
    // the bottom, so the first string here is row 2: (4, 2) is water while (4, 1) is land.
    ReportWorld w({"##..", "####"});
    EXPECT_EQ(ReportAt(w, 2, 1), "land at 2, 1.");
    EXPECT_EQ(ReportAt(w, 4, 2), "water at 4, 2.");
    w.game.Map.At(3, 1).Charted[1] = 0;
    EXPECT_EQ(ReportAt(w, 3, 1), "Uncharted at 3, 1.")
        << "the word's blanks join its neighbours with one";
    EXPECT_EQ(CellTerrainName(w.game, 3, 1), " Uncharted ");
    // The cell stays uncharted for the player; the rule, switched on with -1, overrides that and
    // shows the ground.
    w.game.MapRules.SeeAllTerrain = -1;
    EXPECT_EQ(CellTerrainName(w.game, 3, 1), " land");
}

TEST(CellReport, AreaNameFollowsTheGroundOnce) {
    ReportWorld w({"###", "###"});
    // The name is set at (1, 1) but read at (2, 1), so it has to reach beyond the cell it was
    // given at.
    SetAreaName(w.game, "Avalon", 1, 1, 0);
    EXPECT_EQ(ReportAt(w, 2, 1), "land at 2, 1. in Avalon");
    // A cell named after its area: the name is not said twice.
    w.game.Map.At(2, 1).AreaNameIndex = FindOrAddAreaName(w.game, "North Avalon Bay");
    EXPECT_EQ(ReportAt(w, 2, 1), "North Avalon Bay at 2, 1.");
}

TEST(CellReport, OwnUnitGetsItsSentenceAndLocation) {
    ReportWorld w({"#i#"});
    w.Named(2, 1, "Alpha");
    EXPECT_EQ(ReportAt(w, 2, 1),
              "Your Infantry Alpha at 2, 1. Idle. 1 moves remaining. Location land");
    w.game.Options.CellReportCoordinates = 0;
    EXPECT_EQ(ReportAt(w, 2, 1),
              "Your Infantry Alpha at 2, 1. Idle. 1 moves remaining. Location land")
        << "the coordinates option adds nothing to an own unit";
}

TEST(CellReport, DetectedEnemyIsNamedWithCueAndCoordinates) {
    // Lower case i is the player's own infantry and capital A an armour of Player 2. They stand
    // side by side, which is what makes the enemy detected here.
    ReportWorld w({"#iA#"});
    w.Named(3, 1, "Bravo");
    EXPECT_EQ(ReportAt(w, 3, 1), "Player 2's Armour Bravo at 3, 1. Location land");
    EXPECT_TRUE(w.Played("enemy.wav"));
    w.game.Options.CellReportCoordinates = 0;
    // Without the coordinates the full stop after them goes too, so the name runs straight on into
    // the location.
    EXPECT_EQ(ReportAt(w, 3, 1), "Player 2's Armour Bravo Location land");
    w.game.Rules.UnitTypes[test::kArmour].NoAllegiance = -1;
    ReportAt(w, 3, 1);
    EXPECT_FALSE(w.Played("enemy.wav")) << "a type without allegiance plays no enemy cue";
}

TEST(CellReport, EnemyOutOfSightIsToldWhereLastSeen) {
    // Two cells now separate the infantry's column from the armour's, so the enemy is out of sight
    // and only a stored sighting can name it. The 0 draws a free city.
    ReportWorld w({"i#A#0"});
    const int16_t enemy = w.Named(3, 1, "Bravo");
    const int16_t freeCity = w.Named(5, 1, "Lyon");
    EXPECT_EQ(ReportAt(w, 3, 1), "land at 3, 1.") << "never seen: not named";
    w.game.Units.SetLastSeen(enemy, 1, {3, 1});
    // The age is the present time less the time of the sighting. The expected texts put the
    // present at 5: a sighting at 3 is 2 moves ago, and one at 5 is 0 moves ago.
    w.game.Units.LastSeenTime[enemy][1] = 3;
    EXPECT_EQ(ReportAt(w, 3, 1),
              "Player 2's Armour Bravo at 3, 1. last seen here 2 moves ago. land at 3, 1.");
    EXPECT_TRUE(w.Played("enemy.wav"));
    w.game.Units.LastSeenTime[enemy][1] = 5;
    EXPECT_EQ(ReportAt(w, 3, 1),
              "Player 2's Armour Bravo at 3, 1. last seen here 0 moves ago. land at 3, 1.");
    EXPECT_TRUE(w.Played("radar.wav")) << "seen this period, nobody next to it";
    w.game.Units.SetLastSeen(freeCity, 1, {5, 1});
    EXPECT_EQ(ReportAt(w, 5, 1), "Free Lyon at 5, 1. land at 5, 1.") << "a free city has no age";
}

TEST(CellReport, LowestOrderOfTwoLastSeenUnitsIsReported) {
    ReportWorld w({"i##.."});
    // The units really stand at columns 4 and 5. The report for column 3 must come from the
    // remembered position, not the true one.
    const int16_t armour = w.world.AddUnit(test::kArmour, 2, 4, 1);
    const int16_t fighter = w.world.AddUnit(test::kFighter, 2, 5, 1);
    const int16_t other = w.world.AddUnit(test::kFighter, 2, 5, 1);
    for (int16_t u : {armour, fighter, other}) {
        w.game.Units.UnitName[u] = "U" + std::to_string(u);
        w.game.Units.SetLastSeen(u, 1, {3, 1});
        // All three get the same time, so the age of the sighting cannot decide which unit is
        // reported.
        w.game.Units.LastSeenTime[u][1] = 4;
    }
    EXPECT_EQ(ReportAt(w, 3, 1), "Player 2's Fighter U" + std::to_string(fighter) +
                                     " at 3, 1. last seen here 1 moves ago. land at 3, 1.")
        << "Fighter (Order 3) before Armour (4); the lower number on equal Order";
}

// The other units on a cell: every item but the last followed by ", ", then " and" before
// the last, which gets its own leading blank.
TEST(CellReport, IncludesListsTheOtherUnitsByOrder) {
    ReportWorld w({"#1#"});
    auto& g = w.game;
    g.Units.UnitName[1] = "Lyon";
    for (int i = 0; i < 3; ++i)
        w.world.AddUnit(test::kInfantry, 1, 2, 1);
    // Added after the infantry but expected before it in the text, so the list follows the types'
    // Order and not the order of arrival.
    w.world.AddUnit(test::kArmour, 1, 2, 1);
    const std::string city = "Your City Lyon at 2, 1. building nothing. Idle.";
    EXPECT_EQ(ReportAt(w, 2, 1), city + " Includes 1 Armour, and 3 Infantrys. Location land");
    w.world.AddUnit(test::kFighter, 1, 2, 1);
    EXPECT_EQ(ReportAt(w, 2, 1),
              city + " Includes 1 Fighter, 1 Armour, and 3 Infantrys. Location land");
    g.Rules.UnitTypes[test::kFighter].Order = 100;
    EXPECT_EQ(ReportAt(w, 2, 1), city + " Includes 1 Armour, and 3 Infantrys. Location land")
        << "a type of Order 100 is never listed";
}

TEST(CellReport, SameTypeOnTopIsOtherAndPlural) {
    ReportWorld w({"#a#"});
    w.Named(2, 1, "Alpha");
    // Alpha, already on the cell, stays the top unit and is left out of the count, so two armours
    // give "1 other". The type takes its plural even for one, unlike "1 Armour" under a city.
    w.game.Units.UnitName[w.world.AddUnit(test::kArmour, 1, 2, 1)] = "Beta";
    EXPECT_EQ(ReportAt(w, 2, 1),
              "Your Armour Alpha at 2, 1. Idle. 2 moves remaining. Includes 1 other Armours. "
              "Location land");
}

TEST(CellReport, EnemyNextToOwnTopUnitPlaysNearCueElseRadar) {
    ReportWorld w({"a##A"});
    auto& g = w.game;
    const int16_t own = w.Named(1, 1, "Alpha");
    const int16_t enemy = w.world.UnitAt(4, 1);
    g.Units.Status[own] |= RadarFitted;
    // The enemy stands at column 4 and the own unit at column 1, a distance of 3, so this range
    // just reaches it.
    g.Rules.UnitTypes[test::kArmour].RadarRange = 3;
    ReportAt(w, 1, 1);
    EXPECT_FALSE(w.Played("radar.wav")) << "the armour is not visible on radar";
    g.Rules.UnitTypes[test::kArmour].VisibleOnRadar = -1;
    ReportAt(w, 1, 1);
    EXPECT_TRUE(w.Played("radar.wav"));
    EXPECT_FALSE(w.Played("near.wav"));
    // A move made by hand has to change three things together: the unit's position, the top unit
    // of the cell it leaves and that of the cell it enters. Otherwise map and unit would disagree.
    g.Units.SetPosition(enemy, {2, 1});
    g.Map.At(4, 1).TopUnit = 0;
    g.Map.At(2, 1).TopUnit = enemy;
    ReportAt(w, 1, 1);
    EXPECT_TRUE(w.Played("near.wav"));
    EXPECT_FALSE(w.Played("radar.wav")) << "the near cue ends the cues";
}

TEST(CellReport, PathsPointingAtTheCellAreTold) {
    ReportWorld w({"i#a"});
    const int16_t inf = w.Named(1, 1, "Alpha");
    const int16_t armour = w.Named(3, 1, "Beta");
    w.game.Units.Status[inf] |= PathSet;
    w.game.Units.Destination[inf] = {2, 1};
    EXPECT_EQ(ReportAt(w, 2, 1),
              "Your Infantry Alpha at 1, 1 has path set to this location. land at 2, 1.");
    // Assigned rather than added with |=, so PathSet is dropped and only the following is told.
    w.game.Units.Status[inf] = Following;
    w.game.Units.FollowedUnit[inf] = armour;
    EXPECT_EQ(PathsPointingHereText(w.game, armour),
              " Your Infantry Alpha at 1, 1 is following this unit.");
}

TEST(CellReport, PlacementPhaseBringsTheCursorBackIntoTheZone) {
    ReportWorld w({"#####", "#####", "#####"});
    auto& g = w.game;
    g.GameWide.PlacementPhase = -1;
    // Rows count upwards, so the top left corner has the larger row number: the zone covers
    // columns 1 to 2 and rows 2 to 3, and column 5 lies outside it.
    g.Players[1].PlacementZoneTopLeft = {1, 3};
    g.Players[1].PlacementZoneBottomRight = {2, 2};
    EXPECT_EQ(ReportAt(w, 5, 1), "land at 2, 2.") << "(1.5, 2.5) rounds to even: (2, 2)";
    EXPECT_TRUE(w.Played("boop2.wav"));
    EXPECT_EQ(g.MapCursor, (CellCoord{2, 2}));
}

TEST(CellReport, MinesAreToldAndTheBuilderSpeaksThemFirst) {
    ReportWorld w({"###"});
    auto& g = w.game;
    g.Map.At(2, 1).MineFields = 1;
    EXPECT_EQ(ReportAt(w, 2, 1), "land at 2, 1. contains your mine field");
    g.Map.At(2, 1).MineFields = 31;
    EXPECT_EQ(ReportAt(w, 2, 1), "land at 2, 1.") << "a universal mine is not the player's own";
    g.MapBuilderMode = -1;
    ReportAt(w, 2, 1);
    // The builder hears the mine as a text of its own ahead of the cell report, hence the look at
    // the front of what was heard.
    EXPECT_EQ(w.Heard().front(), "Universal mine found here");
}

// The map builder with Player 1 chosen looks at Player 2's city: every unit counts as seen,
// so the units in the city are listed; and a mine laid for Player 2, chosen now, is said
// as his, not as the builder's own.
TEST(CellReport, TheBuilderSeesEveryUnitAndWhoseMineIsLaid) {
    ReportWorld w({"#2#"});
    auto& g = w.game;
    g.Units.UnitName[1] = "Bram City";
    for (int i = 0; i < 2; ++i)
        w.world.AddUnit(test::kInfantry, 2, 2, 1);
    g.MapBuilderMode = -1;
    g.Reports.SeeAllUnits = -1;
    EXPECT_EQ(ReportAt(w, 2, 1),
              "Player 2's Bram City at 2, 1. building nothing. Idle. Includes 2 Infantrys. "
              "Location land");
    g.Map.At(2, 1).MineFields = 2;
    // The mine now belongs to the local player, the case where a report outside the builder would
    // say "contains your mine field".
    g.LocalPlayer = 2;
    ReportAt(w, 2, 1);
    EXPECT_EQ(w.Heard().front(), "Mine planted here by Player 2");
    EXPECT_EQ(w.Last().find("your mine field"), std::string::npos) << w.Last();
}

TEST(CellReport, VisibleThingPrefersOwnUnitThenSightingThenLocation) {
    ReportWorld w({"i#A"});
    auto& g = w.game;
    w.Named(1, 1, "Alpha");
    const int16_t enemy = w.Named(3, 1, "Bravo");
    EXPECT_EQ(VisibleThingAtText(g, 1, 1, 1), "Your Infantry Alpha");
    // The two blanks are expected: "Location " is followed by a terrain name that brings its own
    // leading blank.
    EXPECT_EQ(VisibleThingAtText(g, 1, 3, 1), "Location  land");
    g.Units.SetLastSeen(enemy, 1, {3, 1});
    EXPECT_EQ(VisibleThingAtText(g, 1, 3, 1), "Player 2's Armour Bravo");
    // The map is 3 columns by 1 row, so (9, 9) lies outside it and must give an empty text.
    EXPECT_EQ(VisibleThingAtText(g, 1, 9, 9), "");
}

} // namespace
} // namespace vellumar
