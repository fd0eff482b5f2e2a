// The computer unit driver: capture assignment, the pass, and whole periods from a seed.
#include <gtest/gtest.h>

#include "ai/city_production_counts.h"
#include "ai/computer_turns.h"
#include "ai/missions.h"
#include "ai/regional_picture.h"
#include "combat/computer_period.h"
#include "support/ascii_map.h"
#include "world/regions.h"

namespace vellumar {
namespace {

using test::TestWorld;

// Makes player 1 a computer player, then numbers the areas for players 0 to PlayerCount before it
// builds the area tables, the production counts and the plan. Rules and sightings that a test
// wants planned for go in before this call.
void Prepare(Game& game) {
    game.Players[1].IsComputer = -1;
    game.GameWide.HasComputerPlayers = -1;
    for (int16_t p = 0; p <= game.PlayerCount; ++p)
        NumberMapAreas(game, p);
    for (int16_t p = 1; p <= game.PlayerCount; ++p)
        BuildPlayerAreaTable(game, p);
    CountCityProduction(game);
    PlanComputerTactics(game);
}

// Prepare makes only player 1 a computer player and the map has just cities, so a single call has
// nothing to move and must still finish the pass.
TEST(UnitDriver, CitiesOnlyEndsThePassAtOnce) {
    TestWorld world({"#1##2#"});
    Game& game = world.game;
    Prepare(game);
    MoveComputerUnits(game);
    EXPECT_NE(game.Movement.ComputerPassDone, 0);
    EXPECT_EQ(game.Movement.ComputerWaitsForHuman, 1);
}

// A call made while the driver runs (its waits pump events) changes nothing.
TEST(UnitDriver, NestedCallDoesNothing) {
    TestWorld world({"#1##i#"});
    Game& game = world.game;
    Prepare(game);
    game.Computer.DriverRunning = -1;
    // A marker value: the nested call has to return before it touches MoveOrigin, so (3, 1) must
    // still be there afterwards.
    game.Movement.MoveOrigin = {3, 1};
    MoveComputerUnits(game);
    EXPECT_EQ(game.Movement.ComputerPassDone, 0);
    EXPECT_EQ(game.Movement.MoveOrigin, (CellCoord{3, 1}));
    // The same world now completes its pass, so the flag alone held the first call back. The
    // driver has to leave it at 0, or a later call would do nothing.
    game.Computer.DriverRunning = 0;
    MoveComputerUnits(game);
    EXPECT_NE(game.Movement.ComputerPassDone, 0);
    EXPECT_EQ(game.Computer.DriverRunning, 0);
}

TEST(UnitDriver, NearerFreeCityTakesTheUnitAndUnseenCitiesAreIgnored) {
    TestWorld world({
        "#0#####0###0",
        "############",
    });
    Game& game = world.game;
    // Cities 1 (2,1), 2 (8,1), 3 (12,1); the unit at (10,2): 8 from city 1, 2 from city 2.
    const int16_t inf = world.AddUnit(test::kInfantry, 1, 10, 2);
    // City 3 in column 12 is as near to column 10 as city 2, 2 cells each, but gets no sighting
    // here, so the plan may settle only on city 2.
    for (int16_t c : {1, 2})
        game.Units.SetLastSeen(c, 1, game.Units.Position[c]);
    Prepare(game);
    game.Units.MovesUsed[inf] = 1; // no moves: the driver only plans
    MoveComputerUnits(game);
    EXPECT_EQ(game.Computer.Work.CaptureCity[inf], 2);
    EXPECT_EQ(game.Computer.Work.CaptureDistance[inf], 2);
}

TEST(UnitDriver, LandUnitMarchesOnAFreeCityAndTakesIt) {
    TestWorld world({
        "##########",
        "#0########",
        "##########",
    });
    Game& game = world.game;
    const int16_t inf = world.AddUnit(test::kInfantry, 1, 5, 2);
    game.Units.SetLastSeen(1, 1, game.Units.Position[1]);
    game.Rules.Attacks.Set(test::kInfantry, test::kCity, 0x1 | 0x100); // attack close
    Prepare(game);
    // The city is 3 cells away, from (5, 2) to (2, 2). Six periods leave slack, and the loop stops
    // as soon as the owner changes.
    for (int period = 0; period < 6 && game.Units.Owner[1] != 1; ++period) {
        // The test starts each period by hand: without moves given back the driver would only
        // plan, and ComputerPassDone is still set from the pass before.
        for (int16_t u = 1; u <= game.Units.UnitCount; ++u)
            game.Units.MovesUsed[u] = 0;
        game.Period.Computer.ComputerPlanStale = -1;
        game.Movement.ComputerPassDone = 0;
        MoveComputerUnits(game);
    }
    EXPECT_EQ(game.Units.Owner[1], 1);
    EXPECT_NE(game.Units.Position[inf], (CellCoord{5, 2}));
}

// The same seed and map give the same moves.
std::vector<CellCoord> PlayFromSeed(uint32_t seed) {
    TestWorld world(
        {
            "..............",
            ".####.....###.",
            ".#1#i.....#0#.",
            ".####.....###.",
            "..............",
        },
        test::DefaultLegend(), seed);
    Game& game = world.game;
    game.Rules.UnitTypes[test::kTransport].ComputerAI = 6;
    world.AddUnit(test::kTransport, 1, 6, 3);
    world.AddUnit(test::kDestroyer, 1, 7, 5);
    world.AddUnit(test::kFighter, 1, 3, 3);
    Prepare(game);
    std::vector<CellCoord> trail;
    for (int period = 0; period < 4; ++period) {
        game.TurnNumber = static_cast<int16_t>(period + 1);
        for (int16_t u = 1; u <= game.Units.UnitCount; ++u)
            game.Units.MovesUsed[u] = 0;
        BuildPlayerAreaTable(game, 1);
        PlanComputerTactics(game);
        game.Period.Computer.ComputerPlanStale = -1;
        game.Movement.ComputerPassDone = 0;
        MoveComputerUnits(game);
        EXPECT_NE(game.Movement.ComputerPassDone, 0);
        // Cities are in the unit table too, so a period starts out with 6 entries: 2 cities, the
        // infantry and the 3 units added above.
        for (int16_t u = 1; u <= game.Units.UnitCount; ++u)
            trail.push_back(game.Units.Position[u]);
    }
    return trail;
}

// Compares two runs with each other, not with a recorded trail: a rule change that moves units
// differently still passes, while a dependence on anything besides seed and map can fail.
TEST(UnitDriver, DeterministicFromTheSeed) {
    EXPECT_EQ(PlayFromSeed(7), PlayFromSeed(7));
}

} // namespace
} // namespace vellumar

namespace vellumar {
namespace {

// Two computer players on a small map for several periods, through the computer players'
// period with the class tactics' planning calls: nothing breaks and cities change hands.
TEST(UnitDriver, TwoComputerPlayersPlaySeveralPeriods) {
    // Player 1, the human, sits alone on an island; players 2 and 3 play by computer.
    const std::map<char, test::LegendEntry> legend = {{'i', {test::kInfantry, 2}},
                                                      {'I', {test::kInfantry, 3}}};
    // The bottom line is y = 1, so the free cities are at (9, 4), (6, 3), (11, 3) and (8, 1), on
    // the land mass that players 2 and 3 share.
    TestWorld world(
        {
            "1..............",
            "...............",
            "###############",
            "#2#i####0####I#",
            "#####0####0##3#",
            "#i#############",
            "#######0#####I#",
        },
        legend, 11);
    Game& game = world.game;
    game.Players[2].IsComputer = game.Players[3].IsComputer = -1;
    game.GameWide.HasComputerPlayers = -1;
    for (int16_t a : {test::kInfantry, test::kArmour})
        for (int16_t b = 1; b <= test::kTestTypeCount; ++b)
            game.Rules.Attacks.Set(a, b, 0x1 | 0x100);
    for (int16_t p = 0; p <= game.PlayerCount; ++p)
        NumberMapAreas(game, p);
    // Has to be a reference: a copy would leave the game's own hooks unset.
    auto& h = game.Period.Computer.HandOvers;
    h.ComputerMoveAircraft = RunClassTactic;
    h.ComputerMoveShip = RunClassTactic;
    h.ComputerMoveLandUnit = RunClassTactic;
    h.ComputerMoveTransport = RunClassTactic;
    // Acts only on unit 0, where it plans; a call for a real unit does nothing.
    h.ComputerMoveGenericUnit = [](Game& g, int16_t unit) {
        if (unit == 0) PlanComputerTactics(g);
    };
    std::vector<int16_t> owners(game.Units.CityCount + 1);
    for (int16_t c = 1; c <= game.Units.CityCount; ++c)
        owners[c] = game.Units.Owner[c];
    for (int16_t period = 1; period <= 12; ++period) {
        game.TurnNumber = period;
        RunComputerTurns(game);
        ASSERT_NE(game.Movement.ComputerPassDone, 0) << period;
    }
    int changed = 0;
    // Compares the start with the end only: a city lost and retaken by its first owner adds 0.
    for (int16_t c = 1; c <= game.Units.CityCount; ++c)
        changed += game.Units.Owner[c] != owners[c];
    EXPECT_GT(changed, 0);
}

} // namespace
} // namespace vellumar
