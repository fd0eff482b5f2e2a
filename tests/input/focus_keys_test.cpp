// The focus, skip, heading and step keys through the dispatcher.
#include <gtest/gtest.h>

#include <utility>

#include "input/order_key_common.h"
#include "input/order_key_fixture.h"

namespace vellumar::test {
namespace {

// Presses keys on a five by five map and checks what the player gets back: speech, pauses, error
// sounds and bumps, along with the cursor, the selected unit and the unit tables. A test usually
// puts the cursor and the focused unit in place with Focus, sends keys through Press, Ctrl or
// Shift, then compares the recorded output with the game state. FocusKeys supplies the map and its
// unit numbers, and two parameterised fixtures derived from it run one test body over a table of
// cases. Unit number 0 means no unit, and the game flags use -1 for set and 0 for clear.
constexpr int16_t kK = 75, kL = 76, kI = 73, kO = 79, kTab = 9, kSpace = 32;

class FocusKeys : public OrderKeyTest {
  protected:
    // The Tab waits (the focus cues wait too, for shorter times).
    size_t TabWaits() const {
        // The match is exact, so a pause counts as a Tab wait only if it was recorded as 0.3; the
        // shorter cue pauses drop out.
        const auto& p = world.services.pauses;
        return static_cast<size_t>(std::count(p.begin(), p.end(), 0.3));
    }
    // The first string is the northern row, y = 5, and x counts from 1 at the left. So "#ai1#" is
    // y = 3, with the armour at x = 2, the infantry at 3 and the city at 4, and the enemy in
    // "##I##" is at (3, 2). Moving a letter means changing the coordinates in the lookups below
    // and in the tests.
    FocusKeys()
        : OrderKeyTest({
              "#####",
              "#####",
              "#ai1#",
              "##I##",
              "#####",
          }) {}
    // These initialisers run after the base constructor has received the map, so the units can
    // already be looked up by cell.
    int16_t armour = world.UnitAt(2, 3);
    int16_t infantry = world.UnitAt(3, 3);
    int16_t enemy = world.UnitAt(3, 2);
    int16_t city = world.UnitAt(4, 3);
};

TEST_F(FocusKeys, ASingleTabSpeaksTheUnitAfterItsWait) {
    Focus(3, 3, infantry);
    services().clock = 50;
    Press(kTab);
    EXPECT_EQ(TabWaits(), 1u);
    EXPECT_FALSE(Spoken().empty());
    EXPECT_EQ(game.Tick.LastFocusUnit, infantry); // the unit report played its cues
}

TEST_F(FocusKeys, TabWithNoFocusedUnitSpeaksTheCellAtOnce) {
    Focus(3, 3, 0);
    Press(kTab);
    EXPECT_EQ(TabWaits(), 0u);
    EXPECT_FALSE(Spoken().empty());
}

// The second Tab arrives inside the first one's wait, across midnight on the wall clock:
// the interval is measured on the monotonic clock.
TEST_F(FocusKeys, TwoQuickTabsGiveTheCellReportThenTheUnitReport) {
    Focus(3, 3, infantry);
    services().clock = 100;
    // Puts midnight between the two presses: 100 plus the offset is 86399.9 seconds into the day,
    // and 0.2 seconds later it is 86400.1, past the 86400 of a full day. An interval taken from
    // the time of day would go wrong here.
    services().midnightOffset = 24 * 3600.0 - 100.1;
    std::vector<std::string> duringWait;
    // The callback presses the second Tab from within the first one's wait, so the two key
    // handlers are nested. It needs no guard against running again because the second Tab is
    // expected not to wait.
    services().interrupt = [&] {
        services().clock += 0.2;
        Press(kTab);
        // Copies the speech as it stands once the second Tab is handled but the first has yet to
        // finish; anything beyond this copy was spoken after the wait.
        duringWait = Spoken();
    };
    Press(kTab);
    EXPECT_EQ(TabWaits(), 1u); // the second Tab did not wait
    ASSERT_FALSE(duringWait.empty());
    EXPECT_GT(Spoken().size(), duringWait.size()); // the unit report came after
    EXPECT_EQ(game.Tick.LastFocusUnit, infantry);
}

TEST_F(FocusKeys, ASlowSecondTabIsAnotherUnitReport) {
    Focus(3, 3, infantry);
    services().clock = 10;
    Press(kTab);
    // A full second passes here, against 0.2 in the quick case, so each press goes through a wait
    // of its own.
    services().clock += 1.0;
    Press(kTab);
    EXPECT_EQ(TabWaits(), 2u);
}

// A busy program reads a second Tab right after the first, though it was pressed a second
// later: by the keys' own stamps it is no quick second Tab, and asks for the unit again.
TEST_F(FocusKeys, TabsAreQuickByTheirOwnTimeStampsNotWhenTheyAreRead) {
    Focus(3, 3, infantry);
    services().clock = 50;
    // The key stamps run apart from the clock. The clock advances only 0.05 seconds between the
    // presses while the stamps go from 7000 to 7001, so the expected two waits can come only from
    // comparing stamps.
    services().keySeconds = 7000.0;
    bool secondPressed = false;
    services().interrupt = [&] {
        // The second Tab waits too and so re-enters this callback. exchange returns the old value,
        // false the first time and true afterwards, which stops the presses from recursing.
        if (std::exchange(secondPressed, true)) return;
        services().clock += 0.05;
        services().keySeconds = 7001.0;
        Press(kTab);
    };
    Press(kTab);
    EXPECT_EQ(TabWaits(), 2u);
}

TEST_F(FocusKeys, StepsMoveTheCursorAndBumpAtTheEdge) {
    Focus(3, 5, 0);
    Press(kI); // north from the top row
    EXPECT_EQ(game.MapCursor, (CellCoord{3, 5}));
    EXPECT_EQ(Bumps(), 1);
    EXPECT_FALSE(Spoken().empty());
    Focus(5, 5, 0);
    ClearRecords();
    Press(kO); // north-east from the north-east corner
    EXPECT_EQ(Bumps(), 2);
    Focus(3, 3, 0);
    Press(kL);
    EXPECT_EQ(game.MapCursor, (CellCoord{4, 3}));
}

struct OneCellMoveCase {
    const char* name;
    int16_t x, y;
    bool usedUp;
    const char* text; // "" : the error sound instead
};

class OneCellMoves : public FocusKeys, public testing::WithParamInterface<OneCellMoveCase> {};

TEST_P(OneCellMoves, CtrlDirectionRefusesWhatCannotMove) {
    const OneCellMoveCase& c = GetParam();
    const int16_t unit = world.UnitAt(c.x, c.y);
    // Spending the type's whole allowance leaves the unit with no moves, whatever number that type
    // has.
    if (c.usedUp) game.Units.MovesUsed[unit] = game.TypeOf(unit).Moves;
    // No unit is focused, so the key has to find its unit from the cursor cell.
    Focus(c.x, c.y, 0);
    Ctrl(kL);
    EXPECT_EQ(game.Units.Position[unit], (CellCoord{c.x, c.y}));
    EXPECT_EQ(game.SelectedUnit, 0);
    if (std::string(c.text).empty()) {
        EXPECT_EQ(ErrorSounds(), 1);
    } else {
        // Comparing the whole list also rules out any extra speech beside the refusal.
        EXPECT_EQ(Spoken(), std::vector<std::string>{c.text});
    }
}

// The last argument turns each case name into the end of the test name, so names must be unique
// and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OneCellMoves,
                         testing::Values(OneCellMoveCase{"MovesUsedUp", 3, 3, true,
                                                         "No more moves for this time period"},
                                         OneCellMoveCase{"EnemyUnit", 3, 2, false, ""},
                                         OneCellMoveCase{"City", 4, 3, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FocusKeys, CtrlDirectionMovesTheOwnUnitShownOnTheCursorCell) {
    Focus(2, 3, 0);
    Ctrl(kI);
    EXPECT_EQ(game.Units.Position[armour], (CellCoord{2, 4}));
}

TEST_F(FocusKeys, KWhileTheGameWaitsToBeginOnlyHintsToPlayerOne) {
    game.Movement.MoveLock = -1;
    for (const int16_t player : {1, 2}) {
        // Without this, the hint spoken to player 1 would still be on record when player 2 is
        // checked.
        ClearRecords();
        game.LocalPlayer = player;
        Focus(3, 3, 0);
        Press(kK);
        EXPECT_EQ(game.Movement.MovementTickRequested, 0);
        // The comparison with a bool checks both directions: player 1 must hear the hint and
        // player 2 must not.
        EXPECT_EQ(Said("When you have the people you want, go to the multi-user menus, select "
                       "\"game\", and then select \"Begin Game\""),
                  player == 1)
            << player;
    }
    EXPECT_TRUE(game.Movement.MoveLock != 0);
}

TEST_F(FocusKeys, KGivesTheFocusBackToTheUnitTheCursorLeft) {
    Focus(3, 3, infantry);
    Press(kL); // the cursor leaves the unit
    // Set beforehand so that the 0 expected below shows that K cleared it.
    game.Announcements.QuietFlag = -1;
    Press(kK);
    EXPECT_EQ(game.SelectedUnit, infantry);
    EXPECT_EQ(game.Movement.MovementTickRequested, -1);
    EXPECT_EQ(game.Announcements.QuietFlag, 0);
}

TEST_F(FocusKeys, KDoesNotGiveTheFocusBackToACapturedUnit) {
    Focus(3, 3, infantry);
    Press(kL);
    // The owner changes after the cursor has left, so K has to check ownership at the moment it
    // would give the focus back.
    game.Units.Owner[infantry] = 2;
    Press(kK);
    EXPECT_EQ(game.SelectedUnit, 0);
}

TEST_F(FocusKeys, CtrlKSwitchesAutoMoveBothWays) {
    Ctrl(kK);
    Ctrl(kK);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"Auto Move on.", "Auto Move off."}));
    EXPECT_EQ(game.Movement.AutoMove, 0);
    EXPECT_EQ(game.Queue.MoveQueueCount, -1);
}

TEST_F(FocusKeys, ShiftKFocusesTheCityTheUnitStandsIn) {
    // The unit shares cell (4, 3) with the city, so the selection must change from one to the
    // other without the cursor moving.
    const int16_t inCity = world.AddUnit(kInfantry, 1, 4, 3);
    Focus(4, 3, inCity);
    Shift(kK);
    EXPECT_EQ(game.SelectedUnit, city);
    EXPECT_EQ(Spoken(), std::vector<std::string>{Name(city) + " at 4, 3"});
}

TEST_F(FocusKeys, ShiftSpaceOnAFreeStandingUnitRefusesAndDropsTheFocus) {
    Focus(3, 3, infantry);
    Shift(kSpace);
    EXPECT_EQ(ErrorSounds(), 1);
    EXPECT_EQ(game.SelectedUnit, 0);
}

TEST_F(FocusKeys, ShiftSpaceSkipsEveryUnitInTheCity) {
    const int16_t first = world.AddUnit(kInfantry, 1, 4, 3);
    const int16_t second = world.AddUnit(kArmour, 1, 4, 3);
    Focus(4, 3, first);
    Shift(kSpace);
    EXPECT_EQ(ErrorSounds(), 0);
    EXPECT_EQ(game.SelectedUnit, 0);
    EXPECT_EQ(game.Units.Position[second], (CellCoord{4, 3}));
}

TEST_F(FocusKeys, CtrlSpaceSkipsTheOwnUnitShownButNotAnEnemy) {
    Focus(3, 2, 0);
    Ctrl(kSpace);
    EXPECT_EQ(game.SelectedUnit, 0);
    EXPECT_TRUE(Spoken().empty());
}

TEST_F(FocusKeys, ShiftDirectionGivesTheFocusedUnitAHeading) {
    Focus(3, 3, infantry);
    Shift(kL);
    // Masking out the one bit keeps the check independent of whatever else the status word holds.
    EXPECT_NE(game.Units.Status[infantry] & 0x1, 0); // heading east
}

// A focused unit destroyed or taken since it got the focus is refused aloud by every key
// that acts on it.
struct StaleCase {
    const char* name;
    int16_t keyCode;
    // Modifier bits passed along with the key code; 0 is the plain key.
    int16_t shift;
    bool captured;
};

class StaleFocus : public FocusKeys, public testing::WithParamInterface<StaleCase> {};

TEST_P(StaleFocus, IsRefusedAloud) {
    const StaleCase& c = GetParam();
    Focus(3, 3, infantry);
    // The unit goes stale only after it has the focus. Capture keeps its type but changes the
    // owner to 2, while destruction sets the type to 0 and leaves the owner alone, so a key
    // handler must test both.
    if (c.captured)
        game.Units.Owner[infantry] = 2;
    else
        game.Units.UnitType[infantry] = 0;
    Press(c.keyCode, c.shift);
    EXPECT_TRUE(Said(std::string(kStaleUnitText)));
    EXPECT_EQ(game.SelectedUnit, 0);
    // Matters most for the Ctrl+L cases, where a missed check would show as a move to (4, 3).
    EXPECT_EQ(game.Units.Position[infantry], (CellCoord{3, 3}));
}

INSTANTIATE_TEST_SUITE_P(Keys, StaleFocus,
                         testing::Values(StaleCase{"TabDestroyed", kTab, 0, false},
                                         StaleCase{"CtrlLCaptured", kL, kControlBit, true},
                                         StaleCase{"CtrlLDestroyed", kL, kControlBit, false},
                                         StaleCase{"ShiftKCaptured", kK, kShiftBit, true},
                                         StaleCase{"ConfirmCaptured", 84, 0, true},
                                         StaleCase{"BombardDestroyed", 66, 0, false},
                                         StaleCase{"CarrierCaptured", 89, 0, true},
                                         StaleCase{"WakeDestroyed", 87, 0, false},
                                         StaleCase{"PathCaptured", 70, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys pressed while a key move waits on a question do not start another move; keys
// pressed while the period ends wait for the next period.
TEST_F(FocusKeys, MoveKeysWaitWhileAMoveOrThePeriodEndIsUnderWay) {
    // Each flag is raised alone and cleared at the end of its pass, so the second pass sees only
    // the period ending.
    for (int16_t* flag : {&game.Movement.KeyMoveActive, &game.Tick.PeriodEnding}) {
        *flag = -1;
        Focus(3, 3, infantry);
        Ctrl(kL);
        Ctrl(kSpace);
        EXPECT_EQ(game.Units.Position[infantry], (CellCoord{3, 3}));
        *flag = 0;
    }
    EXPECT_GE(Bumps(), 2);
    // Four presses are made in all, two under each flag. The two made while the period ends are
    // held for later, and the two made during a key move are not kept.
    EXPECT_EQ(program.Keyboard.HeldKeys.size(), 2u);
}

} // namespace
} // namespace vellumar::test
