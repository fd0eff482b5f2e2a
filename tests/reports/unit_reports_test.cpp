/*
 * Pins, word for word, the texts that describe a unit: its orders, production, damage, moves,
 * holder and distance from an anchor or destination. Each test starts from a fresh four by two
 * world, changes the game's fields directly and compares the result. Some functions return their
 * text, while the Speak functions are judged by what the world heard, so that record is cleared
 * where earlier speech would mix in. Odd blanks and plurals in the expected strings are part of
 * the comparison.
 */
#include <gtest/gtest.h>

#include "movement/status_flags.h"
#include "reports/report_world.h"
#include "reports/unit_reports.h"

namespace vellumar {
namespace {

using test::ReportWorld;

struct UnitReports : ::testing::Test {
    // The first string is the northern row, y = 2, and x counts from 1: '1' is the city at 2, 2,
    // 'a' the armour at 3, 2, 'i' the infantry at 1, 1 and 't' the transport at 4, 1.
    ReportWorld w{{"#1a.", "i##t"}};
    // Members are initialised in the order of declaration, so w must stay above g and the units
    // named through it.
    Game& g = w.game;
    int16_t city = w.Named(2, 2, "Lyon");
    int16_t armour = w.Named(3, 2, "Alpha");
    int16_t inf = w.Named(1, 1, "Beta");
    int16_t ship = w.Named(4, 1, "Gamma");
    std::string Status(int16_t unit, bool shortForm = false) {
        return UnitStatusText(g, unit, shortForm);
    }
};

TEST_F(UnitReports, StandingOrders) {
    struct Case {
        const char* name;
        int32_t status;
        std::string expected;
    };
    g.Units.Destination[armour] = {2, 1};
    g.Units.PatrolEnd[armour] = {3, 1};
    g.Units.FlightPathTarget[armour] = {2, 1};
    // Read against the current time, not as a length: at time 5 the timed sentry has 8 - 5 = 3
    // moves left.
    g.Units.OrderTime[armour] = 8;
    // Some cases set competing flags to fix which one is spoken: the random order hides Roaming,
    // and south is named although north is set as well. DirectPath drops the coordinates.
    const Case cases[] = {
        {"none", 0, "Idle."},
        {"random", RandomMoveOrder | Roaming, "Moving randomly."},
        {"roaming", Roaming, "Roaming."},
        {"sentry", OnSentry, "on sentry."},
        {"timed sentry", OnSentry | TimedSentry, "on sentry for the next 3moves."},
        {"path", PathSet, "Path set to Location land, 2, 1 ."},
        {"direct path", PathSet | DirectPath, "Path set to Location land ."},
        {"flight path", FlightPathSet, "Flight Path set to Location land2, 1."},
        {"patrol", Patrolling, "On patrol between 2, 1 and 3, 1."},
        {"north east", HeadingNorth | HeadingEast, "Moving NorthEast."},
        {"south wins", HeadingNorth | HeadingSouth | HeadingWest, "Moving SouthWest."},
    };
    for (const Case& c : cases) {
        g.Units.Status[armour] = c.status;
        EXPECT_EQ(Status(armour), c.expected) << c.name;
    }
}

TEST_F(UnitReports, ProductionOfCities) {
    EXPECT_EQ(Status(city), "building nothing. Idle.");
    g.Units.Production[city] = test::kArmour;
    g.Units.ProductionProgress[city] = 2;
    EXPECT_EQ(Status(city), "Will produce a Armour in 3 moves.");
    // Together the two flags lengthen the wait from 3 moves to 4, with the progress unchanged at
    // 2.
    g.Units.Status[city] |= FirstBuildPending | ProduceWithRadar;
    EXPECT_EQ(Status(city), "Will produce a Armour with radar in 4 moves.");
    // Negative production codes choose works on the terrain instead of a unit type. The progress
    // of 2 and both build flags still stand from above, yet no radar is named.
    const std::pair<int32_t, std::string> works[] = {
        {-1, "Will build the land in 18 moves."},
        {-2, "Will create the waterway in 18 moves."},
        {-3, "Will lay the mine field in 18 moves."},
        {-4, "Will remove the mine field in 8 moves."},
    };
    for (const auto& [code, text] : works) {
        g.Units.Production[city] = code;
        EXPECT_EQ(Status(city), text);
    }
    g.Units.Production[city] = 0;
    g.Units.Status[city] = OnSentry;
    EXPECT_EQ(Status(city), "building nothing. Auto Sentry is on. Idle.")
        << "an installation's sentry is not an order";
    EXPECT_EQ(Status(city, true), "building nothing. Idle.");
}

TEST_F(UnitReports, DetailsOfTheFullForm) {
    g.Units.Hits[armour] = 7;
    EXPECT_EQ(Status(armour), "Hits remaining 7. Idle.");
    EXPECT_EQ(Status(armour, true), "Idle.");
    // A taken city keeps the hits of its capture (0); it is not damaged.
    g.Units.Hits[city] = 0;
    EXPECT_EQ(Status(city).find("Hits remaining"), std::string::npos) << Status(city);
    const int16_t fighter = w.world.AddUnit(test::kFighter, 1, 3, 1);
    EXPECT_EQ(Status(fighter), "Fuel remaining 20. Idle.");
    g.Players[2].IsComputer = -1;
    g.UnitsOnMap.DebugSwitch = -1;
    const int16_t enemy = w.world.AddUnit(test::kArmour, 2, 2, 1);
    g.Units.Mission[enemy] = 22;
    // On its own this flag reads "Roaming.", as in StandingOrders; its absence from the expected
    // text shows that the standing order is not reached.
    g.Units.Status[enemy] = Roaming;
    EXPECT_EQ(Status(enemy), "Created") << "the debug piece ends the sentence";
}

TEST_F(UnitReports, UnitSentenceWithMovesBombardsRadarAndNote) {
    EXPECT_EQ(UnitPlacementAndMovesText(g, armour),
              "Your Armour Alpha at 3, 2. Idle. 2 moves remaining.");
    g.Units.MovesUsed[armour] = 2;
    g.Units.Status[armour] |= RadarFitted;
    g.Units.UnitNote[armour] = "scout";
    EXPECT_EQ(UnitPlacementAndMovesText(g, armour),
              "Your Armour Alpha with radar at 3, 2. Idle. No moves remaining. Note: scout.");
    // With this value in the type's rules the words "with radar" go, although the unit still has
    // RadarFitted set.
    g.Rules.UnitTypes[test::kArmour].HasRadar = 2;
    EXPECT_EQ(UnitPlacementAndMovesText(g, armour),
              "Your Armour Alpha at 3, 2. Idle. No moves remaining. Note: scout.");
    const int16_t bb = w.world.AddUnit(test::kBattleship, 1, 4, 2);
    g.Units.UnitName[bb] = "Iowa";
    EXPECT_EQ(UnitPlacementAndMovesText(g, bb),
              "Your Battleship Iowa at 4, 2. Idle. 2 moves remaining. 2 bombards remaining.");
    EXPECT_EQ(UnitPlacementAndMovesText(g, city), "Your City Lyon at 2, 2. building nothing. Idle.")
        << "no moves for a city";
    g.MapBuilderMode = -1;
    g.Units.Mission[armour] = 5;
    // In map builder mode OrderTime holds a unit type, here the city named in the text, where
    // StandingOrders uses it as a time. The placement text takes the place of the moves.
    g.Units.OrderTime[armour] = test::kCity;
    EXPECT_EQ(UnitPlacementAndMovesText(g, armour),
              "Your Armour Alpha at 3, 2. Idle. Place in City anywhere in map Note: scout.");
}

TEST_F(UnitReports, CurrentUnitWithinItsHolder) {
    g.MapCursor = {4, 1};
    g.SelectedUnit = 0;
    SpeakCurrentUnit(g);
    EXPECT_TRUE(w.Heard().empty());
    const int16_t rider = w.world.AddUnit(test::kInfantry, 1, 4, 1);
    g.Units.UnitName[rider] = "Delta";
    g.Units.Carrier[rider] = ship;
    g.SelectedUnit = rider;
    SpeakCurrentUnit(g);
    EXPECT_EQ(w.Last(), "Your Infantry Delta at 4, 1. Idle. 1 moves remaining. within Your "
                        "Transport Gamma Location water");
    w.Clear();
    // With no carrier set, the holder has to be found by position: the city on the rider's new
    // cell.
    g.Units.Carrier[rider] = 0;
    g.Units.SetPosition(rider, {2, 2});
    g.MapCursor = {2, 2};
    SpeakCurrentUnit(g);
    EXPECT_EQ(w.Last(), "Your Infantry Delta at 2, 2. Idle. 1 moves remaining. within Your City "
                        "Lyon Location land");
    EXPECT_EQ(g.Tick.LastFocusUnit, rider);
}

TEST_F(UnitReports, QuickStatusCommands) {
    g.SelectedUnit = armour;
    g.MapCursor = {3, 2};
    const std::pair<int16_t, std::vector<std::string>> cases[] = {
        {kStatusCoordinates, {"Coordinates 3 2"}},   {kStatusMoves, {"Moves left 2"}},
        {kStatusOrders, {"Idle. in Location land"}}, {kStatusHits, {"Undamaged."}},
        {kStatusContents, {"Not within anything."}}, // alone on its cell, holding nothing
    };
    for (const auto& [command, texts] : cases) {
        w.Clear();
        SpeakUnitStatus(g, command);
        EXPECT_EQ(w.Heard(), texts) << command;
    }
    g.Units.Hits[armour] = 5;
    w.Clear();
    SpeakUnitStatus(g, kStatusHits);
    EXPECT_EQ(w.Last(), "5 of 20 hits remaining");
    // Shares the armour's cell with no carrier set, so that kStatusContents has something to name.
    // Its fuel adds a second text to kStatusMoves.
    const int16_t fighter = w.world.AddUnit(test::kFighter, 1, 3, 2);
    g.SelectedUnit = fighter;
    w.Clear();
    SpeakUnitStatus(g, kStatusMoves);
    EXPECT_EQ(w.Heard(), (std::vector<std::string>{"Moves left 8", ", Fuel 20"}));
    w.Clear();
    SpeakUnitStatus(g, kStatusContents);
    EXPECT_EQ(w.Heard(), (std::vector<std::string>{"Within Your Armour Alpha"}));
    g.SelectedUnit = 0;
    g.MapCursor = {1, 2};
    w.Clear();
    SpeakUnitStatus(g, kStatusHits);
    EXPECT_TRUE(w.Heard().empty()) << "an empty cell only bumps";
    EXPECT_TRUE(w.Played("boop2.wav"));
}

TEST_F(UnitReports, AnchorDistance) {
    g.MapCursor = {3, 2};
    SpeakAnchorDistance(g, {}, 0);
    EXPECT_EQ(w.Last(), "Anchor not set");
    SpeakAnchorDistance(g, {3, 2}, armour);
    EXPECT_EQ(w.Last(), "No distance away.");
    w.Clear();
    // Directions run from the anchor to the cursor: 3 - 1 = 2 east and 2 - 1 = 1 north. The route
    // also takes 2 steps, for example over 2, 1 and then diagonally.
    SpeakAnchorDistance(g, {1, 1}, inf);
    EXPECT_EQ(w.Heard(), (std::vector<std::string>{
                             "The straight line distance  is 2 away, and this unit is 1 to the "
                             "north and 2 to the east of the anchor.",
                             "The travel distance is 2"}));
    w.Clear();
    g.MapCursor = {4, 2};
    // The infantry stands at 1, 1, so it is the cursor that is measured, not the unit's own place.
    // Both cells are water, which leaves infantry no route, and the x offset of 0 gets no words.
    SpeakAnchorDistance(g, {4, 1}, inf);
    EXPECT_EQ(w.Heard(), (std::vector<std::string>{
                             "The straight line distance  is 1 away, and this unit is 1 to the "
                             "north of the anchor.",
                             "There is no actual route for this unit"}));
}

TEST_F(UnitReports, DistanceToDestinationNeedsAStoredPath) {
    EXPECT_EQ(DistanceToDestinationText(g, armour), "");
    g.Movement.PathPool.resize(2);
    g.Movement.PathPool[1].StepsLeft = 4;
    g.Movement.PathPoolSize = 1;
    g.Units.PathSlot[armour] = 1;
    EXPECT_EQ(DistanceToDestinationText(g, armour), " Distance to destination4");
    // The vector ends at index 1, so a slot has to be checked against PathPoolSize before it is
    // used as an index.
    g.Units.PathSlot[armour] = 2;
    EXPECT_EQ(DistanceToDestinationText(g, armour), "") << "beyond the pool";
}

} // namespace
} // namespace vellumar
