// Each standing order given as the player gives it and carried out by the movement tick on
// a small map: where the unit ends up, what was said, and what was asked.
#include <gtest/gtest.h>

#include "movement/order_commands.h"
#include "movement/path_orders.h"
#include "movement/path_pool.h"
#include "tick_fixture.h"

namespace vellumar {
namespace {

using test::kArmour;
using test::kDestroyer;
using test::kFighter;
using test::kInfantry;
using test::TickTest;

using StandingOrderTest = TickTest;

TEST_F(StandingOrderTest, PathOfFiveCellsIsWalkedInOneTickThenTheNextUnitIsAnnounced) {
    // The first string is the northern row, y = 2, so the walker starts at (1, 2) and the idle
    // tank at (1, 1).
    Build({"i######", "a######"});
    game().Rules.UnitTypes[kInfantry].Moves = 5;
    // Moves was changed after the world was built, so the actions per turn have to be worked out
    // again before any unit moves.
    SetActionsPerTurn(game());
    const int16_t walker = world->UnitAt(1, 2), idle = world->UnitAt(1, 1);

    // The order functions answer -1 when the order is accepted and 0 when it is refused.
    ASSERT_EQ(SetUnitPath(game(), walker, 6, 2), -1);
    EXPECT_TRUE(services().WasSaid("***Path set for Unit 1"));
    EXPECT_EQ(game().SelectedUnit, walker);

    MovementTick(game());
    EXPECT_EQ(Where(walker), (CellCoord{6, 2}));
    // Five moves cover exactly the five cells from x = 1 to x = 6, so the walker is spent on
    // arrival and cannot keep the focus.
    EXPECT_EQ(UnitMovesLeft(game(), walker), 0);
    EXPECT_TRUE(SaidContaining("Unit 1 has reached its destination at "));
    EXPECT_EQ(game().Units.Status[walker] & StandingOrderMask, 0);
    // The same tick hands the focus on to the idle unit and speaks its report.
    EXPECT_EQ(game().SelectedUnit, idle);
    EXPECT_EQ(Said().back(), "Unit 2 at 1, 1");
    // The idle tank still waits for a command, so the player's turn must not count as finished.
    EXPECT_EQ(game().Combat.TurnFinishedFlags[1], 0);
}

// Six moves for a path of five cells leave one over. The unit is then itself the one to ask about,
// and AnnounceFullUnit makes its report include the order state, the moves left and the terrain.
TEST_F(StandingOrderTest, UnitWithMovesLeftAfterItsPathGetsTheFocusWithItsFullReport) {
    Build({"i######"});
    game().Rules.UnitTypes[kInfantry].Moves = 6;
    SetActionsPerTurn(game());
    game().Options.AnnounceFullUnit = -1;
    ASSERT_EQ(SetUnitPath(game(), 1, 6, 1), -1);
    MovementTick(game());
    EXPECT_EQ(Where(1), (CellCoord{6, 1}));
    EXPECT_EQ(game().SelectedUnit, 1);
    EXPECT_EQ(Said().back(), "Unit 1 at 6, 1. Idle. 1 moves remaining. Location land");
}

TEST_F(StandingOrderTest, PathToOwnCellAndForUnitThatCannotMoveDoNothing) {
    Build({"1i##"});
    const int16_t city = 1, unit = 2;
    // A path to the cell the unit is already in is refused without a word, unlike the refusal of
    // an immobile type below, which plays the error sound.
    EXPECT_EQ(SetUnitPath(game(), unit, 2, 1), 0);
    EXPECT_TRUE(Said().empty());
    game().Rules.UnitTypes[kInfantry].Moves = 0;
    EXPECT_EQ(SetUnitPath(game(), unit, 4, 1), 0);
    EXPECT_TRUE(services().SoundPlayed("error.wav"));
    // A city is no mover, yet it takes a path for what it produces.
    EXPECT_EQ(SetUnitPath(game(), city, 4, 1), -1);
    EXPECT_TRUE(HasStatus(game().Units.Status[city], PathSet));
}

// With 5 fuel left, (7, 1) is six cells away and refused, while (6, 1) is five away and accepted.
// The limit is inclusive: a path may use up the last of the fuel.
TEST_F(StandingOrderTest, FlightPathLongerThanTheFuelIsRefused) {
    Build({"f#######"});
    game().Units.FuelUsed[1] = 15; // 5 left
    EXPECT_EQ(SetUnitPath(game(), 1, 7, 1), 0);
    EXPECT_TRUE(services().WasSaid("This flight path is too long for unit's fuel."));
    EXPECT_EQ(SetUnitPath(game(), 1, 6, 1), -1);
}

TEST_F(StandingOrderTest, PathWithNoWayLaysAStraightLine) {
    // Land and a lake the infantry cannot cross: the search finds no way, the line stops
    // at the water.
    Build({"i#..##"});
    EXPECT_EQ(SetUnitPath(game(), 1, 6, 1), -1);
    // The order is still accepted. DirectPath next to PathSet marks it as a straight line and not
    // a searched path.
    EXPECT_TRUE(HasStatus(game().Units.Status[1], DirectPath | PathSet));
}

TEST_F(StandingOrderTest, FollowIsAcceptedUpToTwentyCells) {
    struct Case {
        int16_t distance;
        bool accepted;
    };
    for (const Case c : {Case{20, true}, Case{21, false}}) {
        SCOPED_TRACE(c.distance);
        // The follower stands at x = 21 or x = 22, so a strip of 24 cells holds both cases.
        Build({std::string(24, '#')});
        const int16_t leader = AddNamed(kInfantry, 1, 1, 1);
        const int16_t follower = AddNamed(kInfantry, 1, 1 + c.distance, 1);
        EXPECT_EQ(OrderFollowUnit(game(), follower, 1, 1), c.accepted ? -1 : 0);
        EXPECT_EQ(HasStatus(game().Units.Status[follower], Following | PathSet), c.accepted);
        // The refusal must be heard in the refused case and only there. A refused order also
        // leaves FollowedUnit at 0.
        EXPECT_EQ(services().WasSaid("Unit 2 Distance too great to follow Unit 1"), !c.accepted);
        EXPECT_EQ(game().Units.FollowedUnit[follower], c.accepted ? leader : 0);
    }
}

// The tank starts at (6, 1) and covers two cells per period, first to (4, 1) and then to (2, 1),
// the cell beside the leader. Arriving does not end the order, since the leader may move on.
TEST_F(StandingOrderTest, FollowerWalksToTheCellBesideItsLeaderAndStaysThere) {
    Build({"i####a"});
    const int16_t leader = 1, follower = 2;
    game().Units.Skipped[leader] = -1; // the leader waits this period
    ASSERT_EQ(OrderFollowUnit(game(), follower, 1, 1), -1);
    RunTicks();
    EXPECT_EQ(Where(follower), (CellCoord{4, 1}));
    NextPeriod();
    // The skip is given again for the new period before the ticks run, so that the leader stays
    // where it is.
    game().Units.Skipped[leader] = -1;
    RunTicks();
    EXPECT_EQ(Where(follower), (CellCoord{2, 1}));
    EXPECT_TRUE(HasStatus(game().Units.Status[follower], Following));
}

// Unit 1 follows 2 and 2 follows 3, so letting 3 follow 1 would close a ring.
TEST_F(StandingOrderTest, FollowLoopIsRefused) {
    Build({"iii"});
    ASSERT_EQ(OrderFollowUnit(game(), 1, 2, 1), -1);
    ASSERT_EQ(OrderFollowUnit(game(), 2, 3, 1), -1);
    EXPECT_EQ(OrderFollowUnit(game(), 3, 1, 1), 0);
    EXPECT_TRUE(services().WasSaid(
        "Unit 3 can not follow itself, nor follow a unit which eventually follows this unit."));
    std::vector<int16_t> chain;
    // Asked about the middle unit, the function still collects the whole chain. It returns the
    // length and lists the foremost leader first.
    EXPECT_EQ(CollectFollowChain(game(), 2, chain), 3);
    EXPECT_EQ(chain, (std::vector<int16_t>{3, 2, 1}));
    EXPECT_EQ(ConvoySlowestSpeed(game(), 1), 1);
}

TEST_F(StandingOrderTest, TimedSentryRefusesFortyThousandAndEndsAfterItsPeriods) {
    Build({"i##"});
    game().SelectedUnit = 1;
    // 40000 lies above the accepted 30000 and would not fit in an int16_t either. It has to be
    // rejected aloud and the question asked again, so the second box receives the 3.
    services().AnswerInputBox("40000", "Enter the number of moves to leave the unit on sentry:");
    services().AnswerInputBox("3");
    EXPECT_EQ(SentryCommand(game(), 1, false, true), -1);
    EXPECT_TRUE(services().AllAnswersUsed());
    ASSERT_EQ(services().asked.size(), 2u);
    EXPECT_EQ(services().asked[0].heading, "Timed Sentry");
    EXPECT_TRUE(services().WasSaid("Values must be 0 through 30000"));
    EXPECT_TRUE(services().SoundPlayed("error.wav"));
    EXPECT_TRUE(services().WasSaid("1 units have been set to sentry"));
    // The order stores the turn at which it ends, not a countdown.
    EXPECT_EQ(game().Units.OrderTime[1], game().TurnNumber + 3);
    EXPECT_TRUE(HasStatus(game().Units.Status[1], TimedSentry));

    // Without a selected unit, the ticks below have only the sleeping infantry to deal with.
    game().SelectedUnit = 0;
    for (int period = 0; period < 2; ++period) {
        NextPeriod();
        // Forget what was said earlier, so that the check for silence covers this period alone.
        services().Clear();
        RunTicks();
        EXPECT_TRUE(HasStatus(game().Units.Status[1], OnSentry));
        // The only unit is asleep, so the turn finishes without asking the player anything.
        EXPECT_EQ(game().Combat.TurnFinishedFlags[1], -1);
        EXPECT_TRUE(Said().empty());
    }
    NextPeriod(); // the third period after the order: the sentry ends, the unit idles
    RunTicks();
    EXPECT_FALSE(HasStatus(game().Units.Status[1], OnSentry | TimedSentry));
    EXPECT_EQ(game().Combat.TurnFinishedFlags[1], -1);
    // The run that ended the sentry still left the turn marked as finished. After one more run,
    // the report of the idle unit is the last thing said.
    RunTicks();
    EXPECT_EQ(Said().back(), "Unit 1 at 1, 1");
}

// An empty answer cancels: no sentry, no message and no second question, in contrast to a number
// out of range.
TEST_F(StandingOrderTest, TimedSentryAnsweredEmptyChangesNothing) {
    Build({"i##"});
    game().SelectedUnit = 1;
    services().AnswerInputBox("");
    EXPECT_EQ(SentryCommand(game(), 1, false, true), 0);
    EXPECT_FALSE(HasStatus(game().Units.Status[1], OnSentry));
    EXPECT_TRUE(Said().empty());
}

TEST_F(StandingOrderTest, SentryRefusalsAndAutoSentryOfACity) {
    Build({"1f#"});
    game().SelectedUnit = 2; // an aircraft in the open
    EXPECT_EQ(SentryCommand(game(), 1, false, false), 0);
    EXPECT_TRUE(services().WasSaid("Illegal command for this unit"));
    // For a city the same command has another meaning: it puts units to sleep as they come in. It
    // still counts as one unit set to sentry.
    game().SelectedUnit = 1;
    EXPECT_EQ(SentryCommand(game(), 1, false, false), -1);
    EXPECT_TRUE(services().WasSaid("Unit 1 will put units to sleep as they enter city."));
    EXPECT_TRUE(services().WasSaid("1 units have been set to sentry"));
    EXPECT_TRUE(HasStatus(game().Units.Status[1], OnSentry));
}

TEST_F(StandingOrderTest, WholeCellSentryPutsEverythingBelowTheTopUnitToSleep) {
    Build({"t.."});
    // With the transport on top, the command applies to what lies beneath it. The infantry is the
    // one unit newly put to sleep; the tank sleeps already and is not counted, and the transport
    // itself stays awake.
    game().Rules.UnitTypes[test::kTransport].Order = 0; // the carrier shows above its cargo
    const int16_t infantry = AddNamed(kInfantry, 1, 1, 1);
    const int16_t armour = AddNamed(kArmour, 1, 1, 1);
    game().Units.Status[armour] |= OnSentry;
    game().SelectedUnit = 1;
    EXPECT_EQ(SentryCommand(game(), 1, true, false), -1);
    EXPECT_TRUE(services().WasSaid("1 units have been set to sentry"));
    EXPECT_TRUE(HasStatus(game().Units.Status[infantry], OnSentry));
    EXPECT_FALSE(HasStatus(game().Units.Status[1], OnSentry));
    EXPECT_NE(game().Units.SleepsThisTurn[armour], 0); // already asleep: only marked

    game().SelectedUnit = infantry; // a cell whose top unit carries nothing is refused
    game().Map.At(1, 1).TopUnit = infantry;
    EXPECT_EQ(SentryCommand(game(), 1, true, false), 0);
    EXPECT_TRUE(services().WasSaid("Illegal command for this unit"));
}

TEST_F(StandingOrderTest, WholeCellSentryOnAStackOfOneKindSleepsEveryOwnUnit) {
    // Three infantry on one open cell, two already asleep, and an enemy's unit beside them:
    // the idle one and the top one go on sentry, the enemy's does not.
    Build({"i##"});
    // The stack stands in the open, so its type must be allowed to go on sentry anywhere.
    game().Rules.UnitTypes[kInfantry].CanDoSentryAnywhere = -1;
    const int16_t asleep = AddNamed(kInfantry, 1, 1, 1);
    const int16_t idle = AddNamed(kInfantry, 1, 1, 1);
    const int16_t enemy = AddNamed(kInfantry, 2, 1, 1);
    game().Units.Status[asleep] |= OnSentry;
    game().SelectedUnit = 1;
    EXPECT_EQ(SentryCommand(game(), 1, true, false), -1);
    // Counted are unit 1 and the idle one. The third infantry was asleep before, and the fourth
    // belongs to player 2.
    EXPECT_TRUE(services().WasSaid("2 units have been set to sentry"));
    for (const int16_t unit : {int16_t{1}, asleep, idle})
        EXPECT_TRUE(HasStatus(game().Units.Status[unit], OnSentry)) << unit;
    EXPECT_FALSE(HasStatus(game().Units.Status[enemy], OnSentry));

    // Again, with everyone asleep: the player still hears that nothing was left to do.
    EXPECT_EQ(SentryCommand(game(), 1, true, false), 0);
    EXPECT_TRUE(services().WasSaid("0 units have been set to sentry"));
}

TEST_F(StandingOrderTest, PatrolTurnsAtEachEndWithoutAnnouncement) {
    Build({"d......"});
    auto& units = game().Units;
    // Destination is the end the ship is heading for and PatrolEnd the one it turns to next. They
    // swap at each turn, which the checks after each period follow.
    units.Destination[1] = {4, 1};
    units.PatrolEnd[1] = {1, 1};
    units.Status[1] |= Patrolling;
    RunTicks();
    // Four moves per period: three from 1 to 4 and one back to 3. In the next period two lead from
    // 3 to 1 and two out again, so the ship stands on the same cell while heading the other way.
    EXPECT_EQ(Where(1), (CellCoord{3, 1})); // out to 4, turned, one back
    EXPECT_EQ(units.Destination[1], (CellCoord{1, 1}));
    EXPECT_EQ(units.PatrolEnd[1], (CellCoord{4, 1}));
    NextPeriod();
    RunTicks();
    EXPECT_EQ(Where(1), (CellCoord{3, 1})); // back to 1, turned, two out
    EXPECT_EQ(units.Destination[1], (CellCoord{4, 1}));
    // Turning is not an arrival, so the usual message about reaching a destination must not be
    // heard.
    EXPECT_FALSE(SaidContaining("destination"));
    EXPECT_TRUE(HasStatus(units.Status[1], Patrolling));
}

TEST_F(StandingOrderTest, HeadingRunsToTheMapEdgeThenAsksForThePlayer) {
    Build({"i###"});
    game().SelectedUnit = 1;
    SetUnitHeading(game(), 76, 1); // L: east
    EXPECT_TRUE(services().WasSaid("***Direction set for Unit 1"));
    // Infantry makes one cell per period, so three periods bring it from x = 1 to x = 4, the last
    // column.
    for (int16_t x = 2; x <= 4; ++x) {
        RunTicks();
        EXPECT_EQ(Where(1).x, x);
        NextPeriod();
    }
    // Now the heading points off the map. The unit stays put, its heading is removed, and the
    // reason is added to the report that asks for the player.
    RunTicks();
    EXPECT_EQ(Where(1), (CellCoord{4, 1}));
    EXPECT_EQ(game().Units.Status[1] & kHeadingBits, 0);
    EXPECT_EQ(Said().back(), "Unit 1 at 4, 1 Reached edge of map.");
    EXPECT_EQ(game().SelectedUnit, 1);
}

TEST_F(StandingOrderTest, HeadingKeyOutsideTheEightLeavesNoOrder) {
    Build({"i###"});
    // Both a roaming order and an old heading are set beforehand. An unknown key must clear them,
    // not leave the unit on its former course.
    game().Units.Status[1] |= Roaming | HeadingNorth;
    SetUnitHeading(game(), 65, 1);
    EXPECT_EQ(game().Units.Status[1] & kTickOrderMask, 0);
}

TEST_F(StandingOrderTest, RoamingHeadsForUnchartedLandAndEndsWhenAllIsCharted) {
    Build({"i#####"});
    // Only cells 1 and 2 remain charted, so there is land to discover to the east and the single
    // move of the period leads to (2, 1).
    for (int16_t x = 3; x <= 6; ++x)
        game().Map.At(x, 1).Charted[1] = 0;
    ASSERT_EQ(RoamCommand(game(), 1), -1);
    RunTicks();
    EXPECT_EQ(Where(1), (CellCoord{2, 1}));

    // Charting everything takes the goal away. The next period must cancel the order aloud and
    // select the unit, or it would wait unnoticed.
    for (int16_t x = 1; x <= 6; ++x)
        game().Map.At(x, 1).Charted[1] = -1;
    NextPeriod();
    RunTicks();
    EXPECT_TRUE(
        services().WasSaid("***Unit 1 can not find uncharted territory-Roaming cancelled."));
    EXPECT_FALSE(HasStatus(game().Units.Status[1], Roaming));
    EXPECT_EQ(game().SelectedUnit, 1);
}

TEST_F(StandingOrderTest, RoamRefusesAProducerAndATypeThatCannotRoam) {
    Build({"i###"});
    // A unit that is producing has to cancel that first.
    game().Units.Production[1] = 2;
    EXPECT_EQ(RoamCommand(game(), 1), 0);
    EXPECT_TRUE(services().WasSaid("***" + std::string(kCancelProductionFirst)));
    // Production is reset before the second try, so that this refusal can only come from CanRoam.
    game().Units.Production[1] = 0;
    game().Rules.UnitTypes[kInfantry].CanRoam = 0;
    EXPECT_EQ(RoamCommand(game(), 1), 0);
    EXPECT_TRUE(services().WasSaid("Roaming is an illegal command for this unit."));
}

TEST_F(StandingOrderTest, RandomMoveTakesOneStepPerMove) {
    Build({"###", "#i#", "###"});
    game().SelectedUnit = 1;
    ASSERT_EQ(OrderMoveRandomly(game()), -1);
    EXPECT_TRUE(services().WasSaid("***Unit 1 set to moving randomly."));
    RunTicks();
    // The direction is random, so only the distance can be checked: one cell in any direction. The
    // order stays in force for later moves.
    EXPECT_EQ(CellDistance(Where(1), {2, 2}), 1);
    EXPECT_TRUE(HasStatus(game().Units.Status[1], RandomMoveOrder));
}

TEST_F(StandingOrderTest, WakeCommandEndsOrdersAndTellsThePlayer) {
    Build({"iI#"});
    game().SelectedUnit = 1;
    // Waking a unit without orders is silent, with neither speech nor sound.
    WakeUnitCommand(game(), 1); // idle: nothing at all
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(services().sounds.empty());
    game().Units.Status[1] |= OnSentry;
    WakeUnitCommand(game(), 1);
    EXPECT_TRUE(services().WasSaid("***Unit 1 is now awake and awaiting commands."));
    EXPECT_FALSE(HasStatus(game().Units.Status[1], OnSentry));
    // Unit 2 belongs to the other player, so player 1 gets only the error sound.
    game().SelectedUnit = 2;
    WakeUnitCommand(game(), 1);
    EXPECT_TRUE(services().SoundPlayed("error.wav"));
}

// Home is six cells away. With 5 fuel left the order is refused and no path is set; with 12 left
// it is accepted, and the fighter gets home in one run of ticks.
TEST_F(StandingOrderTest, ReturnToFuelFliesHomeOrIsRefusedBeyondItsFuel) {
    Build({"1#####f"});
    const int16_t city = 1, fighter = 2;
    game().SelectedUnit = fighter;
    game().Units.FuelUsed[fighter] = 15; // 5 left, home 6 away
    OrderReturnToFuel(game());
    EXPECT_TRUE(services().WasSaid(
        "***There is no fueling unit or city close enough for Unit 2 to return safely to."));
    EXPECT_FALSE(HasStatus(game().Units.Status[fighter], PathSet));

    game().Units.FuelUsed[fighter] = 8; // 12 left
    OrderReturnToFuel(game());
    EXPECT_TRUE(services().WasSaid("***Unit 2 set to return to Unit 1 at 1, 1."));
    RunTicks();
    EXPECT_EQ(Where(fighter), Where(city));
    // Landing in the city fills the tank again.
    EXPECT_EQ(game().Units.FuelUsed[fighter], 0);
}

TEST_F(StandingOrderTest, FighterLandingWhereAFlightPathWaitsTakesIt) {
    Build({"1#f"});
    auto& units = game().Units;
    units.Status[1] |= FlightPathSet;
    units.FlightPathTarget[1] = {3, 1};
    // The fighter is put into the city by hand and the arrival routine called directly, so no tick
    // or movement takes part in the result.
    units.SetPosition(2, {1, 1});
    // The type must be allowed to pick up flight paths. The city's target then becomes the
    // fighter's own destination.
    game().Rules.UnitTypes[kFighter].CanAcquireFlightPath = -1;
    AcquireFlightPathOnArrival(game(), 2);
    EXPECT_TRUE(HasStatus(units.Status[2], PathSet));
    EXPECT_EQ(units.Destination[2], (CellCoord{3, 1}));
    EXPECT_EQ(UnitMovesLeft(game(), 2), 0); // landing ends the moves of the period
}

// No separate attack command is needed: the goal cell holds an enemy unit, so the path order also
// records that unit as the target and announces an attack.
TEST_F(StandingOrderTest, PathToAnEnemyMakesItTheTarget) {
    Build({"i#I"});
    ASSERT_EQ(SetUnitPath(game(), 1, 3, 1), -1);
    EXPECT_EQ(game().Units.TargetUnit[1], 2);
    EXPECT_TRUE(SaidContaining("***Unit 1 set to attack "));
}

} // namespace
} // namespace vellumar
