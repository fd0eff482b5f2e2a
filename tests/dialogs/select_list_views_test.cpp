// The select list's options, sound review and history views, and the keys every view
// shares (quitting, the watched-key wait, cutting the voice short).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/options_screen.h"
#include "dialogs/select_list.h"
#include "dialogs/select_list_view_keys.h"
#include "support/ascii_map.h"

namespace vellumar {
namespace {

// Key presses are played straight into the select list with no window: ViewsTest fills the game's
// list model, sends codes through SelectList_KeyDown, then compares rows, spoken texts and sounds
// with what is expected. The hooks the list would use to reach the program are replaced by lambdas
// that append to one shared log, `calls`, so an exact comparison checks the order of calls and the
// absence of others. The log has to be emptied after a view is opened and before the key under
// test, which Options() does for option lists and the other tests do by hand where they compare
// it.
enum : int16_t {
    kTab = 9,
    kEnter = 13,
    kEscape = 27,
    kSpace = 32,
    kLeft = 37,
    kUp = 38,
    kDown = 40,
    kF4 = 115,
};

struct ViewsTest : ::testing::Test {
    test::TestWorld world{{"##########", "##########", "##########"}};
    Game& g = world.game;
    SelectListHost host;
    std::vector<OptionLine> lines;
    std::vector<std::string> calls; // what the views asked of the program, in order

    void SetUp() override {
        // With 0 here, keys in the options view add no "speech stopped" entry, which the exact
        // comparisons of `calls` rely on. The test of cutting the voice short sets 3 to get that
        // entry.
        g.Options.SpeechSystem = 0;
        g.Rules.General.Sound(SoundRole::MenuCloseSound) = "MenuClose.wav"; // as compiled
        InstallSelectList(g);
        // The loop sounds are hooks of the game's own model, while the rest belong to the host
        // handed over with each key, so a test can swap a host hook at any time before its key.
        SelectListModel& s = SelectListOf(g);
        s.StartListSound = [this] { calls.push_back("loop on"); };
        s.StopListSound = [this] { calls.push_back("loop off"); };
        SelectListViewHooks& v = host.Views;
        v.OptionLines = &lines;
        v.CloseOptions = [this] { calls.push_back("options closed"); };
        // The row is read when the hook runs, so "cue 1" also shows that the cursor had already
        // reached the second line.
        v.PlaySoundReviewItem = [this] { calls.push_back("cue " + std::to_string(S().Current)); };
        v.TTSSetup = [this](int16_t e) { calls.push_back("engine " + std::to_string(e)); };
        // The two trailing arguments are left out of the log, so a "voice" entry vouches for
        // voice, rate and volume only.
        v.SetSapiValues = [this](int16_t voice, int16_t rate, int16_t volume, int16_t, int16_t) {
            calls.push_back("voice " + std::to_string(voice) + " " + std::to_string(rate) + " " +
                            std::to_string(volume));
        };
        v.ForgetDataFolder = [this] { calls.push_back("folder forgotten"); };
        v.SetVolume = [this](SoundId id, int volume) {
            calls.push_back("volume " + std::to_string(id) + " " + std::to_string(volume));
        };
        v.AdoptTheme = [this](SoundId id) { calls.push_back("theme " + std::to_string(id)); };
        v.MenuListEnabled = [] { return true; };
        v.ShowMenuList = [this] { calls.push_back("menu shown"); };
        host.OwnKeyboard.Hooks.StopSpeech = [this] { calls.push_back("speech stopped"); };
        host.OwnKeyboard.Hooks.Quit = [this] { calls.push_back("quit?"); };
    }
    SelectListModel& S() { return SelectListOf(g); }
    void Key(int16_t key, int16_t shift = 0) { SelectList_KeyDown(g, host, key, shift); }
    // The options view as its opener leaves it: one line per option line, the value as the
    // line's item value.
    void Options(std::vector<std::pair<OptionLine, int16_t>> entries, int current = 0) {
        // Entry i of `lines` must describe row i of the list, since the view reads the kinds
        // through the OptionLines pointer to this vector. Both are built in one loop, and `lines`
        // is complete before the rows are shown.
        lines.clear();
        std::vector<SelectListRow> rows;
        for (auto& [line, value] : entries) {
            lines.push_back(line);
            // OptionStatus may correct the variable it is given, so it gets a copy and the row
            // keeps the value the test asked for.
            int16_t shown = value;
            rows.push_back({line.Text + OptionStatus(line.Kind, shown), value, false});
        }
        ShowSelectListRows(g, kListOptions, std::move(rows), current);
        // Opening the list can itself log and speak; dropping that leaves only what the next key
        // causes.
        calls.clear();
        world.services.Clear();
    }
    int32_t Value(int line) { return S().Rows[static_cast<size_t>(line)].ItemData; }
    const std::string& Text(int line) { return S().Rows[static_cast<size_t>(line)].Text; }
};

// ---- history --------------------------------------------------------------------------

struct PositionCase {
    const char* line;
    std::optional<CellCoord> cell;
};
// GoogleTest finds this overload by argument type and uses it in failure messages; the quotes keep
// the empty line visible.
void PrintTo(const PositionCase& c, std::ostream* os) {
    *os << '"' << c.line << '"';
}

class HistoryPositionTest : public ::testing::TestWithParam<PositionCase> {};

// A comma counts only with a number on both sides. In "Tanks, seen at 40,3 today" the first comma
// follows a letter and is passed over, giving 40, 3; "7," has nothing after the comma and gives no
// cell. The has_value check is an ASSERT so that neither optional is dereferenced when just one of
// them holds a cell.
TEST_P(HistoryPositionTest, FindsTheFirstCommaBetweenNumbers) {
    const std::optional<CellCoord> cell = PositionInHistoryLine(GetParam().line);
    ASSERT_EQ(cell.has_value(), GetParam().cell.has_value());
    if (cell) {
        EXPECT_EQ(*cell, *GetParam().cell);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HistoryPositionTest,
    ::testing::Values(PositionCase{"Armour 2 attacked at 5, 12 and won", CellCoord{5, 12}},
                      PositionCase{"Enemy sighted at 5, 7", CellCoord{5, 7}},
                      PositionCase{"Armour, Infantry", std::nullopt},
                      PositionCase{"Tanks, seen at 40,3 today", CellCoord{40, 3}},
                      PositionCase{"12,345", CellCoord{12, 345}}, PositionCase{"7,", std::nullopt},
                      PositionCase{"", std::nullopt}),
    [](const ::testing::TestParamInfo<PositionCase>& info) {
        // GoogleTest allows no spaces or punctuation in a test name, so the index stands in for
        // the line's text.
        return "Line" + std::to_string(info.index);
    });

TEST_F(ViewsTest, HistoryEnterJumpsToTheNamedCellAndCloses) {
    MessageHistory history;
    history.Add("Game saved");
    history.Add("Enemy sighted at 4, 2");
    DisplayHistory(g, 0, history);
    // The history opens on its last line, so one Up reaches "Game saved", the line without a
    // position.
    ASSERT_EQ(S().Current, 1);
    Key(kUp);
    Key(kEnter); // no position: nothing happens
    EXPECT_TRUE(S().IsOpen());
    Key(kDown);
    // The answer must be queued before Enter, because the prompt comes up while that key is still
    // being handled. AllAnswersUsed then proves that it was asked.
    world.services.AnswerInputBox("Westland", "name for the land"); // the cell is announced
    Key(kEnter);
    EXPECT_TRUE(world.services.AllAnswersUsed());
    EXPECT_EQ(g.MapCursor, (CellCoord{4, 2}));
    EXPECT_FALSE(S().IsOpen());
    EXPECT_TRUE(world.services.SoundPlayed("MenuClose.wav"));
}

// The exit sound is the rule set's menu-close role, not a fixed file.
TEST_F(ViewsTest, ClosingPlaysTheRuleSetsMenuCloseSound) {
    // The name changes after SetUp has installed the list, so a name remembered at installation
    // would fail here.
    g.Rules.General.Sound(SoundRole::MenuCloseSound) = "Shut.wav";
    MessageHistory history;
    history.Add("one");
    DisplayHistory(g, 0, history);
    CloseSelectBox(g);
    EXPECT_TRUE(world.services.SoundPlayed("Shut.wav"));
    EXPECT_FALSE(world.services.SoundPlayed("MenuClose.wav"));
}

TEST_F(ViewsTest, LeavingHistoryOrReviewKeepsTheLinesAndBringsTheMenuBack) {
    for (const int16_t key : {kEscape, kLeft}) {
        MessageHistory history;
        history.Add("one");
        DisplayHistory(g, 0, history);
        // Cleared after opening, so the comparison below holds just the leaving: the loop stops
        // first, then the menu is shown.
        calls.clear();
        world.services.Clear();
        Key(key);
        EXPECT_EQ(S().ListMode, kListNothing);
        EXPECT_FALSE(S().Visible);
        EXPECT_EQ(S().Rows.size(), 1u) << "the lines stay until the next fill";
        EXPECT_FALSE(world.services.SoundPlayed("MenuClose.wav"));
        EXPECT_EQ(calls, (std::vector<std::string>{"loop off", "menu shown"}));
    }
}

// Over the map (no menu under it), leaving the history says where on the map the player
// is; over a menu the menu says its line instead.
TEST_F(ViewsTest, LeavingHistoryOverTheMapSaysThePlace) {
    g.Combat.GameInProgress = -1;
    g.MapCursor = {3, 2};
    for (const bool overMenu : {false, true}) {
        SCOPED_TRACE(overMenu ? "over a menu" : "over the map");
        host.Views.MenuListEnabled = [overMenu] { return overMenu; };
        MessageHistory history;
        history.Add("one");
        DisplayHistory(g, 0, history);
        world.services.Clear();
        Key(kEscape);
        const std::vector<std::string> said = world.services.SpokenTexts();
        if (overMenu) {
            EXPECT_TRUE(said.empty());
        } else {
            ASSERT_EQ(said.size(), 1u);
            // Only the end of the sentence is checked, leaving open how the cell itself is
            // described.
            EXPECT_NE(said[0].find(" at 3, 2"), std::string::npos) << said[0];
        }
    }
}

TEST_F(ViewsTest, ReviewStopsTheCueBeforeMovingAndReplaysOnEnter) {
    ShowSelectListRows(
        g, kListSoundReview,
        {{"Enemy next to current unit", 0, false}, {"This unit is damaged", 0, false}}, 0);
    // Set by hand because the cue hook only logs and starts no sound; Down needs an id to stop.
    S().ReviewSoundId = 42;
    calls.clear();
    Key(kDown);
    EXPECT_EQ(world.services.stopped, std::vector<SoundId>{42});
    EXPECT_EQ(S().Current, 1);
    // No "cue" entry may appear here: moving to a line stops the old cue without asking this hook
    // for the new one.
    EXPECT_EQ(calls, (std::vector<std::string>{"speech stopped"}));
    calls.clear();
    Key(kEnter);
    Key(kEnter);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"speech stopped", "cue 1", "speech stopped", "cue 1"}));
}

// ---- options ----------------------------------------------------------------------------

struct StepCase {
    int16_t kind;
    int16_t from;
    int16_t to;
    const char* shown; // the line's text after the step
};
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "kind " << c.kind << " from " << c.from;
}

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test base beside the one in ViewsTest.
class OptionStepTest : public ViewsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(OptionStepTest, SpaceStepsTheValueAndShowsIt) {
    const StepCase& c = GetParam();
    Options({{{"Setting: ", 30, c.kind}, c.from}});
    Key(kSpace);
    EXPECT_EQ(Value(0), c.to);
    EXPECT_EQ(Text(0), std::string("Setting: ") + c.shown);
    EXPECT_TRUE(S().Rows[0].Checked) << "the list's own check mark follows Space";
    EXPECT_EQ(world.services.SpokenTexts().back(), Text(0)) << "the updated line is spoken";
}

// Most cases start where the value wraps: kind 4 goes from 10 to 1, kind 7 from 21 to -10, kind 8
// from 100 to 0. Kind 1 flips between -1 for true and 0 for false. Kinds 5 and 9 act on the speech
// engine and the theme as they step, so they have tests of their own below.
INSTANTIATE_TEST_SUITE_P(Kinds, OptionStepTest,
                         ::testing::Values(StepCase{1, -1, 0, "False"}, StepCase{1, 0, -1, "true"},
                                           StepCase{2, 4, 1, "Prompted"},
                                           StepCase{3, 3, 1, "Prompted"},
                                           StepCase{4, 10, 1, "1 (slowest)"},
                                           StepCase{6, 10, 0, "0"}, StepCase{7, 21, -10, "-10"},
                                           StepCase{8, 100, 0, "0"}, StepCase{10, 2, 0, "None"},
                                           StepCase{11, 1, 2, "Realtime"}),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                             // A minus sign is not allowed in a test name, so from -1 with kind 1
                             // becomes Kind1FromMinus1.
                             return "Kind" + std::to_string(info.param.kind) + "From" +
                                    (info.param.from < 0 ? "Minus" : "") +
                                    std::to_string(std::abs(info.param.from));
                         });

TEST_F(ViewsTest, MusicVolumeStartsAndStopsTheThemeAtOnce) {
    // The AdoptTheme hook only logs, so this id stays 7 throughout, and the second half therefore
    // stops 7 and not the sound started in the first.
    world.services.themeSoundId = 7;
    Options({{{"Music volume ", 59, 9}, 0}});
    Key(kSpace);
    ASSERT_EQ(world.services.sounds.size(), 1u);
    EXPECT_EQ(world.services.sounds[0].name, "vlrtheme.mp3");
    // One step takes 0 to 5, and 5 * 33 - 4000 = -3835, the figure in the log below. From 100 the
    // value wraps to 0, which gives -4000.
    EXPECT_EQ(world.services.sounds[0].volume, 5 * 33 - 4000);
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_EQ(calls[0].rfind("theme ", 0), 0u) << "the new theme is adopted";
    const std::string started = calls[0].substr(6);
    EXPECT_NE(started, "0");
    EXPECT_EQ(calls[1], "volume " + started + " -3835");
    Options({{{"Music volume ", 59, 9}, 100}});
    Key(kSpace);
    EXPECT_EQ(Value(0), 0);
    EXPECT_EQ(world.services.stopped, std::vector<SoundId>{7});
    EXPECT_EQ(calls, (std::vector<std::string>{"volume 7 -4000"}));
}

TEST_F(ViewsTest, SpeechLineSetsTheEngineUpAtOnceOnlyForTheVoiceAndPastIt) {
    g.Options.SapiVoice = 2;
    g.Options.SapiRate = 5;
    g.Options.SapiVolume = 80;
    // The rate line depends on the speech line above it: 3 there is the voice, and any other value
    // tried here leaves the rate alone.
    Options({{{"Speech ", 65, 5}, 3}, {{"Rate ", 67, 7}, 5}});
    Key(kSpace);
    EXPECT_EQ(Value(0), 4) << "stored before the status text corrects its copy";
    EXPECT_EQ(Text(0), "Speech No Speech");
    EXPECT_EQ(g.Options.SpeechSystem, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"engine 1"}));

    calls.clear();
    Key(kDown);
    Key(kSpace); // the voice's rate changes only while the speech line holds the voice
    EXPECT_EQ(Value(1), 5);
    EXPECT_TRUE(calls.empty());

    Key(kUp);
    Key(kSpace); // 4 gives 1, the screen reader: no set-up until the list closes
    Key(kSpace); // 1 gives 2, shown as the voice
    EXPECT_EQ(Value(0), 2);
    EXPECT_EQ(Text(0), "Speech eSpeak NG voice");
    Key(kSpace); // 3: the voice is set up at once
    // The log was not cleared since the rate line was tried, so this also proves that the steps to
    // 1 and 2 set nothing up.
    EXPECT_EQ(calls, (std::vector<std::string>{"engine 3", "voice 2 5 80"}));
    calls.clear();
    Key(kDown);
    Key(kSpace);
    EXPECT_EQ(g.Options.SapiRate, 6);
    EXPECT_EQ(calls, (std::vector<std::string>{"voice 2 6 80"}));
}

TEST_F(ViewsTest, ForgettingTheDataFolderAsksEachTimeAndStaysFalse) {
    Options({{{"Forget the data folder ", 46, 1}, 0}});
    world.services.AnswerMsgBox(kAnswerNo, "delete the pointer to your  user data folder");
    Key(kSpace);
    EXPECT_TRUE(calls.empty());
    world.services.AnswerMsgBox(kAnswerYes, "delete the pointer");
    world.services.AnswerMsgBox(kAnswerOk, "After restarting Vellumar");
    Key(kSpace);
    EXPECT_TRUE(world.services.AllAnswersUsed());
    EXPECT_EQ(calls, (std::vector<std::string>{"folder forgotten"}));
    // A line of kind 1 otherwise turns 0 into -1 on Space; this one stays at 0 even after Yes, so
    // the next Space asks again.
    EXPECT_EQ(Value(0), 0);
    EXPECT_EQ(Text(0), "Forget the data folder False");
}

// Tab leaves the options as Enter and Escape do: they are never left open behind the
// control the keyboard goes to.
TEST_F(ViewsTest, EnterEscapeOrTabReadTheOptionsBack) {
    for (const int16_t key : {kEnter, kEscape, kTab}) {
        Options({{{"Sound ", 50, 1}, -1}});
        Key(key);
        EXPECT_EQ(calls, (std::vector<std::string>{"options closed"}));
    }
}

// ---- what every view shares -------------------------------------------------------------

TEST_F(ViewsTest, AltF4AsksToQuitAndTheKeyGoesOn) {
    Options({{{"Sound ", 50, 1}, -1}});
    // The shift argument is a bit mask in which 4 is Alt and 2 is Control.
    Key(kF4, 4);
    EXPECT_EQ(calls, (std::vector<std::string>{"quit?"}));
    EXPECT_EQ(host.OwnKeyboard.LastKeyCode, kF4);
}

// Key review describes every key, even one pressed in a list: the list runs nothing, and
// Control-F1 reaches the dispatcher that ends the review.
TEST_F(ViewsTest, InKeyReviewEveryKeyGoesToTheDispatcher) {
    Options({{{"Sound ", 50, 1}, -1}});
    std::vector<std::pair<int16_t, int16_t>> passed;
    host.FormKeyDown = [&passed](int16_t key, int16_t shift) { passed.emplace_back(key, shift); };
    host.OwnKeyboard.KeyReviewMode = -1;
    Key(kSpace);
    Key(112, 2);
    // Space would have turned -1 into 0 had the list acted on it.
    EXPECT_EQ(Value(0), -1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(passed, (std::vector<std::pair<int16_t, int16_t>>{{kSpace, 0}, {112, 2}}));
}

TEST_F(ViewsTest, WatchedKeyWaitOnlyRecordsTheKey) {
    Options({{{"Sound ", 50, 1}, -1}});
    host.OwnKeyboard.KeyWaitActive = -1;
    Key(kSpace);
    EXPECT_EQ(host.OwnKeyboard.LastKeyCode, kSpace);
    EXPECT_EQ(Value(0), -1);
}

TEST_F(ViewsTest, KeyCutsTheVoiceShortButModifiersDoNot) {
    g.Options.SpeechSystem = 3;
    Options({{{"Sound ", 50, 1}, -1}, {{"Cues ", 51, 1}, -1}});
    // 16 is the Shift key pressed by itself.
    Key(16);
    EXPECT_TRUE(calls.empty());
    Key(kDown);
    EXPECT_EQ(calls, (std::vector<std::string>{"speech stopped"}));
}

} // namespace
} // namespace vellumar
