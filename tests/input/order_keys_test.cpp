// The order keys F, Shift+F, Ctrl+F, Ctrl+P, Ctrl+T, the confirm key T with its group
// orders and boarding, and the cancel, defer and wake keys, through the dispatcher.
#include <gtest/gtest.h>

#include "input/keyboard_reset.h"
#include "input/order_key_fixture.h"
#include "movement/order_commands.h"
#include "movement/status_flags.h"

namespace vellumar::test {
namespace {

// A letter's key code is the character code of its capital, which is what the dispatcher receives
// whether or not Shift is held.
constexpr int16_t kF = 70, kP = 80, kT = 84, kE = 69, kD = 68, kW = 87, kEsc = 27;

// The top line of the picture is y = 5 and columns count from 1. Column 8 and row 1 are water,
// which gives the patrol cases points that the infantry cannot reach by land.
class OrderKeys : public OrderKeyTest {
  protected:
    OrderKeys()
        : OrderKeyTest({
              "#######.",
              "#i#a#1#.",
              "#######.",
              "##I####.",
              "........",
          }) {}
    // The cursor moves to (x, y) as the player's cursor keys would leave it.
    void CursorTo(int16_t x, int16_t y) { game.MapCursor = {x, y}; }
    // The units are looked up once, while each stands alone in its cell. Units that a test adds to
    // the city's cell later do not change the number kept in city.
    int16_t infantry = world.UnitAt(2, 4);
    int16_t armour = world.UnitAt(4, 4);
    int16_t city = world.UnitAt(6, 4);
    int16_t enemy = world.UnitAt(3, 2);
};

TEST_F(OrderKeys, FThenTSetsAPathAtTheCursor) {
    Focus(2, 4, infantry);
    Press(kF);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"Move to desired destination and press T."});
    // Moving the cursor this way leaves SelectedUnit alone; the pending order remembers its own
    // unit until T supplies the cell.
    CursorTo(5, 5);
    Press(kT);
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);
    EXPECT_EQ(game.Units.Destination[infantry], (CellCoord{5, 5}));
}

TEST_F(OrderKeys, APresetTargetCompletesTheNextFAtOnceAndOnlyThatOne) {
    CursorTo(5, 5);
    // Ctrl+T before any F stores the cursor's cell as a target waiting for a unit. The next F uses
    // it up: the cursor jumps to (5, 5) and the path is set without a T. The second F, on the
    // armour, has no target left and asks for one in the usual way.
    Ctrl(84);
    EXPECT_EQ(LastSpoken(), "Select the unit or city and press an F type command");
    Focus(2, 4, 0);
    Press(kF);
    EXPECT_EQ(game.MapCursor, (CellCoord{5, 5}));
    EXPECT_EQ(game.Units.Destination[infantry], (CellCoord{5, 5}));
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);
    ClearRecords();
    Focus(4, 4, 0);
    Press(kF);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"Move to desired destination and press T."});
}

TEST_F(OrderKeys, APresetTargetWaitsThroughAFollowOrder) {
    CursorTo(5, 5);
    Ctrl(84);
    Focus(2, 4, 0);
    Ctrl(kF);
    // A follow order needs a unit to follow, not a cell, so Ctrl+F does not consume the stored
    // target. It stays set while the follow order waits for its T.
    EXPECT_EQ(game.OrderKeys.PresetTarget, -1);
    EXPECT_EQ(LastSpoken(), "Now move to unit to be followed and press T.");
    EXPECT_EQ(game.OrderKeys.PathSettingKind, kPathKindFollow);
}

struct GuardCase {
    const char* name;
    // Modifiers x 1000 + key code: 1070 is Shift+F, 2070 Ctrl+F, 2080 Ctrl+P.
    int16_t value; // command value
    int16_t x, y;
    // Applied before the key is pressed, since the rows are plain data and cannot reach into the
    // game themselves.
    int setup;                       // 0 none, 1 the unit produces, 2 infantry may not follow
    std::vector<std::string> spoken; // "%" stands for the unit's name
    int errors;
};

class OrderGuards : public OrderKeys, public testing::WithParamInterface<GuardCase> {};

TEST_P(OrderGuards, RefuseAsTheTableSays) {
    const GuardCase& c = GetParam();
    const int16_t unit = world.UnitAt(c.x, c.y);
    if (c.setup == 1) game.Units.Production[unit] = kInfantry;
    if (c.setup == 2) game.Rules.UnitTypes[kInfantry].CanFollow = 0;
    Focus(c.x, c.y, 0);
    // Splits the command value again: 2070 gives key code 70 and modifier 2, which is Ctrl+F.
    Press(static_cast<int16_t>(c.value % 1000), static_cast<int16_t>(c.value / 1000));
    std::vector<std::string> expected;
    for (std::string text : c.spoken) {
        // The name depends on the running game, so the table holds a placeholder and the real name
        // goes in here. One placeholder per sentence is replaced.
        if (const auto at = text.find('%'); at != std::string::npos)
            text.replace(at, 1, Name(unit));
        expected.push_back(text);
    }
    EXPECT_EQ(Spoken(), expected);
    EXPECT_EQ(ErrorSounds(), c.errors);
    // Whatever the reason for the refusal, no order may stay pending, or the next T would complete
    // something the player was told is not possible.
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);
}

// Both rows with a producing unit expect this sentence and no error sound.
const std::string kProductionFirst =
    "***You must cancel production for this unit before you perform this operation.";

// The same obstacle is answered differently by different keys: on an enemy, Shift+F gives an error
// sound, Ctrl+F and Ctrl+P also speak, and plain F stays silent. The last argument names each test
// after its row, so row names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, OrderGuards,
    testing::Values(
        GuardCase{"FlightPathOnEmptyCell", 1070, 1, 3, 0, {}, 1},
        GuardCase{"FlightPathOnEnemy", 1070, 3, 2, 0, {}, 1},
        GuardCase{"FollowOnEnemy", 2070, 3, 2, 0, {"% is not your unit."}, 1},
        GuardCase{"PatrolOnEnemy", 2080, 3, 2, 0, {"% is not your unit."}, 1},
        GuardCase{"FollowWhileProducing", 2070, 2, 4, 1, {kProductionFirst}, 0},
        GuardCase{"FollowNotAllowed", 2070, 2, 4, 2, {"You may not follow using this unit"}, 1},
        GuardCase{"FlightPathNotAllowed",
                  1070,
                  2,
                  4,
                  0,
                  {"You can not set a flight path for this unit."},
                  1},
        GuardCase{"PathOnEnemySaysNothing", 70, 3, 2, 0, {}, 0},
        GuardCase{"PathOnEmptyCellSaysNothing", 70, 1, 3, 0, {}, 0},
        GuardCase{"PathForABuildingUnit", 70, 2, 4, 1, {kProductionFirst}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderKeys, MovesLockedKeepsEveryOrderKeySilent) {
    // With the lock on, each key must end before its own checks, so neither a prompt nor an error
    // sound may come from it. The list covers F with its variants, Ctrl+P, Ctrl+T and T.
    game.Movement.MoveLock = -1;
    Focus(2, 4, 0);
    for (const int16_t value : {70, 1070, 2070, 2080, 2084, 84})
        Press(value % 1000, value / 1000);
    for (const std::string& text : Spoken()) // only the dispatcher's own reminder
        EXPECT_TRUE(text.starts_with("Please wait") || text.starts_with("You can press Q")) << text;
    EXPECT_EQ(ErrorSounds(), 0);
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);
}

TEST_F(OrderKeys, FOnAProducingCitySetsThePathOfItsProducts) {
    // Production stops a unit from taking a path, but in a city it changes the meaning of F: the
    // path is for what the city builds, and the city itself is recorded as the unit being ordered.
    game.Units.Production[city] = kInfantry;
    Focus(6, 4, 0);
    Press(kF);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"Setting Path for items produced in this city.",
                                                  "Move to desired destination and press T."}));
    EXPECT_EQ(game.OrderKeys.PathSettingUnit, city);
}

// Patrol orders: (x1, y1) and (x2, y2) are the two presses of T.
struct PatrolCase {
    const char* name;
    CellCoord first, second;
    bool unchartedSecond;
    std::vector<std::string> spoken; // after the Ctrl+P sentences
    // True when the second T leaves the order open, so that the player can try another point.
    bool pendingAfter;
    // Where the unit goes first and the far end of the patrol; {0, 0} means that nothing is set.
    CellCoord destination, patrolEnd;
};

class Patrols : public OrderKeys, public testing::WithParamInterface<PatrolCase> {};

TEST_P(Patrols, TwoPointsGiveThePatrolOrItsRefusal) {
    const PatrolCase& c = GetParam();
    // Taken off player 1's chart before the order starts. The first point stays charted, so the
    // refusal can come from the second alone.
    if (c.unchartedSecond) game.Map.At(c.second).Charted[1] = 0;
    game.Units.PatrolEnd[infantry] = {7, 7}; // an earlier patrol is forgotten
    Focus(2, 4, infantry);
    Ctrl(kP);
    // Drops what Ctrl+P said, so the table lists just the sentences of the two T presses.
    ClearRecords();
    CursorTo(c.first.x, c.first.y);
    Press(kT);
    CursorTo(c.second.x, c.second.y);
    Press(kT);
    EXPECT_EQ(Spoken(), c.spoken);
    EXPECT_EQ(game.OrderKeys.PathSettingMode != 0, c.pendingAfter);
    EXPECT_EQ(game.Units.Destination[infantry], c.destination);
    EXPECT_EQ(game.Units.PatrolEnd[infantry], c.patrolEnd);
}

// Spoken once the first point is accepted. The one row without it is the one whose first point
// cannot be reached.
const std::string kSecondPoint = "Move to the second point in the patrol and press T.";

// When the first point is the unit's own cell (2, 4), the second becomes the start and (2, 4) the
// far end, so the unit has somewhere to go at once. An unreachable first point keeps the order
// open, and the next T is judged as a first point again, hence the same sentence twice. An
// unreachable second point ends the order; the destination's x goes back to 0 while y keeps the 5
// of the first point.
INSTANTIATE_TEST_SUITE_P(
    Table, Patrols,
    testing::Values(
        PatrolCase{"TwoPoints",
                   {4, 5},
                   {6, 5},
                   false,
                   {kSecondPoint, "***Patrol set with start at 4, 5 second point  at 6, 5."},
                   false,
                   {4, 5},
                   {6, 5}},
        PatrolCase{"FirstPointIsTheUnitsOwnCell",
                   {2, 4},
                   {4, 5},
                   false,
                   {kSecondPoint, "***Patrol set with start at 4, 5 second point  at 2, 4."},
                   false,
                   {4, 5},
                   {2, 4}},
        PatrolCase{"UnchartedSecondPointCancels",
                   {4, 5},
                   {6, 5},
                   true,
                   {kSecondPoint,
                    "This cell is uncharted and you may not use it for a patrol point.",
                    "Setting patrol canceled."},
                   false,
                   {0, 0},
                   {0, 0}},
        PatrolCase{"UnreachableFirstPointStaysPending",
                   {8, 5},
                   {8, 4},
                   false,
                   {"No path for this unit to the point specified.",
                    "No path for this unit to the point specified."},
                   true,
                   {0, 0},
                   {0, 0}},
        PatrolCase{"UnreachableSecondPointEnds",
                   {4, 5},
                   {8, 3},
                   false,
                   {kSecondPoint, "You can not patrol between the two points given."},
                   false,
                   {0, 5},
                   {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// No unit was focused before the cursor moved, so T has neither a pending order nor a unit for a
// quick path, and must not even make a sound.
TEST_F(OrderKeys, TWithNothingPendingAndNoUnitLeftDoesNothing) {
    CursorTo(5, 5);
    Press(kT);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_TRUE(services().sounds.empty());
}

TEST_F(OrderKeys, TGivesAQuickPathToTheUnitTheCursorLeft) {
    Focus(2, 4, infantry);
    // The cursor is now at (5, 5) while the infantry at (2, 4) is still the selected unit. T
    // without a pending order takes this as a path for that unit.
    CursorTo(5, 5);
    Press(kT);
    EXPECT_EQ(game.Units.Destination[infantry], (CellCoord{5, 5}));
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);
}

TEST_F(OrderKeys, APathToTheUnitsOwnCellBoardsTheUnitShownThere) {
    // The new infantry shares the city's cell. A path to the cell it already stands in cannot be a
    // journey, so T puts it aboard the city instead.
    const int16_t inCity = world.AddUnit(kInfantry, 1, 6, 4);
    Focus(6, 4, inCity);
    Press(kF);
    game.SelectedUnit = 0; // the focus went elsewhere meanwhile
    ClearRecords();
    Press(kT);
    EXPECT_EQ(game.Units.Carrier[inCity], city);
    EXPECT_EQ(Spoken(), std::vector<std::string>{Name(inCity) + " enters " + Name(city)});
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);
}

// The counterpart of boarding: the unit still has the focus and T is pressed on its own cell, so
// the order just closes. The carrier check makes sure it did not board anything.
TEST_F(OrderKeys, APathToTheOwnCellOfTheFocusedUnitEndsWithoutAWord) {
    Focus(2, 4, infantry);
    Press(kF);
    ClearRecords();
    Press(kT);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_EQ(game.Units.Carrier[infantry], 0);
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);
}

TEST_F(OrderKeys, ACitysPathIsOfferedOnceToItsProductsInsideIt) {
    game.Units.Production[city] = kInfantry;
    const int16_t first = world.AddUnit(kInfantry, 1, 6, 4);
    const int16_t second = world.AddUnit(kInfantry, 1, 6, 4);
    // With no unit focused, F takes the city that the cell shows, not one of the two infantry
    // inside it.
    Focus(6, 4, 0);
    Press(kF);
    CursorTo(4, 5);
    // T pressed again while the question is up does not run a second order.
    services().interrupt = [&] { Press(kT); };
    // Queued before T, because the question is answered while T is still being handled. Answer 6
    // accepts the offer, and both infantry then get the city's path.
    services().AnswerMsgBox(6, "Would you also like to set the same path for all other "
                               "Infantrys found within this city?");
    Press(kT);
    EXPECT_TRUE(services().AllAnswersUsed());
    // One question in total shows that the T pressed during it was turned away. OrderKeyRunning is
    // the mark for an order in progress and must be back at 0 afterwards, or later order keys
    // would be refused too.
    EXPECT_EQ(services().asked.size(), 1u);
    EXPECT_EQ(game.Units.Destination[first], (CellCoord{4, 5}));
    EXPECT_EQ(game.Units.Destination[second], (CellCoord{4, 5}));
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);
    EXPECT_EQ(game.OrderKeys.OrderKeyRunning, 0);
}

TEST_F(OrderKeys, AGroupStopsAtTheFirstUnitThatMayNotTakeAPathAndStaysPending) {
    game.Rules.UnitTypes[kArmour].CanSetPath = 0;
    const int16_t second = world.AddUnit(kInfantry, 1, 2, 5);
    // Group members start at index 1, so index 0 is a filler and the count is 3. The armour stands
    // last to show that units before the refusal keep their new paths.
    game.OrderKeys.GroupOrderUnits = {0, infantry, second, armour};
    game.OrderKeys.GroupOrderCount = 3;
    game.OrderKeys.PathSettingMode = -1;
    game.OrderKeys.PathSettingKind = kPathKindPath;
    CursorTo(5, 5);
    Press(kT);
    EXPECT_EQ(game.Units.Destination[infantry], (CellCoord{5, 5}));
    EXPECT_EQ(game.Units.Destination[second], (CellCoord{5, 5}));
    EXPECT_EQ(game.Units.Destination[armour], (CellCoord{0, 0}));
    EXPECT_EQ(LastSpoken(), "This unit or city may not be set on a path");
    // The group is not emptied after a refusal: count and mode stay, so the order is still waiting
    // for another T.
    EXPECT_EQ(game.OrderKeys.GroupOrderCount, 3);
    EXPECT_EQ(game.OrderKeys.PathSettingMode, -1);
}

TEST_F(OrderKeys, AGroupFollowOrderGoesThroughTheFollowRoutine) {
    const int16_t second = world.AddUnit(kInfantry, 1, 2, 5);
    game.OrderKeys.GroupOrderUnits = {0, infantry, second};
    game.OrderKeys.GroupOrderCount = 2;
    game.OrderKeys.PathSettingMode = -1;
    game.OrderKeys.PathSettingKind = kPathKindFollow;
    // The armour at (4, 4) is the unit to be followed. Both infantry get the Following flag, and a
    // completed group order empties the group, unlike the refused one above.
    Focus(4, 4, 0);
    Press(kT);
    EXPECT_NE(game.Units.Status[infantry] & Following, 0);
    EXPECT_NE(game.Units.Status[second] & Following, 0);
    EXPECT_EQ(game.OrderKeys.GroupOrderCount, 0);
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);
}

TEST_F(OrderKeys, TheFollowOrderIsCompletedWithSet) {
    Focus(2, 4, infantry);
    Ctrl(kF);
    // The cursor moves onto the armour without focusing it; T takes the unit to follow from the
    // cell.
    Focus(4, 4, 0);
    ClearRecords();
    Press(kT);
    EXPECT_NE(game.Units.Status[infantry] & Following, 0);
    EXPECT_TRUE(Said("Set."));
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);
}

// At the end of a period nothing of the keys' pending state reaches into the next: T then
// neither completes the old order nor gives a quick path to the unit the cursor left.
TEST_F(OrderKeys, TheEndOfAPeriodForgetsThePendingOrderAndTheLastUnit) {
    Focus(2, 4, infantry);
    Press(kF);
    CursorTo(5, 5);
    // These are filled in by hand so that the reset has something to clear in each place: the last
    // unit, the remembered places, the bombardment and the wait for a condition cell.
    program.Keyboard.LastSelectedUnit = infantry;
    program.Locations.Entries[0] = {infantry, 2, 4};
    game.Combat.BombardingUnit = armour;
    game.Reports.Condition.AwaitingConditionCell = -1;
    // The fixture does not wire the keyboard desk, so the hand-over is connected here to the same
    // reset routine.
    game.Period.HandOvers.ResetKeyboardState = [this](Game& g) { ResetKeyboardState(program, g); };
    game.Period.HandOvers.ResetKeyboardState(game);
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);
    EXPECT_EQ(game.Combat.BombardingUnit, 0);
    EXPECT_EQ(game.Reports.Condition.AwaitingConditionCell, 0);
    EXPECT_EQ(program.Locations.Entries[0], LocationEntry{});
    // The focus is dropped as well, since a unit still selected away from the cursor would get a
    // quick path from T and hide what the reset did.
    game.SelectedUnit = 0;
    ClearRecords();
    Press(kT);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_EQ(game.Units.Destination[infantry], (CellCoord{0, 0}));
}

// With nothing pending (a list the period closed meanwhile), Escape says where the player
// is on the map instead of nothing.
TEST_F(OrderKeys, EscapeCancelsEachPendingModeInOrder) {
    game.Combat.GameInProgress = -1;
    CursorTo(2, 4);
    Press(kEsc);
    ASSERT_EQ(Spoken().size(), 1u);
    EXPECT_NE(Spoken()[0].find(" at 2, 4"), std::string::npos) << Spoken()[0];
    ClearRecords();
    // Three modes are open at once, and a single Escape closes them all. The order of the
    // sentences is part of what is checked.
    game.OrderKeys.PathSettingMode = -1;
    game.Reports.UnitList.Box.West = 3;
    game.Reports.Condition.AwaitingConditionCell = -1;
    Press(kEsc);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"Path Setting mode cancelled.",
                                                  "Defining a box list cancelled.",
                                                  "Select destination off"}));
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);
    EXPECT_EQ(game.Reports.UnitList.Box.West, 0);
    EXPECT_EQ(game.Reports.Condition.AwaitingConditionCell, 0);
}

TEST_F(OrderKeys, CtrlESwitchesAnEnemysAlertsBackAndForth) {
    game.TurnNumber = 4;
    Focus(3, 2, 0);
    Ctrl(kE);
    // Switching alerts off stores the turn number plus one, here 4 + 1 = 5; 0 means that alerts
    // are on. The second press goes back to 0.
    EXPECT_EQ(game.Units.AlertsOffTime[enemy], 5);
    Ctrl(kE);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"unit will no longer awaken your units",
                                                  "unit will again awaken your unit"}));
    EXPECT_EQ(game.Units.AlertsOffTime[enemy], 0);
    // A bare cell has no unit to switch, so the key answers with the error sound.
    Focus(1, 3, 0);
    Ctrl(kE);
    EXPECT_EQ(ErrorSounds(), 1);
}

TEST_F(OrderKeys, CtrlESwitchesTheAlertsOfTheFocusedOwnUnitInsideACity) {
    game.TurnNumber = 4;
    const int16_t inCity = world.AddUnit(kInfantry, 1, 6, 4);
    // The focused infantry and the city share the cell. The focus decides, so the city's own value
    // must stay 0. For an own unit the sentences differ from those for an enemy.
    Focus(6, 4, inCity);
    Ctrl(kE);
    EXPECT_EQ(game.Units.AlertsOffTime[inCity], 5);
    EXPECT_EQ(game.Units.AlertsOffTime[city], 0);
    Ctrl(kE);
    EXPECT_EQ(game.Units.AlertsOffTime[inCity], 0);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"unit will no longer be alerted",
                                                  "unit will again be alerted"}));
}

// The key answers with the success sound alone, without speech, and marks the unit as resting.
TEST_F(OrderKeys, ERestsTheFocusedUnitForThePeriod) {
    Focus(2, 4, infantry);
    Press(kE);
    EXPECT_NE(game.Units.SleepsThisTurn[infantry], 0);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_EQ(SuccessCues(), 1);
}

TEST_F(OrderKeys, DDefersTheOnlyUnitAndFocusesItAgain) {
    // The queue counts from index 1. With a single unit, going to the back means being next again,
    // so the same unit gets the focus back.
    game.Queue.MoveQueue = {0, infantry};
    game.Queue.MoveQueueCount = 1;
    Focus(2, 4, 0);
    Press(kD);
    EXPECT_EQ(game.SelectedUnit, infantry);
    EXPECT_EQ(Spoken(),
              std::vector<std::string>{Name(infantry) + " can be commanded later this turn"});
}

// Before the first movement tick of a period the queue is stale: D builds it first.
TEST_F(OrderKeys, DOnAStaleQueueBuildsItAndDOnACityBumps) {
    Focus(2, 4, 0);
    Press(kD);
    // The last place in the queue belongs to the deferred unit, which shows both that the queue
    // was built and that the infantry went to its end.
    EXPECT_EQ(game.Queue.MoveQueue[game.Queue.MoveQueueCount], infantry);
    EXPECT_EQ(LastSpoken(), Name(infantry) + " can be commanded later this turn");
    ClearRecords();
    Focus(6, 4, 0);
    Press(kD);
    EXPECT_EQ(Bumps(), 1);
    EXPECT_TRUE(Spoken().empty());
}

// The queue refuses D (its unit is not queued, or the queue went round ten times its length
// with nothing moving): the unit keeps the focus and the bump answers the key.
TEST_F(OrderKeys, DThatTheQueueRefusesBumps) {
    // The queue holds the armour alone, so the infantry has no place from which it could be moved
    // back.
    game.Queue.MoveQueue = {0, armour};
    game.Queue.MoveQueueCount = 1;
    Focus(2, 4, infantry); // not queued: taken since the queue was built
    Press(kD);
    EXPECT_EQ(game.SelectedUnit, infantry);
    EXPECT_EQ(Bumps(), 1);
    ClearRecords();
    game.Queue.MoveQueue = {0, infantry};
    // The limit is ten times the queue's length. With one unit queued, a count of 10 already
    // reaches it, although this time the unit is in the queue.
    game.Queue.DeferCount = 10;
    Press(kD);
    EXPECT_EQ(Bumps(), 1);
    EXPECT_TRUE(Spoken().empty());
}

TEST_F(OrderKeys, ShiftDBringsASleepingUnitForwardAndWakesIt) {
    // The infantry starts second and asleep. Shift+D must do both things, put it at index 1 and
    // clear its sentry flag, because a sleeping unit at the front would still not be waiting for
    // commands.
    game.Queue.MoveQueue = {0, armour, infantry};
    game.Queue.MoveQueueCount = 2;
    game.Units.Status[infantry] |= OnSentry;
    Focus(2, 4, infantry);
    Shift(kD);
    EXPECT_EQ(game.Queue.MoveQueue[1], infantry);
    EXPECT_EQ(game.Units.Status[infantry] & OnSentry, 0);
    EXPECT_EQ(SuccessCues(), 1);
}

TEST_F(OrderKeys, WWakesTheUnitAtHand) {
    game.Units.Status[infantry] |= OnSentry;
    // Nothing is focused, so W finds the unit through the cell under the cursor.
    Focus(2, 4, 0);
    Press(kW);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"***" + Name(infantry) +
                                                 " is now awake and awaiting commands."});
}

TEST_F(OrderKeys, ShiftWWakesTheSleepersInsideTheCarrier) {
    // Two sleepers are placed in the city, matching the number spoken. The infantry at (2, 4)
    // carries nobody, so the same key there gives the error sound.
    for (int n = 0; n < 2; ++n) {
        const int16_t u = world.AddUnit(kInfantry, 1, 6, 4);
        game.Units.Status[u] |= OnSentry;
    }
    Focus(6, 4, 0);
    Shift(kW);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"2 units have been awakened"});
    Focus(2, 4, 0);
    Shift(kW);
    EXPECT_EQ(ErrorSounds(), 1);
}

} // namespace
} // namespace vellumar::test
