// The placement, cursor, search, unit-list, memory and information keys, each driven
// through the real key dispatcher on a small land map.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/program.h"
#include "dialogs/select_list.h"
#include "input/command_keys.h"
#include "input/key_commands.h"
#include "input/key_dispatcher.h"
#include "movement/movement_tick.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

using test::TestWorld;

// Wide and high enough that steps of ten cells and placement boxes fit without meeting an edge by
// accident.
constexpr int16_t kWidth = 50, kHeight = 40;

std::vector<std::string> LandMap() {
    return std::vector<std::string>(kHeight, std::string(kWidth, '#'));
}

// The state shared by the key tests: an all-land map, a running game with its keys switched on and
// the cursor at (10, 10). Tests press keys by number and then read the cursor, the lists, the
// recorded speech and sounds, or the menus that were asked for.
class CommandKeys : public testing::Test {
  protected:
    CommandKeys() {
        // Flags in this game are -1 for on and 0 for off.
        game.Combat.GameInProgress = -1;
        game.Combat.GameKeysActive = -1;
        game.Movement.AutoMove = 0;
        // The two cues get file names of their own, so a test can tell the soft refusal from
        // "error.wav".
        game.Rules.General.Sound(SoundRole::ErrorBoopSound) = "boop.wav";
        game.Rules.General.Sound(SoundRole::SuccessfulOperation) = "success.wav";
        game.MapCursor = {10, 10};
        game.Options.NumericOptions[10] = 2; // reports name new areas without asking
        // The list keys write into the select list, so it has to be in place before a test presses
        // one.
        InstallSelectList(game);
        // Stands in for the menus: nothing opens, and the id and depth are kept as one text such
        // as "SURVEY//00@1".
        program.Keyboard.Hooks.MenuRoutine = [this](std::string_view id, int16_t depth) {
            menus.push_back(std::string(id) + "@" + std::to_string(depth));
        };
    }
    // The value is the key code plus a thousands part for the keys held with it: 1035 is Shift
    // with End (35), 2066 is Control with B (66) and 4051 is Alt with 3 (51). The key goes through
    // the same dispatcher the program uses, so routing is tested too.
    void Press(int32_t value) { DispatchKey(program, game, static_cast<int16_t>(value), 0); }
    std::vector<std::string> Spoken() const { return world.services.SpokenTexts(); }
    bool Said(const std::string& text) const { return world.services.WasSaid(text); }
    bool ErrorSounded() const { return world.services.SoundPlayed("error.wav"); }
    // Empties the records of both the services and the menus. Tests call it when a later check
    // would otherwise be met by something heard earlier.
    void Clear() {
        world.services.Clear();
        menus.clear();
    }
    std::vector<int32_t> ListedUnits() const {
        std::vector<int32_t> listed;
        // The item data of a row is the number of the unit it shows, and the result keeps the
        // order of the rows.
        for (const SelectListRow& row : game.Reports.UnitList.Select.Rows)
            listed.push_back(row.ItemData);
        return listed;
    }
    static bool Has(const std::vector<int32_t>& list, int32_t unit) {
        return std::find(list.begin(), list.end(), unit) != list.end();
    }

    // The order of these members matters: the two references bind to parts of the world, so the
    // world must be built before them.
    TestWorld world{LandMap()};
    Game& game = world.game;
    test::RecordingServices& services = world.services;
    Program program;
    std::vector<std::string> menus;
};

// ---- Go to typed coordinates -------------------------------------------------------

struct GoToCase {
    std::string name;
    std::string answer;
    CellCoord expected; // x 0: refused with the error sound, cursor unchanged
};

// Lets a failure message show the name of the case instead of its raw bytes.
void PrintTo(const GoToCase& c, std::ostream* out) {
    *out << c.name;
}

class GoTo : public CommandKeys, public testing::WithParamInterface<GoToCase> {};

TEST_P(GoTo, ReadsTheAnswerOrRefusesIt) {
    const GoToCase& c = GetParam();
    services.AnswerInputBox(c.answer, "Enter the X, Y coordinates:");
    Press(71);
    // Columns count from 1, so an expected x of 0 cannot be a real target and can stand for a
    // refusal.
    if (c.expected.x == 0) {
        EXPECT_TRUE(ErrorSounded());
        EXPECT_EQ(game.MapCursor, (CellCoord{10, 10}));
    } else {
        EXPECT_FALSE(ErrorSounded());
        EXPECT_EQ(game.MapCursor, c.expected);
    }
}

// Shows which forms are read. Exactly four digits split in the middle, so "1234" is column 12, row
// 34, while five digits are refused. Of three numbers the first two count, unless the first is 0:
// "0,5,7" gives (5, 7). Column 200 is beyond the 50 of the map, and 99999999999 does not fit in 32
// bits; both must be refused and not cut down to something that fits.
INSTANTIATE_TEST_SUITE_P(
    Answers, GoTo,
    testing::Values(GoToCase{"comma", "12,34", {12, 34}}, GoToCase{"blank", "12 34", {12, 34}},
                    GoToCase{"xxyy", "1234", {12, 34}}, GoToCase{"letters", "x12y34", {12, 34}},
                    GoToCase{"threeNumbersFirstZero", "0,5,7", {5, 7}},
                    GoToCase{"threeNumbersTakeTheFirstTwo", "1,2,3", {1, 2}},
                    GoToCase{"columnOffMap", "200,5", {}}, GoToCase{"fiveDigits", "12345", {}},
                    GoToCase{"oneNumber", "7", {}}, GoToCase{"hugeNumber", "99999999999,3", {}},
                    GoToCase{"noDigits", "north", {}},
                    // The four-digit form reads each half as a number: "0a" is no column.
                    GoToCase{"fourDigitsAfterALetter", "0a1234", {}}),
    [](const testing::TestParamInfo<GoToCase>& info) { return info.param.name; });

TEST_F(CommandKeys, GoToWithAnEmptyAnswerDoesNothing) {
    services.AnswerInputBox("");
    Press(71);
    // An empty answer is a cancel and not a bad entry, hence no error sound, unlike "north" in the
    // table above.
    EXPECT_FALSE(ErrorSounded());
    EXPECT_EQ(game.MapCursor, (CellCoord{10, 10}));
}

// ---- Cursor, contacts, alert, sticky mode -----------------------------------------

TEST_F(CommandKeys, PageAndEdgeKeysStayOnTheMap) {
    // Row 37 plus 10 would be 47, beyond the 40 rows, so the cursor stops at 40. Rows grow to the
    // north and columns to the east. The later keys each start from the cell the one before
    // reached.
    game.MapCursor = {10, kHeight - 3};
    Press(33); // PageUp: 10 north, clamped to the north edge with the bump
    EXPECT_EQ(game.MapCursor, (CellCoord{10, kHeight}));
    Press(1035); // Shift+End
    EXPECT_EQ(game.MapCursor, (CellCoord{kWidth, kHeight}));
    Press(1034); // Shift+PageDown
    EXPECT_EQ(game.MapCursor, (CellCoord{kWidth, 1}));
    Press(36); // Home: 10 west
    EXPECT_EQ(game.MapCursor, (CellCoord{kWidth - 10, 1}));
}

TEST_F(CommandKeys, EnterSelectsOnlyAnOwnUnit) {
    // Own and enemy units both stand ready, and the same key is pressed on each; only the owner
    // differs.
    const int16_t own = world.AddUnit(test::kInfantry, 1, 10, 10);
    world.AddUnit(test::kInfantry, 2, 12, 10);
    Press(13);
    EXPECT_EQ(game.SelectedUnit, own);
    EXPECT_EQ(Spoken().back(), "selected");
    game.SelectedUnit = 0;
    game.MapCursor = {12, 10};
    Clear();
    Press(13);
    EXPECT_EQ(game.SelectedUnit, 0);
    // The refusal is the soft cue from the fixture and not the error sound.
    EXPECT_TRUE(services.SoundPlayed("boop.wav"));
}

TEST_F(CommandKeys, ContactBrowsingWrapsAndForgetsDeadSlots) {
    const int16_t own = world.AddUnit(test::kInfantry, 1, 20, 20);
    const int16_t enemy = world.AddUnit(test::kInfantry, 2, 21, 20);
    auto& events = game.Combat.History.Events;
    // The newest contact comes first in the array, while ReviewIndex counts from 1: slot 1 is
    // events[0].
    events[0] = {own, enemy, {21, 20}, "Contact one"};
    events[1] = {own, enemy, {5, 5}, "Contact two"};
    // No unit has number 99 or 98, so this entry points at two slots that hold nobody.
    events[2] = {99, 98, {7, 7}, "Both gone"};
    game.Combat.History.ReviewIndex = 2;
    Press(2033); // back to slot 1
    EXPECT_EQ(game.Combat.History.ReviewIndex, 1);
    EXPECT_TRUE(Said("Back to last contact"));
    EXPECT_TRUE(Said("Contact one"));
    // The cursor goes to where the own unit stands, (20, 20), and not to the cell kept with the
    // contact, (21, 20).
    EXPECT_EQ(game.MapCursor, (CellCoord{20, 20}));
    Clear();
    // The enemy stands at (21, 20) and the contact was recorded at (5, 5), so the text is
    // announced as history.
    Press(2034); // slot 2: the enemy has moved on since
    EXPECT_TRUE(Said("Historical note: Contact two"));
    Clear();
    Press(2035); // from the oldest: slot 3 is emptied on the way, slot 2 found
    EXPECT_EQ(events[2].OwnUnit, 0);
    EXPECT_EQ(game.Combat.History.ReviewIndex, 2);
}

TEST_F(CommandKeys, BackToTheLastAlertAndStickyMode) {
    Press(7065);
    EXPECT_TRUE(Said("No alert to go back to")) << "not a silent key before the first alert";
    const int16_t sentry = world.AddUnit(test::kInfantry, 1, 30, 30);
    // The three values belong together: the text is spoken, the cell moves the cursor and the unit
    // becomes the selected one.
    game.UnitsOnMap.Alerts.LastAlertText = "Enemy near your sentry";
    game.UnitsOnMap.Alerts.LastAlertCell = {30, 30};
    game.UnitsOnMap.Alerts.LastAlertUnit = sentry;
    Press(7065);
    EXPECT_EQ(game.MapCursor, (CellCoord{30, 30}));
    EXPECT_EQ(game.SelectedUnit, sentry);
    EXPECT_TRUE(Said("Enemy near your sentry"));
    Press(4079);
    Press(4079);
    // Kept in a variable because Spoken returns a new vector on each call, and the two iterators
    // below must come from the same one.
    const auto spoken = Spoken();
    EXPECT_EQ(std::vector<std::string>(spoken.end() - 2, spoken.end()),
              (std::vector<std::string>{"Default Sticky Mode on", "Default Sticky Mode off"}));
}

TEST_F(CommandKeys, MenuKeysOpenTheirMenusAtTheirDepth) {
    // The number after the @ is the depth the menu is opened at, which is one more than the
    // current MenuDepth: 1 from the map, and 3 once MenuDepth is 2, as tested at the end.
    const std::vector<std::pair<int, std::string>> cases{
        {120, "INFORMATION//00@1"},  {121, "COMMANDS//00@1"}, {122, "COMMANDS//ME@1"},
        {123, "SURVEY//00@1"},       {4075, "LISTS//01@1"},   {4081, "SURVEY//GE@1"},
        {4080, "SURVEY//PI@1"},      {192, "MEMORY//RE@1"},   {2192, "MEMORY//SE@1"},
        {4112, "INFORMATION//UN@1"}, {2067, "REMOTE//CH@1"},  {186, "MENU//MU@1"},
        {88, "DIRECTIONS//00@1"},    {67, "DIRECTIONS//00@1"}};
    for (const auto& [value, menu] : cases) {
        menus.clear();
        Press(value);
        EXPECT_EQ(menus, std::vector<std::string>{menu}) << value;
    }
    // X and C open the same menu, so the id cannot tell them apart; the key pressed is kept in the
    // mode. 67 is C, the last row of the table.
    EXPECT_EQ(program.Menus.DirectionMenuMode, 67);
    program.Menus.MenuDepth = 2;
    menus.clear();
    Press(120);
    EXPECT_EQ(menus, std::vector<std::string>{"INFORMATION//00@3"});
}

// ---- Unit-list keys ----------------------------------------------------------------

TEST_F(CommandKeys, AltDigitLimitsTheRangeOfOneRefreshOnly) {
    // From the cursor at (10, 10) the first unit is 2 cells away and the second 6, on either side
    // of the limit of 3.
    const int16_t near = world.AddUnit(test::kInfantry, 1, 12, 10);
    const int16_t far = world.AddUnit(test::kInfantry, 1, 16, 10);
    Press(4051); // Alt+3
    EXPECT_TRUE(Has(ListedUnits(), near));
    EXPECT_FALSE(Has(ListedUnits(), far));
    Press(5001); // the next refresh: range 1000 again
    EXPECT_TRUE(Has(ListedUnits(), near));
    EXPECT_TRUE(Has(ListedUnits(), far));
}

TEST_F(CommandKeys, RefreshKeepsTheSelectedUnitsLine) {
    world.AddUnit(test::kInfantry, 1, 12, 10);
    const int16_t kept = world.AddUnit(test::kInfantry, 1, 16, 10);
    Press(5001);
    SelectListModel& list = game.Reports.UnitList.Select;
    // Finds the row by unit number, since the place of a unit in the list is just what may change.
    const auto line = std::find_if(list.Rows.begin(), list.Rows.end(),
                                   [&](const SelectListRow& r) { return r.ItemData == kept; });
    ASSERT_NE(line, list.Rows.end());
    list.Current = static_cast<int>(line - list.Rows.begin());
    // At one cell from the cursor this unit is nearer than the others and goes before them. If the
    // index were simply kept, the current line would jump to another unit.
    world.AddUnit(test::kInfantry, 1, 11, 10); // a new line before it
    Press(4121);                               // own units
    // Checked before the cast below, where a negative index would turn into a huge one.
    ASSERT_GE(list.Current, 0);
    EXPECT_EQ(list.Rows[static_cast<size_t>(list.Current)].ItemData, kept);
}

TEST_F(CommandKeys, ABoxMarkedAtTwoCornersListsTheOwnUnitsBetweenThem) {
    // The corners (10, 20) and (4, 25) span columns 4 to 10 and rows 20 to 25, edges included. One
    // unit is well inside, one on the corner itself, one a column too far west, one a row too far
    // north, and the enemy is inside but not ours.
    const int16_t inside = world.AddUnit(test::kInfantry, 1, 7, 22);
    const int16_t corner = world.AddUnit(test::kInfantry, 1, 4, 25);
    const int16_t west = world.AddUnit(test::kInfantry, 1, 3, 22);
    const int16_t north = world.AddUnit(test::kInfantry, 1, 7, 26);
    const int16_t enemy = world.AddUnit(test::kInfantry, 2, 8, 21);
    game.MapCursor = {10, 20};
    Press(2066);
    EXPECT_EQ(Spoken().back(), "First corner defined. Now move to the opposit corner of your area "
                               "and press Control-B once more.");
    // The second corner lies west and north of the first, so the box has to be put in order before
    // cells are compared with it.
    game.MapCursor = {4, 25};
    Press(2066);
    const auto listed = ListedUnits();
    EXPECT_TRUE(Has(listed, inside));
    EXPECT_TRUE(Has(listed, corner));
    EXPECT_FALSE(Has(listed, west));
    EXPECT_FALSE(Has(listed, north));
    EXPECT_FALSE(Has(listed, enemy));
    // A West of 0 means that no first corner is waiting, so the next press starts a new box.
    EXPECT_EQ(game.Reports.UnitList.Box.West, 0);
    EXPECT_EQ(game.Reports.List.ListSide, 4); // side put back
}

struct AnchorCase {
    std::string name;
    CellCoord cursor, anchor;
    std::string text;
};
void PrintTo(const AnchorCase& c, std::ostream* out) {
    *out << c.name;
}
// Needs no world: the text depends on the two cells alone.
class AnchorDistance : public testing::TestWithParam<AnchorCase> {};
TEST_P(AnchorDistance, SaysDistanceAndDirection) {
    EXPECT_EQ(AnchorDistanceText(GetParam().cursor, GetParam().anchor), GetParam().text);
}
// The distance is the larger of the two differences and not their sum: 3 rows and 2 columns give
// 3. A direction with a difference of 0 is left out, and the same cell has a text of its own. The
// double space after "distance" is part of what is expected.
INSTANTIATE_TEST_SUITE_P(
    Texts, AnchorDistance,
    testing::Values(
        AnchorCase{"northWest",
                   {8, 13},
                   {10, 10},
                   "The distance  is 3 away, and this unit is 3 to the north and 2 to the west of "
                   "the anchor."},
        AnchorCase{"southEast",
                   {12, 9},
                   {10, 10},
                   "The distance  is 2 away, and this unit is 1 to the south and 2 to the east of "
                   "the anchor."},
        AnchorCase{"east",
                   {15, 10},
                   {10, 10},
                   "The distance  is 5 away, and this unit is 5 to the east of the anchor."},
        AnchorCase{"same", {10, 10}, {10, 10}, "No distance away."}),
    [](const testing::TestParamInfo<AnchorCase>& info) { return info.param.name; });

// R: the unit at hand roams and the order is said, as a notice; an enemy's unit answers
// with the error sound.
TEST_F(CommandKeys, RSaysTheRoamingOrderOrRefuses) {
    const int16_t tank = world.AddUnit(test::kArmour, 1, 10, 10);
    Press(82);
    EXPECT_TRUE(HasStatus(game.Units.Status[tank], Roaming));
    // Nothing was selected before; the key took the unit at the cursor and left it selected.
    EXPECT_EQ(game.SelectedUnit, tank);
    EXPECT_TRUE(Said("***" + UnitNameForPlayer(game, tank, -1, 0) + " set to Roaming."))
        << testing::PrintToString(Spoken());
    Clear();
    // With the tank still selected the key could act on it again, so the selection is cleared
    // before the enemy is tried.
    game.SelectedUnit = 0;
    game.MapCursor = {20, 20};
    const int16_t enemy = world.AddUnit(test::kArmour, 2, 20, 20);
    Press(82);
    EXPECT_TRUE(ErrorSounded());
    EXPECT_TRUE(Spoken().empty()) << testing::PrintToString(Spoken());
    EXPECT_FALSE(HasStatus(game.Units.Status[enemy], Roaming));
}

TEST_F(CommandKeys, AnchorKeysMeasureFromTheMarkedCell) {
    Press(2088);
    EXPECT_EQ(Spoken().back(), "Placing anchor.");
    // The anchor is a cell and not a unit, and is kept in the program's key state from one key
    // press to the next.
    EXPECT_EQ(program.KeyCommands.MeasureAnchor, (CellCoord{10, 10}));
    game.MapCursor = {8, 13};
    // The same cells as in the northWest row above, now through the keys and the stored anchor.
    Press(7086);
    EXPECT_EQ(Spoken().back(), "The distance  is 3 away, and this unit is 3 to the north and 2 to "
                               "the west of the anchor.");
}

TEST_F(CommandKeys, SwitchesSpeakTheirNewState) {
    // Each key is pressed twice, and both states must be spoken, the first text being the state
    // after one press. The records are cleared per key, so a text cannot come from an earlier row.
    const std::vector<std::pair<int, std::vector<std::string>>> cases{
        {46, {"Cities will not be included in list", "Cities will be included on list"}},
        {4118, {"Direction Sort", "Distance Sort"}},
        {4119, {"Only distance and direction", "Standard List Format"}}};
    for (const auto& [value, texts] : cases) {
        Clear();
        Press(value);
        Press(value);
        EXPECT_TRUE(Said(texts[0])) << value;
        EXPECT_TRUE(Said(texts[1])) << value;
    }
}

TEST_F(CommandKeys, SelectionConditionOpensTheSelectMenuOfWhatIsListed) {
    // With nothing listed the general menu opens. Below, a list narrowed to cities opens the city
    // menu instead.
    Press(4077);
    EXPECT_EQ(menus, std::vector<std::string>{"SELECT//00@0"});
    world.AddUnit(test::kCity, 1, 12, 10);
    game.Reports.List.ListUnitType = test::kCity;
    // Setting the type alone does not change what is listed; the refresh builds the list that the
    // next key looks at.
    Press(5001);
    menus.clear();
    Press(4078);
    EXPECT_EQ(menus, std::vector<std::string>{"SELECT//CI@0"});
    EXPECT_EQ(game.Reports.Condition.ConditionMatching, 0);
}

// ---- Memory slots ------------------------------------------------------------------

TEST_F(CommandKeys, DigitKeysKeepAndFindCells) {
    // 48 is the code of the digit 0, so 48 + 3 is the key 3. The plain digit goes to a kept cell
    // and 1000 more keeps the cursor's cell.
    Press(3 + 48); // empty entry
    EXPECT_TRUE(ErrorSounded());
    EXPECT_EQ(Spoken().back(), "No place kept");
    EXPECT_EQ(game.MapCursor, (CellCoord{10, 10}));
    game.MapCursor = {20, 30};
    Press(1000 + 48 + 3);
    EXPECT_EQ(Spoken().back(), "In Memory");
    game.MapCursor = {1, 1};
    Press(48 + 3);
    EXPECT_EQ(game.MapCursor, (CellCoord{20, 30}));
}

TEST_F(CommandKeys, AFollowedUnitIsFoundWhereItIsUntilItsSlotIsReused) {
    const int16_t unit = world.AddUnit(test::kInfantry, 1, 10, 10);
    // The serial number is what identifies a unit over time, since its slot can be given to
    // another one.
    game.Units.SerialNumber[unit] = 7;
    // Keeps the unit under the cursor and not the cell, so the later recall must give (15, 12) and
    // not (10, 10).
    Press(3000 + 48 + 5);
    game.Units.SetPosition(unit, {15, 12});
    Press(48 + 5);
    EXPECT_EQ(game.MapCursor, (CellCoord{15, 12}));
    // A changed serial number in the same slot plays the part of a new unit. Going by the slot
    // alone would lead the cursor to a stranger.
    game.Units.SerialNumber[unit] = 8; // the slot now holds another unit
    game.MapCursor = {1, 1};
    Press(48 + 5);
    EXPECT_TRUE(ErrorSounded());
    EXPECT_EQ(game.MapCursor, (CellCoord{1, 1}));
}

TEST_F(CommandKeys, CtrlDigitSetsAPathToTheKeptPlace) {
    // The key can fail for two reasons, no unit at the cursor or nothing kept under the digit, and
    // both end in the error sound. The records are cleared in between, so each check hears its own
    // press.
    Press(2000 + 48 + 4); // no unit at the cursor
    EXPECT_TRUE(ErrorSounded());
    const int16_t unit = world.AddUnit(test::kInfantry, 1, 10, 10);
    Clear();
    Press(2000 + 48 + 4); // empty entry
    EXPECT_TRUE(ErrorSounded());
    // Digit 4 uses entry 5: the entries start at 1 and the digits at 0.
    game.Places.SavedPlaces[5] = {"", 14, 10};
    Clear();
    Press(2000 + 48 + 4);
    EXPECT_EQ(game.Units.Destination[unit], (CellCoord{14, 10}));
    EXPECT_TRUE(Said(UnitNameForPlayer(game, unit, -1, 0) + " path set to 14, 10."));
    // Giving the order leaves the cursor where it was, unlike the plain digit, which moves it.
    EXPECT_EQ(game.MapCursor, (CellCoord{10, 10}));
}

TEST_F(CommandKeys, NamedPlacesReuseTheirNameInAnyCase) {
    services.AnswerInputBox("Harbour", "Memory name:");
    Press(1192);
    game.MapCursor = {30, 5};
    services.AnswerInputBox("HARBOUR");
    Press(1192);
    // The ten digits take entries 1 to 10, so the first named place is entry 11. The second answer
    // differs only in letter case, so it overwrites the cell and the spelling and the count stays.
    // "Depot" is new and becomes entry 12.
    EXPECT_EQ(game.Places.SavedPlaceCount, 11);
    EXPECT_EQ(game.Places.SavedPlaces[11].X, 30);
    EXPECT_EQ(game.Places.SavedPlaces[11].Name, "HARBOUR");
    EXPECT_EQ(Spoken().back(), "In Memory"); // as the digit keys answer
    services.AnswerInputBox("Depot");
    Press(1192);
    EXPECT_EQ(game.Places.SavedPlaceCount, 12);
}

// ---- Search and notes --------------------------------------------------------------

TEST_F(CommandKeys, SearchListsSeveralMatchesGoesToOneAndSaysWhenNone) {
    const int16_t a = world.AddUnit(test::kInfantry, 1, 12, 10);
    const int16_t b = world.AddUnit(test::kInfantry, 1, 20, 22);
    const int16_t hidden = world.AddUnit(test::kInfantry, 2, 30, 30);
    game.Units.UnitName[a] = "Red Fox";
    // The quote mark at the start of a name must not get in the way of a match inside it.
    game.Units.UnitName[b] = "\"Redwood";
    // An enemy unit that was not seen must stay out of the result, or a search would give it away.
    game.Units.UnitName[hidden] = "Redcap"; // never seen
    services.AnswerInputBox("rED");
    Press(114);
    EXPECT_EQ(ListedUnits(), (std::vector<int32_t>{a, b}));
    // A single match skips the list: the cursor goes there and the unit is selected.
    services.AnswerInputBox("wood", "Search for:");
    Press(114);
    EXPECT_EQ(game.MapCursor, (CellCoord{20, 22}));
    EXPECT_EQ(game.SelectedUnit, b);
    EXPECT_EQ(program.KeyCommands.LastSearchText, "wood");
    services.AnswerInputBox("zebra");
    Press(114);
    EXPECT_EQ(Spoken().back(), "String not found.");
    EXPECT_TRUE(ErrorSounded());
    // Escape (an empty answer) ends the search with a word; the last text is kept.
    Clear();
    game.MapCursor = {1, 1};
    services.AnswerInputBox("", "Search for:");
    Press(114);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"Cancelled"});
    // The failed search for "zebra" was kept as the last text; the empty answer must not replace
    // it.
    EXPECT_EQ(program.KeyCommands.LastSearchText, "zebra");
    EXPECT_EQ(game.MapCursor, (CellCoord{1, 1}));
}

TEST_F(CommandKeys, NotesAreAddedChangedAndRemoved) {
    world.AddUnit(test::kInfantry, 1, 10, 10);
    // The steps build on each other and on the same unit: a first text adds the note, another
    // changes it, the same text again changes nothing and is silent, and an empty one removes it.
    // They cannot be put in another order.
    const std::vector<std::pair<std::string, std::string>> steps{{"scout east", "note added"},
                                                                 {"scout west", "Note modified"},
                                                                 {"scout west", ""},
                                                                 {"", "Note removed"}};
    for (const auto& [answer, said] : steps) {
        Clear();
        services.AnswerInputBox(answer, "Note:");
        Press(2078);
        EXPECT_EQ(Spoken(),
                  said.empty() ? std::vector<std::string>{} : std::vector<std::string>{said})
            << answer;
    }
    game.MapCursor = {1, 1};
    // No answer is queued for this press.
    Press(2078); // no unit: asks nothing
    EXPECT_TRUE(ErrorSounded());
}

// ---- Information, pause, production, debug -----------------------------------------

TEST_F(CommandKeys, PauseInASinglePlayerGameTogglesAndSilencesTheTheme) {
    Press(80);
    EXPECT_EQ(program.Keyboard.GamePaused, -1);
    EXPECT_EQ(services.themeSilenced, 1);
    // The key is still answered while the game is paused, but only with the reminder that is the
    // second text below. P itself has to get through, or the game could not be resumed.
    Press(66); // refused while paused
    Press(80);
    EXPECT_EQ(program.Keyboard.GamePaused, 0);
    EXPECT_EQ(services.themeRestored, 1);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{
                            "Paused",
                            "Paused. Press P to continue. Press the semicolon to access the "
                            "Multi-user menus",
                            "Unpaused"}));
    // Without a network game nobody else has to be told.
    EXPECT_TRUE(services.server.empty());
}

TEST_F(CommandKeys, InANetworkGameOnlyThePauserOrTheHostResumes) {
    game.Announcements.RemoteGame = -1;
    game.LocalPlayer = 2;
    game.Players[1].GamerHandle = "host";
    game.Players[2].GamerHandle = "me";
    // Sets the pause directly, as if it had come from the other player; the handle in PausedBy
    // says who may lift it.
    program.Keyboard.GamePaused = -1;
    program.KeyCommands.PausedBy = "host";
    Press(80);
    EXPECT_EQ(Spoken().back(), "Pause performed by another player");
    EXPECT_TRUE(services.server.empty());
    // Playing on as player 1, whose handle is the one in PausedBy, the same key now works. The
    // refused press before sent nothing, so both messages belong to this one, and their order is
    // checked.
    game.LocalPlayer = 1;
    Press(80);
    EXPECT_EQ(program.Keyboard.GamePaused, 0);
    ASSERT_EQ(services.server.size(), 2u);
    EXPECT_EQ(services.server[0].gameOperation, 6);
    EXPECT_EQ(services.server[1].gameOperation, 4);
}

TEST_F(CommandKeys, ChangeProductionRefusesAnEnemyProducerAndAsksBeforeLosingProgress) {
    const int16_t enemyCity = world.AddUnit(test::kCity, 2, 10, 10);
    Press(1080);
    EXPECT_TRUE(ErrorSounded());
    game.Units.UnitType[enemyCity] = 0;
    // Empties the enemy's slot after setting its type to 0, so that it plays no part in the second
    // half.
    game.Units.ClearUnitSlot(enemyCity);
    const int16_t city = world.AddUnit(test::kCity, 1, 12, 10);
    game.Units.Production[city] = test::kArmour;
    game.Units.ProductionProgress[city] = 3;
    game.MapCursor = {12, 10};
    Clear();
    // Three time units are already spent, so the change must be confirmed first. A refusal has to
    // leave both the product and the progress alone.
    services.AnswerMsgBox(kAnswerNo, "You have already spent 3 time units");
    Press(1080);
    EXPECT_EQ(game.Units.Production[city], test::kArmour);
    EXPECT_EQ(game.Units.ProductionProgress[city], 3);
    // Shows that the question was really asked. Without this check the test would pass even if the
    // key did nothing at all.
    EXPECT_TRUE(services.AllAnswersUsed());
}

TEST_F(CommandKeys, TheDebugKeysAreALocalSettingOffByDefaultAndNeverInANetworkGame) {
    // The first value unlocks and the second opens the menu. While the setting is off the unlock
    // must stop before it asks for anything.
    Press(7115); // off: no password is asked
    Press(7114);
    EXPECT_TRUE(menus.empty());
    EXPECT_EQ(program.KeyCommands.DebugUnlocked, 0);

    program.KeyCommands.DebugKeysAllowed = -1;
    program.KeyCommands.DebugLockAnswer = "Let me in";
    std::vector<std::string> typed{"let me in", "Let me in"};
    // Hands out the typed answers one by one. The list has two, for the two unlock presses below;
    // a third would read from an empty vector.
    program.KeyCommands.Doors.AskPassword = [&](std::string_view) {
        std::string t = typed.front();
        typed.erase(typed.begin());
        return t;
    };
    Press(7115); // the letter case counts
    Press(7114);
    EXPECT_TRUE(menus.empty());
    Press(7115);
    Press(7114);
    EXPECT_EQ(menus, std::vector<std::string>{"DEBUG//00@1"});

    // The keys are unlocked at this point, so the empty menu list below comes from the network
    // game alone.
    game.Announcements.RemoteGame = -1;
    menus.clear();
    Press(7114);
    EXPECT_TRUE(menus.empty());
}

TEST_F(CommandKeys, UnitNumberAndRoam) {
    const int16_t unit = world.AddUnit(test::kInfantry, 1, 10, 10);
    game.Units.UnitName[unit] = "\"Old Guard";
    Press(2191);
    // Here the stored name is read out as it is, with its leading quote mark.
    EXPECT_EQ(Spoken().back(), "#" + std::to_string(unit) + " \"Old Guard");
    game.MapCursor = {1, 1};
    Clear();
    Press(82); // nothing to roam: the error sound, no word
    EXPECT_TRUE(Spoken().empty());
    EXPECT_TRUE(ErrorSounded());
}

// ---- Placement ---------------------------------------------------------------------

class Placement : public CommandKeys {
  protected:
    // Turns the fixture into the phase before play, in which player 1 spends points on units. The
    // zone covers columns 1 to 20 and rows 1 to 30, so the cursor at (10, 10) is inside it.
    Placement() {
        game.GameWide.PlacementPhase = -1;
        game.Players[1].PlacementZoneTopLeft = {1, 30};
        game.Players[1].PlacementZoneBottomRight = {20, 1};
        game.Players[1].PlacementPoints = 100;
        program.KeyCommands.PlacementType = test::kInfantry;
    }
    int OwnUnits() const {
        int n = 0;
        // Slots count from 1 and can be empty within the count, which a type of 0 shows. Deleted
        // units therefore drop out of the sum even if the count does not shrink.
        for (int16_t u = 1; u <= game.Units.UnitCount; ++u)
            n += game.Units.UnitType[u] != 0 && game.Units.Owner[u] == 1 ? 1 : 0;
        return n;
    }
    // The price of a unit is its build time, read from the rules so that the tests hold when the
    // rules change.
    int16_t Cost() const { return game.Rules.Type(test::kInfantry).BuildTime; }
};

TEST_F(Placement, KeysNeedAChosenType) {
    program.KeyCommands.PlacementType = 0;
    // Enter and B, the key for one unit and the key for a box, must both refuse before a box is
    // begun or a unit placed.
    for (int value : {13, 66}) {
        Clear();
        Press(value);
        EXPECT_EQ(Spoken(), std::vector<std::string>{
                                "First use the space key to select a unit for placement"});
    }
}

TEST_F(Placement, EnterPlacesOneUnitAndCountsItsCost) {
    Press(13);
    EXPECT_EQ(OwnUnits(), 1);
    EXPECT_EQ(Spoken(),
              (std::vector<std::string>{"Placing " + game.Rules.Type(test::kInfantry).Name +
                                            ", cost " + std::to_string(Cost()),
                                        std::to_string(100 - Cost()) + " remaining."}));
}

TEST_F(Placement, ABoxFillsTheCellsBetweenItsCornersAndThenDeletesThem) {
    // Raised so that six units can be paid for; what happens when the points run out is tested
    // separately.
    game.Players[1].PlacementPoints = 1000;
    game.MapCursor = {5, 5};
    Press(66);
    // Column 7, row 4 lies east and south of the first corner. Columns 5 to 7 and rows 4 to 5 make
    // 3 x 2 = 6 cells.
    game.MapCursor = {7, 4};
    Press(66); // 3 columns by 2 rows
    EXPECT_EQ(OwnUnits(), 6);
    for (int16_t x = 5; x <= 7; ++x)
        for (int16_t y = 4; y <= 5; ++y)
            EXPECT_NE(game.Map.At(x, y).TopUnit, 0) << x << "," << y;
    EXPECT_TRUE(Said("6 units added."));
    EXPECT_EQ(game.Reports.UnitList.Box.West, 0);

    // One answer is enough, as the question comes once for the whole box and not for each unit. It
    // must be queued before the keys are pressed.
    services.AnswerMsgBox(kAnswerYes, "Units found in this boxed area.");
    game.MapCursor = {5, 5};
    Press(2066);
    game.MapCursor = {7, 4};
    Press(2066);
    EXPECT_EQ(OwnUnits(), 0);
    EXPECT_TRUE(Said("6 units deleted."));
}

TEST_F(Placement, ABoxStopsWhenThePointsRunOut) {
    // Pays for two of the three cells in the row. The third is refused at exactly 0 points left,
    // and the two units already placed stay.
    game.Players[1].PlacementPoints = 2 * Cost();
    game.MapCursor = {5, 5};
    Press(66);
    game.MapCursor = {7, 5};
    Press(66);
    EXPECT_EQ(OwnUnits(), 2);
    EXPECT_EQ(Spoken().back(), "Insufficient placement points to create this unit. You have 0 "
                               "left. Press Escape if finished.");
}

TEST_F(Placement, EscapeConfirmedEndsThePhase) {
    Press(13);
    services.AnswerMsgBox(kAnswerYes, "points left for placement.");
    Press(27);
    EXPECT_EQ(game.GameWide.PlacementPhase, 0);
    // Ending the phase also asks for a movement tick, so the game goes on by itself.
    EXPECT_EQ(game.Movement.MovementTickRequested, -1);
    // The units placed must start the game with their moves unused.
    for (int16_t u = 1; u <= game.Units.UnitCount; ++u)
        EXPECT_EQ(game.Units.MovesUsed[u], 0);
}

TEST(PlacementSlotsTest, ARemotePlayerGetsOnlyItsOwnSlotNumbers) {
    TestWorld world{LandMap()};
    Game& game = world.game;
    game.Announcements.RemoteGame = -1;
    game.PlayerCount = 3;
    game.LocalPlayer = 2;
    PlacementSlots slots(game);
    for (int i = 0; i < 4; ++i) {
        const int16_t slot = slots.Next(game);
        // With three players the slot numbers are dealt out in turn: player 2 gets those that
        // leave 1 when divided by 3, such as 1, 4 and 7. Players who place units at the same time
        // thus cannot pick the same slot.
        EXPECT_EQ(slot % 3 + 1, 2);
        world.AddUnit(test::kInfantry, 2, 1, 1); // fills the next slot in line
        (void)slot;
    }
}

// ---- Every row of the routing table is heard ------------------------------------------

// Every row must speak or sound. Each row starts from the same situation: an own infantry
// focused on the cursor cell with its moves, an enemy next to it; W finds the unit asleep.
// A row that asks for the movement tick is heard through the tick, run as the fast timer
// would run it.
TEST_F(CommandKeys, EveryRoutedValueDoesSomethingAudible) {
    const int16_t unit = world.AddUnit(test::kInfantry, 1, 10, 10);
    world.AddUnit(test::kInfantry, 2, 11, 10);
    game.Map.At(10, 10).Charted[1] = -1;
    // Replaces the fixture's hook, which only writes to the menu list; speaking through the
    // services makes a menu count as heard.
    program.Keyboard.Hooks.MenuRoutine = [&](std::string_view id, int16_t) {
        services.Say(std::string("menu ") + std::string(id), 0); // a menu speaks its title
    };
    program.Keyboard.Hooks.Quit = [&] { services.Say("quit?", 0); };
    program.KeyCommands.Doors.DisplayHistory = [&](int16_t) { services.Say("history", 0); };
    program.KeyCommands.Doors.ReplyToChat = [&] { services.Say("reply", 0); };
    program.KeyCommands.DebugKeysAllowed = -1;
    // Silent values are collected and compared once at the end, so one run names all of them and
    // does not stop at the first.
    std::vector<std::string> silent;
    for (const KeyRoute& route : KeyRoutes()) {
        for (int value = route.first; value <= route.last; ++value) {
            // A key may have moved the unit, given it orders or paused the game, so the situation
            // is rebuilt for each value. The orders must be cleared before the sentry flag is set
            // for W, or the clearing could take it away again.
            ClearUnitOrders(game, unit);
            game.Units.SetPosition(unit, {10, 10});
            game.Units.MovesUsed[unit] = 0;
            game.Units.SleepsThisTurn[unit] = 0;
            game.Units.AlertsOffTime[unit] = 0;
            if (value == 87) game.Units.Status[unit] |= OnSentry;
            game.Queue.MoveQueueCount = -1;
            game.Combat.GameKeysActive = -1; // a tick that found no moves left switched them off
            game.MapCursor = {10, 10};
            game.SelectedUnit = unit;
            // Without this the key P would leave the game paused, and later keys would be heard
            // only through the pause reminder.
            program.Keyboard.GamePaused = 0;
            game.Combat.History.Events[0] = {unit, 0, {11, 10}, "Contact"};
            game.UnitsOnMap.Alerts.LastAlertText = "Alert";
            // Compares sizes before and after instead of clearing the records, so one more entry
            // in one of the three lists is enough.
            const size_t said = services.spoken.size(), played = services.sounds.size(),
                         asked = services.asked.size();
            // A question without a scripted answer would count as a test failure, yet asking is
            // just what makes a key heard. The reporter catches such failures, but only inside the
            // block, so the check at the end still reports normally.
            testing::TestPartResultArray unanswered; // questions nobody scripted
            {
                testing::ScopedFakeTestPartResultReporter reporter(
                    testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                    &unanswered);
                Press(value);
                if (game.Movement.MovementTickRequested != 0) {
                    // Reset before the tick runs, so a request made during the tick is not wiped
                    // out afterwards.
                    game.Movement.MovementTickRequested = 0;
                    MovementTick(game);
                }
            }
            const bool heard = services.spoken.size() > said || services.sounds.size() > played ||
                               services.asked.size() > asked;
            if (!heard) silent.push_back(std::to_string(value));
        }
    }
    EXPECT_EQ(silent, std::vector<std::string>{});
}

} // namespace
} // namespace vellumar
