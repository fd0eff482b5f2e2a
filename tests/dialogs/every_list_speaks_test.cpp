// Nothing silent: every kind of select list the program opens is opened in the real program
// on a small game, by the key a player uses where one exists, and walked from its first line
// to its last and back with the list's own keys. Each line reached must be spoken, and what
// is spoken must be the line the list shows; every key must cut the speech in progress.
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/desktop_program.h"
#include "app/main_window.h"
#include "app/names_database.h"
#include "app/options_list.h"
#include "app/program.h"
#include "audio/speech.h"
#include "audio/speech_text.h"
#include "dialogs/select_list.h"
#include "dialogs/select_list_desk.h"
#include "dialogs/select_list_widget.h"
#include "input/visual_map.h"
#include "menus/menu_engine.h"
#include "menus/menu_list_widget.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "support/qt_wait.h"
#include "world/regions.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

// Declared ahead because ListKind names the fixture in its function type, while the fixture in
// turn takes ListKind as its parameter type.
class EveryListSpeaksTest;

struct ListKind {
    const char* name;
    std::function<void(EveryListSpeaksTest&)> open;
};

// GoogleTest finds this by argument lookup and prints a failing case by its name.
void PrintTo(const ListKind& kind, std::ostream* out) {
    *out << kind.name;
}

class EveryListSpeaksTest : public ::testing::TestWithParam<ListKind> {
  public:
    EveryListSpeaksTest() {
        host.ProgramFolder = VELLUMAR_PROGRAM_DIR;
        Game& g = world.game;
        g.Options.NumericOptions[10] = kNamingGeneric;
        g.Options.UnitListFlags = 0;
        g.Options.SpeechSystem = kVoiceSpeech;
        g.Combat.GameInProgress = -1;
        g.Combat.GameKeysActive = -1;
        // x = 2, 3 and 4 give units named Tank 1, Tank 2 and Tank 3. They are added before the
        // enemy pair because the openers below address them by the numbers 1 to 3.
        for (int16_t x = 2; x <= 4; ++x) {
            const int16_t u = world.AddUnit(test::kArmour, 1, x, 2);
            g.Units.UnitName[u] = "\"Tank " + std::to_string(x - 1);
        }
        for (int16_t x = 6; x <= 7; ++x) {
            const int16_t u = world.AddUnit(test::kArmour, 2, x, 2);
            // Both players get a last seen place and the current turn for these units, so the
            // lists that depend on sightings have something to show.
            for (int p = 1; p <= 2; ++p) {
                g.Units.SetLastSeen(u, p, g.Units.Position[u]);
                g.Units.LastSeenTime[u][p] = g.TurnNumber;
            }
        }
        g.MapCursor = {3, 2};
        EXPECT_TRUE(LoadStandardKeys(program.Keys, VELLUMAR_PROGRAM_DIR, world.services));
        // Counting the cuts lets Press tell, by comparing the count before and after, whether its
        // key cut the speech.
        program.Keyboard.Hooks.StopSpeech = [this] { ++speechCuts; };
        // Set after `desktop` has been built, so this door is the one in force and shows the
        // fixture's own history, which the openers fill.
        program.KeyCommands.Doors.DisplayHistory = [this](int16_t type) {
            DisplayHistory(world.game, type, history);
        };
        window.SetGame(&g);
        window.show();
        window.activateWindow();
        // activateWindow only asks the window system. Activation arrives later through the event
        // loop, so no key is sent before it has come.
        EXPECT_TRUE(test::QtWaitUntil([&] { return QApplication::activeWindow() == &window; },
                                      test::kWaitLimit, "the main window to be active"));
        window.ShowMap();
        // Drops what was said during start-up, so the texts printed when a list fails to open come
        // from its opener alone.
        world.services.Clear();
    }

    // Keys for opening go to the map, as a player's would; keys inside an open list go through
    // Press.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&window.Map(), key, modifiers);
    }
    // Chooses the line of the open menu that begins with `text`.
    void ChooseMenuLine(const std::string& text) {
        const auto& lines = desktop.Menus().Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].shown.rfind(text, 0) == 0) {
                desktop.MenuList().setCurrentRow(static_cast<int>(i));
                QTest::keyClick(&desktop.MenuList(), Qt::Key_Return);
                // Leave at once: the choice may change the menu, and `lines` is a reference into
                // it.
                return;
            }
        // This does not stop the test by itself; the check that a list is open does, once the
        // opener returns.
        ADD_FAILURE() << "no menu line " << text;
    }
    // The flag and the leader are set together, and the flag is or-ed in so that the unit's other
    // status bits stay.
    void Follow(int16_t follower, int16_t leader) {
        world.game.Units.Status[follower] |= Following;
        world.game.Units.FollowedUnit[follower] = leader;
    }

    SelectListModel& Model() { return SelectListOf(world.game); }
    SelectListWidget& List() { return FindSelectList(window)->Widget(); }

    // The line is shown as it is heard, is not blank and was spoken since `since`.
    bool LineSpoken(int row, size_t since) {
        // Rejects -1, when no line is current, as well as a row past the end, before the row is
        // used as an index.
        if (row < 0 || row >= static_cast<int>(Model().Rows.size())) return false;
        const std::string& text = Model().Rows[static_cast<size_t>(row)].Text;
        // The widget shows the joined form of the words while the speech gets the row's text
        // unchanged, so each is compared with its own form. The count is checked first because
        // item() gives null for a row the widget lacks.
        if (row >= List().count() ||
            List().item(row)->text().toStdString() != JoinSpokenWords(text))
            return false;
        if (text.find_first_not_of(' ') == std::string::npos) return false;
        const auto& spoken = world.services.spoken;
        // Starting at `since` keeps an earlier reading of the same line, from the way down for
        // example, from counting for this key.
        for (size_t k = since; k < spoken.size(); ++k)
            if (spoken[k].text == text) return true;
        return false;
    }

    // Presses a key in the list; a line reached by it that was not spoken is noted.
    void Press(Qt::Key key) {
        // All three marks must be taken before the key is sent, since the key changes what they
        // measure.
        const size_t since = world.services.spoken.size();
        const int before = Model().Current;
        const int cutsBefore = speechCuts;
        QTest::keyClick(&List(), key);
        ++keysPressed;
        if (speechCuts == cutsBefore) uncut.push_back(QTest::toString(key));
        const int row = Model().Current;
        // Only a move is judged here. A key that leaves the current line where it was needs its
        // own check, as End at the end has below.
        if (row != before && !LineSpoken(row, since))
            silent.push_back(std::to_string(row) + " after " + QTest::toString(key));
    }

    // Members are built in this order, and `desktop` takes references to the four objects above
    // it, so it has to stay below them.
    test::TestWorld world{{"#######..", "#######..", "#######..", "#######.."}};
    Program program;
    MainWindow window{program};
    StartupHost host;
    DesktopProgram desktop{program, window, world.services, world.game, host};
    MessageHistory history;
    int speechCuts = 0;
    int keysPressed = 0;
    std::vector<std::string> silent; // lines reached without being spoken
    std::vector<std::string> uncut;  // keys that left the speech running
};

TEST_P(EveryListSpeaksTest, EveryLineIsSpokenAsTheListShowsIt) {
    // Taken before opening, so the line spoken as the list appears is counted.
    const size_t opened = world.services.spoken.size();
    GetParam().open(*this);
    // Must be fatal, for List() follows a pointer to the open list's widget. The message shows
    // what the program said instead.
    ASSERT_TRUE(Model().IsOpen()) << ::testing::PrintToString(world.services.SpokenTexts());
    ASSERT_TRUE(List().isVisible());
    const int lines = static_cast<int>(Model().Rows.size());
    ASSERT_GE(lines, 2) << "a walk needs two lines";
    RecordProperty("lines", lines);
    // A list may open with no current line, and then no speech is expected yet.
    if (Model().Current >= 0 && !LineSpoken(Model().Current, opened))
        silent.push_back(std::to_string(Model().Current) + " on opening");

    Press(Qt::Key_Home);
    EXPECT_EQ(Model().Current, 0);
    // With 3 lines this presses Down twice, reaching rows 1 and 2.
    for (int row = 1; row < lines; ++row)
        Press(Qt::Key_Down);
    EXPECT_EQ(Model().Current, lines - 1);
    Press(Qt::Key_Up);
    Press(Qt::Key_Home);
    Press(Qt::Key_End);
    EXPECT_EQ(Model().Current, lines - 1);
    // End where the list already stands says its line again, as Home on the first does.
    const size_t atTheEnd = world.services.spoken.size();
    // The current row does not change here, so Press cannot notice a silence and the speech is
    // searched separately.
    Press(Qt::Key_End);
    if (!LineSpoken(lines - 1, atTheEnd)) silent.push_back("last line after End at the end");

    // Faults are gathered during the walk and reported together, so one run names every silent
    // line of the list.
    EXPECT_TRUE(silent.empty()) << "silent lines: " << ::testing::PrintToString(silent);
    EXPECT_TRUE(uncut.empty()) << "keys that did not cut the speech: "
                               << ::testing::PrintToString(uncut);
}

// Each entry runs in a fresh fixture, so what one opener changes does not reach the next.
const ListKind kListKinds[] = {
    {"WorldList", [](EveryListSpeaksTest& t) { t.Key(Qt::Key_W, Qt::AltModifier); }},
    {"RegionalList", [](EveryListSpeaksTest& t) { t.Key(Qt::Key_R, Qt::AltModifier); }},
    {"AllEnemyUnits", [](EveryListSpeaksTest& t) { t.Key(Qt::Key_V, Qt::AltModifier); }},
    {"AllUnits", [](EveryListSpeaksTest& t) { t.Key(Qt::Key_F9, Qt::AltModifier); }},
    {"YourUnits", [](EveryListSpeaksTest& t) { t.Key(Qt::Key_F10, Qt::AltModifier); }},
    {"EnemyUnits", [](EveryListSpeaksTest& t) { t.Key(Qt::Key_F11, Qt::AltModifier); }},
    {"UnitsInABox",
     [](EveryListSpeaksTest& t) {
         // The two key presses mark opposite corners. The box from 1, 1 to 5, 3 holds the tanks at
         // x = 2 to 4 and leaves out the enemies at 6 and 7.
         t.world.game.MapCursor = {1, 1};
         t.Key(Qt::Key_B, Qt::ControlModifier);
         t.world.game.MapCursor = {5, 3};
         t.Key(Qt::Key_B, Qt::ControlModifier);
     }},
    {"SurveyMenuWorldScope",
     [](EveryListSpeaksTest& t) {
         t.Key(Qt::Key_F12);
         t.ChooseMenuLine("World Scope");
     }},
    {"UnitsMatchingACondition",
     [](EveryListSpeaksTest& t) {
         // Two units on sentry give the walk its minimum of two lines.
         for (int16_t u = 1; u <= 2; ++u)
             t.world.game.Units.Status[u] |= OnSentry;
         t.Key(Qt::Key_M, Qt::AltModifier);
         t.ChooseMenuLine("Units with matching criteria");
         t.ChooseMenuLine("Sentry S");
     }},
    {"SearchResults",
     [](EveryListSpeaksTest& t) {
         // The answer is prepared first because the input box asks for it while the key is being
         // handled.
         t.world.services.AnswerInputBox("Tank", "Search for:");
         t.Key(Qt::Key_F3);
     }},
    {"Convoy",
     [](EveryListSpeaksTest& t) {
         // Unit 3 follows 2 and 2 follows 1, so the selected unit stands in the middle of the
         // chain.
         t.Follow(2, 1);
         t.Follow(3, 2);
         t.world.game.SelectedUnit = 2;
         t.Key(Qt::Key_G, Qt::AltModifier);
     }},
    {"MapRegionSummary",
     [](EveryListSpeaksTest& t) {
         BuildMapSectors(t.world.game); // as loading a map does
         t.Key(Qt::Key_F2);
     }},
    {"UnitCountsByType", [](EveryListSpeaksTest& t) { t.Key(Qt::Key_F2, Qt::ShiftModifier); }},
    {"UnitCountsByRegion", [](EveryListSpeaksTest& t) { t.Key(Qt::Key_F2, Qt::AltModifier); }},
    {"MessageHistory",
     [](EveryListSpeaksTest& t) {
         t.history.Add("Tank 1 at 2, 2 sees an enemy");
         t.history.Add("CHAT Player 2: hello");
         t.history.Add("Period 3 begins");
         t.Key(Qt::Key_H);
     }},
    {"ChatHistory",
     [](EveryListSpeaksTest& t) {
         // Two of the three entries are chat, enough for a walk without the third.
         t.history.Add("CHAT Player 2: hello");
         t.history.Add("Period 3 begins");
         t.history.Add("CHAT Player 1: ready");
         t.program.KeyCommands.Doors.DisplayHistory(1);
     }},
    {"Options",
     [](EveryListSpeaksTest& t) {
         // Static, so the file is read once for the process. A failed ASSERT leaves only this
         // lambda; the test itself then stops because no list is open.
         static NamesDatabase database;
         if (database.OptionLines.empty())
             ASSERT_TRUE(ReadNamesDatabase(
                 std::filesystem::path(VELLUMAR_PROGRAM_DIR) / "database1.db", database));
         ShowOptionsList(t.world.game, database.OptionLines, OptionsListHost{});
     }},
    {"SoundReview", [](EveryListSpeaksTest& t) { t.desktop.Menus().Hooks().soundReview(); }},
};

INSTANTIATE_TEST_SUITE_P(ListKinds, EveryListSpeaksTest, ::testing::ValuesIn(kListKinds),
                         [](const ::testing::TestParamInfo<ListKind>& info) {
                             // GoogleTest requires these names to be unique and made of letters,
                             // digits or underscores, which the table's names must keep to.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace vellumar
