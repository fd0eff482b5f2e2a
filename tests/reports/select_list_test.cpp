/*
 * Drives the spoken select list through its key handler and checks what is heard, marked, closed
 * and passed on to the game. Keys enter through SelectList_KeyDown, which acts on the list itself
 * or, for a command, calls the host's FormKeyDown; here that callback only records the call and
 * the state around it. The host's lookup answers from the key map file, so the expected results
 * for commands depend on that file's contents. The list model lives in the Game, so speech and
 * cues caused by setup are cleared where they would blur the step under test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "dialogs/select_list.h"
#include "dialogs/select_list_keys.h"
#include "input/key_map.h"
#include "movement/status_flags.h"
#include "reports/report_world.h"
#include "reports/unit_list.h"

namespace vellumar {
namespace {

using test::ReportWorld;

enum : int16_t { kUp = 38, kDown = 40, kSpace = 32, kEnter = 13, kEscape = 27, kA = 65 };

// The state is copied while the command runs, because the quiet flag is back at 0 once a command
// on marked lines has ended and could not be checked afterwards.
struct KeyCall {
    int16_t key, shift, selected, quiet;
    bool operator==(const KeyCall&) const = default;
};

// The map is ten by three cells of plain land, so the units a test adds decide the lines. The
// member g refers into w and must stay declared after it.
struct SelectListTest : ::testing::Test {
    ReportWorld w{{"##########", "##########", "##########"}};
    Game& g = w.game;
    SelectListHost host;
    KeyMapTable keys;
    std::vector<KeyCall> calls;
    std::vector<int16_t> units;

    void SetUp() override {
        InstallSelectList(g);
        g.Options.UnitListFlags = 0;
        host.FormKeyDown = [this](int16_t key, int16_t shift) {
            calls.push_back({key, shift, g.SelectedUnit, g.Announcements.QuietFlag});
        };
        // The shipped key map: it says how the list runs each command.
        std::ifstream file(VELLUMAR_DATA_DIR "/standardKeys.ini", std::ios::binary);
        // The empty braces are the end-of-stream iterator, so the whole file is read. A file that
        // can't be opened yields an empty string.
        const std::string text((std::istreambuf_iterator<char>(file)), {});
        // A fatal failure in SetUp keeps the test body from running, so a missing key map shows up
        // here and not as puzzling command results.
        ASSERT_FALSE(text.empty());
        ReadStandardKeys(keys, text);
        host.LookupKeyValue = [this](int16_t key, int16_t shift, int16_t& single, int16_t& multi) {
            return LookupKeyValue(keys, g.Rules, key, shift, single, multi);
        };
    }
    // Own armour on row 1, columns 1 to n, one line each, sorted by distance from (1, 1).
    void OwnUnits(int n) {
        for (int16_t x = 1; x <= n; ++x) {
            const int16_t u = w.world.AddUnit(test::kArmour, 1, x, 1);
            // The leading quote mark belongs to the stored name but is not heard: the line of unit
            // "U2" is spoken as plain U2.
            g.Units.UnitName[u] = "\"U" + std::to_string(x);
            // Units are added from the nearest outwards, so units[i] is the unit of line i while
            // the list holds this sorting.
            units.push_back(u);
        }
        ShowUnitList(g, 100, 1, 4, 0, -1, 1000);
    }
    void Key(int16_t key, int16_t shift = 0) { SelectList_KeyDown(g, host, key, shift); }
    SelectListModel& S() { return SelectListOf(g); }
    // Line numbers count from 0 and come out in rising order, so they compare directly with a
    // literal list.
    std::vector<int> Checked() {
        std::vector<int> lines;
        for (size_t i = 0; i < S().Rows.size(); ++i)
            if (S().Rows[i].Checked) lines.push_back(static_cast<int>(i));
        return lines;
    }
    const std::string& Sound(SoundRole role) { return g.Rules.General.Sound(role); }
};

TEST_F(SelectListTest, EveryLineIsSpokenWithItsCheckStateAsTheCursorReachesIt) {
    OwnUnits(3);
    SetSelectListCurrent(g, 0);
    w.Clear();
    Key(kDown);
    EXPECT_EQ(S().Current, 1);
    EXPECT_EQ(w.Heard(), (std::vector<std::string>{"U2", "Unselected"}));
    w.Clear();
    Key(kSpace);
    EXPECT_EQ(w.Heard(), (std::vector<std::string>{"U2", "selected"}));
    Key(kDown);
    w.Clear();
    Key(kDown); // the last line: the edge cue, no move
    EXPECT_EQ(S().Current, 2);
    EXPECT_TRUE(w.Played(Sound(SoundRole::ErrorBoopSound)));
}

// Shift+Up and Shift+Down build a range that the next other key marks.
struct RangeCase {
    // The name becomes part of the test's name, so it may hold only letters and digits. The keys
    // are pairs of key code and shift state, pressed in order. An empty said skips the speech
    // check.
    const char* name;
    int start;
    std::vector<std::pair<int16_t, int16_t>> keys;
    std::vector<int> checked;
    int current;
    std::string said;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}
struct RangeTest : SelectListTest, ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTest, MarksTheRange) {
    const RangeCase& c = GetParam();
    OwnUnits(8);
    SetSelectListCurrent(g, c.start);
    w.Clear();
    for (auto [key, shift] : c.keys)
        Key(key, shift);
    EXPECT_EQ(Checked(), c.checked);
    EXPECT_EQ(S().Current, c.current);
    if (!c.said.empty()) {
        EXPECT_TRUE(w.world.services.WasSaid(c.said)) << testing::PrintToString(w.Heard());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RangeTest,
    ::testing::Values(
        RangeCase{"ThreeShiftDownThenDown",
                  1,
                  {{kDown, 1}, {kDown, 1}, {kDown, 1}, {kDown, 0}},
                  {1, 2, 3, 4},
                  5,
                  "4 selected"},
        RangeCase{"ClosedBySpaceTogglesTheLastOff",
                  1,
                  {{kDown, 1}, {kDown, 1}, {kDown, 1}, {kSpace, 0}},
                  {1, 2, 3},
                  4,
                  "4 selected"},
        RangeCase{"ShiftUpBackwards", 5, {{kUp, 1}, {kUp, 1}, {36, 0}}, {3, 4, 5}, 0, "3 selected"},
        RangeCase{"CtrlAMarksAll", 0, {{kA, 2}}, {0, 1, 2, 3, 4, 5, 6, 7}, 0, "8 selected"},
        RangeCase{"ShiftEndFromCurrent", 5, {{35, 1}}, {5, 6, 7}, 5, "3 selected"},
        RangeCase{"ShiftHomeToCurrent", 1, {{36, 1}}, {0, 1}, 1, "2 selected"}),
    [](const auto& info) { return std::string(info.param.name); });

// A RangeStart of -1 means that no range is open. The refused key must not open one, or the next
// plain key would mark lines nobody chose.
TEST_F(SelectListTest, ShiftDownOnTheLastLineIsRefused) {
    OwnUnits(3);
    SetSelectListCurrent(g, 2);
    w.Clear();
    Key(kDown, 1);
    EXPECT_TRUE(w.Played("error.wav"));
    EXPECT_EQ(S().RangeStart, -1);
}

// The enemy at (1, 2) touches the first unit at (1, 1). LastFocusUnit remembers whose cues were
// played, so setting the same line again is silent, while going to another unit and back makes the
// cue due again.
TEST_F(SelectListTest, OwnUnitCuesPlayOnceUntilAnotherUnitIsReached) {
    const int16_t foe = w.world.AddUnit(test::kArmour, 2, 1, 2);
    OwnUnits(2);
    SetSelectListCurrent(g, 0);
    EXPECT_EQ(g.Tick.LastFocusUnit, units[0]);
    EXPECT_TRUE(w.Played(Sound(SoundRole::EnemyNearSound))); // the enemy next to it
    w.Clear();
    SetSelectListCurrent(g, 0);
    EXPECT_FALSE(w.Played(Sound(SoundRole::EnemyNearSound)));
    SetSelectListCurrent(g, 1);
    SetSelectListCurrent(g, 0);
    EXPECT_TRUE(w.Played(Sound(SoundRole::EnemyNearSound)));
    (void)foe;
}

TEST_F(SelectListTest, CellLinesGiveTheEnemyCueUnlessTheySummarise) {
    // Both rows carry the same item value, 20000 + 500 + 12 = 20512, so the value alone can't
    // explain a different cue.
    ShowSelectListRows(g, kListUnits, {{"seen", 20000 + 500 + 12, false}, {"+2 x", 20512, false}},
                       -1);
    g.Reports.UnitList.UnitListLineUnits = {"", "3,4,"};
    w.Clear();
    SetSelectListCurrent(g, 0);
    EXPECT_TRUE(w.Played(Sound(SoundRole::EnemySound)));
    w.Clear();
    SetSelectListCurrent(g, 1);
    EXPECT_FALSE(w.Played(Sound(SoundRole::EnemySound)));
}

TEST_F(SelectListTest, UnitNumbersOnLinesAreCheckedAgainstTheTable) {
    OwnUnits(1);
    ShowSelectListRows(g, kListUnits,
                       {{"gone", 30000 - 9000, false}, {"big", 9999, false}, {"neg", -3, false}},
                       -1);
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(UnitOnLine(g, line), 0);
    EXPECT_EQ(UnitOnLine(g, 7), 0);
    SetSelectListCurrent(g, 1);
    Key(kEnter); // no unit: the cell report, nothing selected, no crash
    EXPECT_EQ(g.SelectedUnit, 0);
}

// Closing: what stays and what goes, by the list's state.
struct CloseCase {
    const char* name;
    bool shown;
    bool sticky;
    bool rowsKept;
    bool exitSound;
};
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}
struct CloseTest : SelectListTest, ::testing::WithParamInterface<CloseCase> {};

// The flags, the condition and the range start are set to values that differ from their cleared
// state, so both a reset and a missing reset can be seen.
TEST_P(CloseTest, KeepsOrClears) {
    const CloseCase& c = GetParam();
    OwnUnits(2);
    S().Visible = S().Enabled = c.shown;
    S().StickyMode = c.sticky ? -1 : 0;
    // Closing an open list takes out 128 and 2048 but must leave the bit 1, which is not part of
    // what it clears: 2177 becomes 1.
    g.Options.UnitListFlags = 128 | 2048 | 1;
    g.Reports.Condition.ConditionActive = -1;
    S().RangeStart = 0;
    w.Clear();
    CloseSelectBox(g);
    EXPECT_EQ(!S().Rows.empty(), c.rowsKept);
    EXPECT_EQ(w.Played("MenuClose.wav"), c.exitSound);
    // Both conditions are needed. Sticky mode keeps an open list as it is, and a hidden list has
    // its rows dropped without touching the flags, the condition or the range, and without a
    // sound.
    const bool cleared = c.shown && !c.sticky;
    EXPECT_EQ(g.Options.UnitListFlags, cleared ? 1 : (128 | 2048 | 1));
    EXPECT_EQ(g.Reports.Condition.ConditionActive, cleared ? 0 : -1);
    EXPECT_EQ(S().RangeStart, cleared ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseTest,
                         ::testing::Values(CloseCase{"Open", true, false, false, true},
                                           CloseCase{"OpenSticky", true, true, true, false},
                                           CloseCase{"Hidden", false, false, false, false},
                                           CloseCase{"HiddenSticky", false, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ring holds 200 texts. An empty history does not open the list at all, whereas a filter that
// finds nothing shows it empty.
TEST_F(SelectListTest, HistoryWalksTheRingFromTheOldest) {
    MessageHistory h;
    EXPECT_EQ(h.Newest, 0);
    DisplayHistory(g, 0, h);
    EXPECT_FALSE(S().Visible);
    for (int i = 1; i <= 257; ++i)
        h.Add("m" + std::to_string(i));
    // Adding 257 texts goes round once: 257 - 200 = 57, so the newest sits in slot 57 and m1 to
    // m57 are overwritten. The walk starts at m58 and ends at m257, on row 199.
    EXPECT_EQ(h.Newest, 57);
    DisplayHistory(g, 0, h);
    ASSERT_EQ(S().Rows.size(), 200u);
    EXPECT_EQ(S().Rows.front().Text, "m58");
    EXPECT_EQ(S().Rows.back().Text, "m257");
    EXPECT_EQ(S().Current, 199);
    EXPECT_EQ(S().ListMode, kListHistory);
    DisplayHistory(g, 1, h); // no chat line: shown empty, nothing current
    EXPECT_TRUE(S().Rows.empty());
    EXPECT_EQ(S().Current, -1);
    // The filter ignores upper and lower case and does not need the word to end after "chat", so
    // both texts are listed.
    h.Add("cHaT from Ann");
    h.Add("Chatter");
    DisplayHistory(g, 1, h);
    EXPECT_EQ(S().Rows.size(), 2u);
}

// The release counts only if the last key the list saw was Alt itself (18). After Alt with another
// key the release returns false and leaves the latch alone, so a shortcut does not also switch on
// the Vlr key.
TEST_F(SelectListTest, AltAloneReleasedLatchesTheVlrKey) {
    int16_t latch = 0;
    S().LastListKey = 18;
    S().LastListShift = 4;
    EXPECT_TRUE(SelectList_KeyUp(g, 18, 0, 18, true, true, latch));
    EXPECT_EQ(latch, -1);
    EXPECT_EQ(w.Last(), "Vlr Key");
    latch = 0;
    S().LastListKey = 70; // Alt with another key
    EXPECT_FALSE(SelectList_KeyUp(g, 18, 0, 18, true, true, latch));
    EXPECT_EQ(latch, 0);
}

TEST_F(SelectListTest, RebuildKeepsTheUnitOrLeavesTheListsChoice) {
    OwnUnits(3);
    SetSelectListCurrent(g, 2);
    RebuildUnitListKeepSelection(g);
    EXPECT_EQ(S().Current, 2);
    g.Units.UnitType[units[2]] = 0; // gone
    S().Current = 2;
    RebuildUnitListKeepSelection(g);
    EXPECT_EQ(S().Rows.size(), 2u);
    EXPECT_EQ(S().Current, -1);
}

// The line's unit is already selected when the command arrives, and it stays selected afterwards;
// the earlier selection of units[0] is not restored.
TEST_F(SelectListTest, CommandOnTheCurrentLineRunsWithItsUnit) {
    OwnUnits(3);
    g.SelectedUnit = units[0];
    SetSelectListCurrent(g, 1);
    Key(83); // sentry
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (KeyCall{83, 0, units[1], 0}));
    EXPECT_TRUE(S().Rows.empty()); // closed outside sticky mode
    EXPECT_EQ(g.SelectedUnit, units[1]);
}

TEST_F(SelectListTest, CommandOnMarkedLinesSkipsOthersUnitsAndStaysQuiet) {
    OwnUnits(2);
    const int16_t foe = w.world.AddUnit(test::kArmour, 2, 3, 1);
    g.Units.SetLastSeen(foe, 1, {3, 1});
    // The list that OwnUnits built is older than the enemy, so it has to be built again for the
    // third line to appear.
    ShowUnitList(g, 100, 1, 4, 0, -1, 1000);
    ASSERT_EQ(S().Rows.size(), 3u);
    SetSelectListCurrent(g, 0);
    Key(kA, 2);
    w.Clear();
    std::vector<bool> mapShown;
    host.Views.VisualMapEnabled = [] { return true; };
    host.Views.ShowVisualMap = [&mapShown](bool shown) { mapShown.push_back(shown); };
    // The key runs once for each own marked unit, with the quiet flag at -1 during the call. The
    // enemy's line gives the error sound and no call. Afterwards the quiet flag and the bulk
    // marker must both be back at 0, or later speech would stay muted.
    Key(83);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(mapShown, (std::vector<bool>{false, false})); // the list stays in front, per line
    EXPECT_EQ(calls[0], (KeyCall{83, 0, units[0], -1}));
    EXPECT_EQ(calls[1], (KeyCall{83, 0, units[1], -1}));
    EXPECT_TRUE(w.Played("error.wav")); // the enemy line
    EXPECT_EQ(g.Announcements.QuietFlag, 0);
    EXPECT_EQ(S().BulkCommandActive, 0);
}

// Unlike sentry, this command needs its question heard, so the quiet flag is 0 during both calls
// although the lines are marked.
TEST_F(SelectListTest, QuestionAskedForMarkedLinesIsHeard) {
    OwnUnits(2);
    SetSelectListCurrent(g, 0);
    Key(kA, 2);
    Key(78, 2); // Ctrl+N: a unit note, which asks for the text
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].quiet, 0);
    EXPECT_EQ(calls[1].quiet, 0);
}

TEST_F(SelectListTest, GroupPathFromMarkedLines) {
    OwnUnits(3);
    const int16_t foe = w.world.AddUnit(test::kArmour, 2, 4, 1);
    g.Units.SetLastSeen(foe, 1, {4, 1});
    ShowUnitList(g, 100, 1, 4, 0, -1, 1000);
    SetSelectListCurrent(g, 0);
    Key(kA, 2);
    w.Clear();
    Key(70); // F
    // Slot 0 is a filler and the members start at slot 1, so the vector has four entries while the
    // count is 3. The marked enemy is left out. The group is built by the list itself, without a
    // call to FormKeyDown.
    EXPECT_EQ(g.OrderKeys.GroupOrderUnits, (std::vector<int16_t>{0, units[0], units[1], units[2]}));
    EXPECT_EQ(g.OrderKeys.GroupOrderCount, 3);
    EXPECT_NE(g.OrderKeys.PathSettingMode, 0);
    const auto heard = w.Heard();
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[heard.size() - 2], "3 set");
    EXPECT_EQ(heard.back(), "Move to desired destination and press T.");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g.SelectedUnit, 0);
}

// The enemy stands at (6, 3) but was last seen at (5, 2). The cursor must go to the seen cell,
// since the real one would give away a move the player doesn't know about.
TEST_F(SelectListTest, EnterOnAnEnemyGoesWhereItWasSeen) {
    const int16_t foe = w.world.AddUnit(test::kArmour, 2, 6, 3);
    g.Units.SetLastSeen(foe, 1, {5, 2});
    ShowUnitList(g, 100, 1, 2, 0, -1, 1000);
    SetSelectListCurrent(g, 0);
    Key(kEnter);
    EXPECT_EQ(g.SelectedUnit, 0);
    EXPECT_EQ(g.MapCursor, (CellCoord{5, 2}));
    EXPECT_FALSE(S().Visible);
}

TEST_F(SelectListTest, KeyInAnEmptyListActsInTheGame) {
    ShowSelectListRows(g, kListUnits, {}, -1);
    Key(83);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].key, 83);
}

// A path key of the shipped key map acts on the unit of the current line, not on the unit
// selected before the list opened; on check-marked lines, on each of their units.
TEST_F(SelectListTest, PathKeyActsOnTheLineUnitOrOnEveryMarkedUnit) {
    OwnUnits(3);
    g.SelectedUnit = units[0];
    SetSelectListCurrent(g, 2);
    // For a single line the mapped value is passed on with no shift: Control adds 2000 to the key,
    // so 55 arrives as 2055. Marked lines pass the raw key 55 with shift 2 instead, once per unit
    // and quietly.
    Key(55, 2); // Control-7: a path to place 7
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (KeyCall{2055, 0, units[2], 0}));

    ShowUnitList(g, 100, 1, 4, 0, -1, 1000);
    SetSelectListCurrent(g, 0);
    Key(kSpace);
    SetSelectListCurrent(g, 1);
    Key(kSpace);
    calls.clear();
    // The units are read before the key is pressed, because a command can close the list and empty
    // its rows.
    const int16_t first = UnitOnLine(g, 0), second = UnitOnLine(g, 1);
    Key(55, 2);
    EXPECT_EQ(calls, (std::vector<KeyCall>{{55, 2, first, -1}, {55, 2, second, -1}}));
}

// Which commands the shipped key map lets act on check-marked lines: a unit's own orders
// do, once per line; bombarding is one shooter at a time; a path, a follow and the target
// key make a group.
TEST_F(SelectListTest, ShippedKeyMapSaysWhichOrdersTakeTheCheckMarks) {
    struct Case {
        int16_t key, shift, value;
        bool perLine;
    };
    for (const Case& c : {Case{82, 0, 82, true}, Case{89, 0, 89, true}, Case{83, 0, 83, true},
                          Case{73, 2, 2073, true}, Case{55, 2, 2055, true}, Case{66, 0, 66, false},
                          Case{70, 0, 70, true}, Case{84, 0, 84, true}}) {
        // The lookup returns the command value and fills in two sets of flags: single for the
        // current line, multi for marked lines.
        int16_t single = 0, multi = 0;
        EXPECT_EQ(host.LookupKeyValue(c.key, c.shift, single, multi), c.value);
        EXPECT_EQ((multi & kApplyToMarked) != 0, c.perLine) << c.value;
        // Value 84 is left out of this check only; its flag for marked lines is still tested
        // above.
        if (c.value != 84) {
            EXPECT_NE(single & kWithLineUnit, 0) << c.value;
        }
    }
}
} // namespace
} // namespace vellumar
