// The step routines of orders with a goal: planning, arrival, following, exploring.
#include <gtest/gtest.h>

#include "movement/path_following.h"
#include "movement/path_pool.h"
#include "tick_fixture.h"

namespace vellumar {
namespace {

using test::kCity;
using test::kDestroyer;
using test::kFighter;
using test::kInfantry;
using test::TickTest;

using PathFollowingTest = TickTest;

// The unit already stands on its goal. x and y start at 0, so reading (1, 1) back proves that the
// planner wrote the own cell and did not merely leave the parameters alone. The result is
// kStepChosen, not kNoStep.
TEST_F(PathFollowingTest, PlanningOnTheDestinationGivesTheOwnCell) {
    Build({"i###"});
    game().Units.Destination[1] = {1, 1};
    int16_t x = 0, y = 0;
    EXPECT_EQ(PlanUnitPath(game(), 1, x, y, -1), kStepChosen);
    EXPECT_EQ((CellCoord{x, y}), (CellCoord{1, 1}));
}

TEST_F(PathFollowingTest, PathIsPlannedOnceAndFollowedCellByCell) {
    Build({"i####"});
    auto& units = game().Units;
    units.Destination[1] = {5, 1};
    units.Status[1] |= PathSet;
    for (int16_t x = 2; x <= 5; ++x) {
        int16_t nx = 0, ny = 0;
        ASSERT_EQ(NextStepToDestination(game(), 1, nx, ny, -1), kStepChosen);
        EXPECT_EQ((CellCoord{nx, ny}), (CellCoord{x, 1}));
        // NextStepToDestination only names the next cell. The test has to move the unit there
        // itself, or the next call would start from the old cell.
        units.SetPosition(1, {nx, ny});
    }
    // One more call with the unit standing on (5, 1). Arrival still counts as kStepChosen, and
    // after it the report has been spoken and no standing-order bit is left.
    int16_t nx = 0, ny = 0;
    EXPECT_EQ(NextStepToDestination(game(), 1, nx, ny, -1), kStepChosen);
    EXPECT_TRUE(services().WasSaid("***Unit 1 has reached its destination."));
    EXPECT_EQ(units.Status[1] & StandingOrderMask, 0);
}

// The counterpart of an ordinary arrival: with Patrolling in place of PathSet, reaching the
// destination is silent and the order survives.
TEST_F(PathFollowingTest, PatrolOnItsDestinationIsAnnouncedNothingAndKeepsItsOrder) {
    Build({"i###"});
    auto& units = game().Units;
    units.Destination[1] = {1, 1};
    units.Status[1] |= Patrolling;
    int16_t nx = 0, ny = 0;
    EXPECT_EQ(NextStepToDestination(game(), 1, nx, ny, -1), kStepChosen);
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(HasStatus(units.Status[1], Patrolling));
}

TEST_F(PathFollowingTest, RoamingAircraftLandingInAFuellingCityRoamsOnWithItsMovesSpent) {
    Build({"1##"});
    const int16_t fighter = AddNamed(kFighter, 1, 1, 1);
    auto& units = game().Units;
    // The goal is the city cell the fighter is in, so the very first call is an arrival. PathSet
    // then gives way to Roaming while RoamingAircraft stays, the destination is cleared, and no
    // moves remain for this period.
    units.Destination[fighter] = {1, 1};
    units.Status[fighter] |= PathSet | RoamingAircraft;
    int16_t nx = 0, ny = 0;
    EXPECT_EQ(NextStepToDestination(game(), fighter, nx, ny, 0), kStepChosen);
    EXPECT_TRUE(HasStatus(units.Status[fighter], Roaming | RoamingAircraft));
    EXPECT_FALSE(HasStatus(units.Status[fighter], PathSet));
    EXPECT_EQ(units.Destination[fighter].x, 0);
    EXPECT_EQ(UnitMovesLeft(game(), fighter), 0);
}

// Moves is a rule of the unit type, so setting it to 0 stops every infantry unit. The goal must go
// together with the PathSet bit.
TEST_F(PathFollowingTest, UnitThatCannotMoveLosesItsGoalAndOrders) {
    Build({"i###"});
    game().Rules.UnitTypes[kInfantry].Moves = 0;
    game().Units.Destination[1] = {3, 1};
    game().Units.Status[1] |= PathSet;
    int16_t nx = 0, ny = 0;
    EXPECT_EQ(NextStepToDestination(game(), 1, nx, ny, -1), kNoStep);
    EXPECT_EQ(game().Units.Destination[1], (CellCoord{}));
    EXPECT_FALSE(HasStatus(game().Units.Status[1], PathSet));
}

// Water at x = 3 cuts the strip, so infantry has no way to (4, 1). Besides returning kNoStep, the
// call must raise AwakeHold.
TEST_F(PathFollowingTest, UnreachableGoalWakesTheUnit) {
    Build({"i#.#"});
    game().Units.Destination[1] = {4, 1};
    game().Units.Status[1] |= PathSet;
    int16_t nx = 0, ny = 0;
    EXPECT_EQ(NextStepToDestination(game(), 1, nx, ny, -1), kNoStep);
    EXPECT_TRUE(HasStatus(game().Units.Status[1], AwakeHold));
}

TEST_F(PathFollowingTest, FollowerAimsAtTheCellBesideItsLeaderOnItsOwnSide) {
    struct Case {
        const char* what;
        CellCoord follower;
        CellCoord step;
    };
    // The leader stands at (5, 4) and y grows to the north. The goal is the cell next to the
    // leader on the follower's side: from (5, 1) that is (5, 3), so the first step is (5, 2). A
    // follower already at (4, 4) is on its goal and gets its own cell back.
    const Case cases[] = {
        {"due west", {2, 4}, {3, 4}},  // goal (4, 4)
        {"due south", {5, 1}, {5, 2}}, // goal (5, 3)
        {"due north", {5, 7}, {5, 6}}, // goal (5, 5)
        {"already beside", {4, 4}, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build({"#######", "#######", "#######", "#######", "#######", "#######", "#######"});
        const int16_t leader = AddNamed(kInfantry, 1, 5, 4);
        const int16_t follower = AddNamed(kInfantry, 1, c.follower.x, c.follower.y);
        game().Units.FollowedUnit[follower] = leader;
        game().Units.Status[follower] |= Following | PathSet;
        int16_t x = 0, y = 0;
        EXPECT_EQ(FollowStep(game(), follower, x, y), kStepChosen);
        EXPECT_EQ((CellCoord{x, y}), c.step);
        EXPECT_TRUE(HasStatus(game().Units.Status[follower], PathSet));
        // The goal beside the leader does not stay in Destination. An empty destination together
        // with PathSet is therefore normal for a follower.
        EXPECT_EQ(game().Units.Destination[follower], (CellCoord{}));
    }
}

TEST_F(PathFollowingTest, FollowerOfAnotherPlayersUnitGetsNoStep) {
    Build({"i#I"});
    game().Units.FollowedUnit[1] = 2;
    game().Units.Destination[1] = {2, 1};
    int16_t x = 0, y = 0;
    EXPECT_EQ(FollowStep(game(), 1, x, y), kNoStep);
    // The refusal must not touch a destination the unit already had.
    EXPECT_EQ(game().Units.Destination[1], (CellCoord{2, 1}));
}

TEST_F(PathFollowingTest, ExploringFindsNothingOnAChartedMapAndShipInPortWithoutWater) {
    Build({"i####", "#####"});
    int16_t x = 0, y = 0;
    EXPECT_EQ(ExploreStep(game(), 1, 1, x, y, 0), kNothingToExplore);

    Build({"###", "#1#", "###"});
    const int16_t ship = AddNamed(kDestroyer, 1, 2, 2);
    // Unchart all nine cells, so that the answer cannot be kNothingToExplore. There is now
    // something to find, but the destroyer's city is ringed by land, which gives the other result,
    // kNoStep.
    for (int16_t i = 1; i <= 3; ++i)
        for (int16_t j = 1; j <= 3; ++j)
            game().Map.At(i, j).Charted[1] = 0;
    EXPECT_EQ(ExploreStep(game(), 1, ship, x, y, 0), kNoStep);
}

// Cells 8 to 10 are uncharted and the unit stands at 1, so the nearest edge is (8, 1). The call
// returns the first step, (2, 1), and also leaves the goal and PathSet on the unit for later
// steps.
TEST_F(PathFollowingTest, SpiralSearchSetsAPathToTheNearestUnchartedEdge) {
    Build({"i#########"});
    for (int16_t x = 8; x <= 10; ++x)
        game().Map.At(x, 1).Charted[1] = 0;
    int16_t x = 0, y = 0;
    EXPECT_EQ(ExploreStep(game(), 1, 1, x, y, 0), kStepChosen);
    EXPECT_EQ((CellCoord{x, y}), (CellCoord{2, 1}));
    EXPECT_EQ(game().Units.Destination[1], (CellCoord{8, 1}));
    EXPECT_TRUE(HasStatus(game().Units.Status[1], PathSet));
}

} // namespace
} // namespace vellumar
