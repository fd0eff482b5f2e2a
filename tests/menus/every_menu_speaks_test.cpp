// Nothing silent: the real program's menus, wired as the desktop program wires them, are
// opened one by one from every id the menu engine handles, and every line of every menu
// that shows is reached with the arrow keys and must be spoken as it is reached. The walk
// runs before a game and during one, since several menus change with a game in progress.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "app/desktop_program.h"
#include "app/main_window.h"
#include "app/program.h"
#include "dialogs/dialog_modality.h"
#include "input/key_map.h"
#include "menus/menu_engine.h"
#include "menus/menu_list_widget.h"
#include "support/ascii_map.h"

namespace vellumar::menus {
namespace {

// Menus found silent and not yet mended. This list may only shrink: a listed menu that
// speaks every line fails the walk until it is taken off.
const std::set<std::string> kKnownSilent = {};

// A dialog a menu id opens on the desktop (a file chooser, a toolbox window) is closed at
// once: the walk looks at menus, not at the screens that actions open.
constexpr int kModalWatchMs = 20;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

enum class Situation { BeforeAGame, DuringAGame };

std::string SituationText(Situation situation) {
    return situation == Situation::BeforeAGame ? "BeforeAGame" : "DuringAGame";
}

std::string SituationName(const testing::TestParamInfo<Situation>& info) {
    return SituationText(info.param);
}

void PrintTo(Situation situation, std::ostream* out) {
    *out << SituationText(situation);
}

// What the walk found in one menu.
struct MenuWalk {
    std::string id;
    std::string name;
    std::string signature;                // the name and every line: the same menu twice
    std::vector<std::string> silentLines; // lines reached without their text being spoken
};

class EveryMenuSpeaksTest : public testing::TestWithParam<Situation> {
  protected:
    EveryMenuSpeaksTest()
        : world({"#####", "#1i##", "##a..", "#####"}),
          desktop(program, window, world.services, world.game, StartupHost{}) {
        ReadStandardKeys(program.Keys, ReadFile(VELLUMAR_DATA_DIR "/standardKeys.ini"));
        window.SetGame(&world.game);
        window.resize(800, 600);
        window.show();
        world.services.cancelUnscripted = true;
        NeutraliseActions();
        if (GetParam() == Situation::DuringAGame) StartGame();
        closeModals.setInterval(kModalWatchMs);
        QObject::connect(&closeModals, &QTimer::timeout, [] {
            if (QDialog* modal = dialogs::OpenDialog()) modal->close();
        });
        closeModals.start();
    }

    // The hooks that act rather than show a menu do nothing here: a command fed as a key,
    // the quitting question, the end of the program, key review and the screens of sound
    // and options. The menus other parts build stay wired.
    void NeutraliseActions() {
        MenuHooks& hooks = desktop.Menus().Hooks();
        const auto nothing = [] {};
        hooks.formKeyDown = [](int16_t, int16_t) {};
        hooks.selectListEnabled = [] { return false; };
        hooks.quit = nothing;
        hooks.endProgram = nothing;
        hooks.keyReviewMode = [] { return false; };
        hooks.pumpEvents = [] {};
        hooks.showHelp = nothing;
        hooks.loadOptions = nothing;
        hooks.soundReview = nothing;
        hooks.setSoundVolume = nothing;
        hooks.resetSounds = nothing;
    }

    void StartGame() {
        Game& game = world.game;
        game.Combat.GameInProgress = -1;
        game.Combat.GameKeysActive = -1;
        game.SelectedUnit = world.UnitAt(2, 1);
        game.MapCursor = game.Units.Position[static_cast<size_t>(game.SelectedUnit)];
    }

    MenuSystem& Menus() { return desktop.Menus(); }
    MenuListWidget& List() { return desktop.MenuList(); }

    // Every id the engine handles, once: a single id, or the first id of a range.
    std::vector<std::string> HandledIds() {
        std::vector<std::string> ids;
        std::set<std::string> seen;
        for (const MenuRoute& route : Menus().Routes())
            if (seen.insert(route.lo).second) ids.push_back(route.lo);
        return ids;
    }

    void Reset() {
        Menus().CloseListBox();
        program.Menus.MenuDepth = 0;
        world.services.Clear();
    }

    // True when the selected line's text is not blank and was spoken since `saidBefore`.
    bool SelectedLineSpoken(size_t saidBefore) {
        const int row = List().currentRow();
        const std::vector<MenuLine>& lines = Menus().Lines();
        if (row < 0 || row >= static_cast<int>(lines.size())) return false;
        const std::string& shown = lines[static_cast<size_t>(row)].shown;
        if (shown.find_first_not_of(' ') == std::string::npos) return false;
        const auto& spoken = world.services.spoken;
        for (size_t k = saidBefore; k < spoken.size(); ++k)
            if (spoken[k].text == shown) return true;
        return false;
    }

    // Moves with a key and notes the line reached when it was not spoken.
    void Step(Qt::Key key, MenuWalk& walk) {
        const size_t before = world.services.spoken.size();
        QTest::keyClick(&List(), key);
        if (!SelectedLineSpoken(before)) walk.silentLines.push_back(LineName(List().currentRow()));
    }

    std::string LineName(int row) {
        const std::vector<MenuLine>& lines = Menus().Lines();
        if (row < 0 || row >= static_cast<int>(lines.size())) return std::to_string(row);
        return std::to_string(row) + " \"" + lines[static_cast<size_t>(row)].shown + "\"";
    }

    // Opens an id as a root menu; when a menu shows, walks up to its first line and down to
    // its last. Nullopt when the id acts instead of showing a menu.
    std::optional<MenuWalk> Walk(const std::string& id) {
        Reset();
        Menus().OpenRootMenu(id, 1);
        if (!Menus().IsOpen() || Menus().Lines().empty() || !List().isVisible())
            return std::nullopt;
        MenuWalk walk{id, program.Menus.MenuName, program.Menus.MenuName, {}};
        for (const MenuLine& line : Menus().Lines())
            walk.signature += "|" + line.shown;
        const int lines = static_cast<int>(Menus().Lines().size());
        if (List().currentRow() >= 0 && !SelectedLineSpoken(0))
            walk.silentLines.push_back(LineName(List().currentRow()) + " on opening");
        for (int row = List().currentRow(); row > 0; --row)
            Step(Qt::Key_Up, walk);
        for (int row = std::max(List().currentRow(), 0); row < lines - 1; ++row)
            Step(Qt::Key_Down, walk);
        if (List().currentRow() != lines - 1) walk.silentLines.push_back("last line not reached");
        // A menu that hands the next key to the game (the directions) has no keys of its own.
        if (program.Menus.PassKeys != 0) return walk;
        // Home and End: the ends of the menu, each said, also where the menu already stands.
        const std::pair<Qt::Key, int> ends[] = {{Qt::Key_Home, 0},
                                                {Qt::Key_Home, 0},
                                                {Qt::Key_End, lines - 1},
                                                {Qt::Key_End, lines - 1}};
        for (const auto& [key, row] : ends) {
            Step(key, walk);
            if (List().currentRow() != row)
                walk.silentLines.push_back(LineName(List().currentRow()) + " not at the end");
        }
        return walk;
    }

    test::TestWorld world;
    Program program;
    MainWindow window{program};
    DesktopProgram desktop;
    QTimer closeModals;
};

TEST_P(EveryMenuSpeaksTest, EveryLineOfEveryMenuIsSpokenWhenReached) {
    std::vector<std::string> walked;
    std::set<std::string> menusSeen; // an action that ends in a menu already walked adds none
    std::string faults;
    for (const std::string& id : HandledIds()) {
        const std::optional<MenuWalk> walk = Walk(id);
        if (!walk || !menusSeen.insert(walk->signature).second) continue;
        walked.push_back(id);
        const bool silent = !walk->silentLines.empty();
        const bool known = kKnownSilent.count(id) != 0;
        if (silent && !known) {
            faults += "\n  " + id + " (" + walk->name + "): line";
            for (const std::string& line : walk->silentLines)
                faults += " " + line;
        }
        if (!silent && known) faults += "\n  " + id + " speaks now: take it off kKnownSilent";
    }
    Reset();
    EXPECT_TRUE(faults.empty()) << "silent menus:" << faults;

    // The walk must have reached the menus a player meets first; a change that hides the
    // routes from the walk would otherwise pass unnoticed.
    const std::vector<std::string> expected =
        GetParam() == Situation::BeforeAGame
            ? std::vector<std::string>{"MENU//01", "MENU//HE", "MENU//SI", "MENU//BU"}
            : std::vector<std::string>{"MENU//01", "COMMANDS//00", "INFORMATION//00",
                                       "COMMANDS//CO"};
    for (const std::string& id : expected)
        EXPECT_NE(std::find(walked.begin(), walked.end(), id), walked.end())
            << id << " did not show a menu";
    std::string list;
    for (const std::string& id : walked)
        list += " " + id;
    RecordProperty("menus", list);
}

INSTANTIATE_TEST_SUITE_P(Situations, EveryMenuSpeaksTest,
                         testing::Values(Situation::BeforeAGame, Situation::DuringAGame),
                         SituationName);

} // namespace
} // namespace vellumar::menus
