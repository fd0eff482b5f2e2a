// The menus in the real list widget, driven by key presses, speaking to the recorder.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/program.h"
#include "input/key_dispatcher.h"
#include "menus/menu_families.h"
#include "menus/menu_list_widget.h"
#include "menus/program_menus.h"
#include "support/ascii_map.h"

namespace vellumar::menus {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MenuWidgetTest : public ::testing::Test {
  protected:
    MenuWidgetTest() : world({"#####", "#i###", "#####"}), list(&window) {
        ReadStandardKeys(program.Keys, ReadFile(VELLUMAR_DATA_DIR "/standardKeys.ini"));
        window.resize(800, 600);
        window.show();
        program.Keyboard.Hooks.Quit = [this] { ++quitAsked; };
        world.game.Combat.GameKeysActive = 0;
    }
    // The engine with the program's dispatcher, keyboard and these test screens.
    MenuSystem& Menus() {
        if (menus) return *menus;
        MenuHooks hooks = ProgramMenuHooks(program, world.game);
        hooks.formKeyDown = [this](int16_t key, int16_t shift) {
            fed.emplace_back(key, shift);
            if (dispatch) DispatchKey(program, world.game, key, shift);
        };
        hooks.endProgram = [this] { ++programEnded; };
        hooks.programFolder = "/opt/vellumar/";
        hooks.gameServerAddress = serverAddress;
        hooks.pumpEvents = [this] {
            if (pump) pump();
        };
        menus.emplace(program.Menus, world.game, program.Keys, list, std::move(hooks));
        list.SetEngine(&*menus);
        AddStandardMenus(*menus);
        return *menus;
    }
    void Open(const char* id, int16_t depth = 1) { Menus().OpenRootMenu(id, depth); }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&list, key, modifiers);
    }
    std::vector<std::string> Said(int16_t flags) const {
        std::vector<std::string> texts;
        for (const auto& s : world.services.spoken) {
            if (s.flags == flags) texts.push_back(s.text);
        }
        return texts;
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> lines;
        for (int i = 0; i < list.count(); ++i)
            lines.push_back(list.item(i)->text().toStdString());
        return lines;
    }
    std::string Current() const {
        return list.currentItem() ? list.currentItem()->text().toStdString() : std::string();
    }
    MenuState& State() { return program.Menus; }
    void InGame() {
        world.game.Combat.GameInProgress = -1;
        world.game.Combat.GameKeysActive = -1;
    }

    test::TestWorld world;
    Program program;
    QWidget window;
    MenuListWidget list;
    std::optional<MenuSystem> menus;
    std::string serverAddress;
    std::vector<std::pair<int16_t, int16_t>> fed;
    bool dispatch = false;
    std::function<void()> pump;
    int quitAsked = 0;
    int programEnded = 0;
};

TEST_F(MenuWidgetTest, EveryMoveSpeaksTheItemAndTheListIsSized) {
    Open("MENU//01");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Single-Player Game", "HELP", "Options",
                                                 "Builder's Menu", "Quit"}));
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Up);
    // The title and the line the menu opens on, then each line the arrows reach.
    EXPECT_EQ(Said(1), (std::vector<std::string>{"Main Menu", "Single-Player Game"}));
    EXPECT_EQ(Said(-1), (std::vector<std::string>{"HELP", "Options", "HELP"}));
    // 18 characters: 2460 twips wide, centred in 12000; five items 1100 high (15 twips a pixel).
    EXPECT_EQ(list.width(), 2460 / 15);
    EXPECT_EQ(list.x(), 4770 / 15);
    EXPECT_EQ(list.height(), 1100 / 15);
    EXPECT_TRUE(list.isVisible());
    EXPECT_TRUE(list.hasFocus() || QApplication::focusWidget() == nullptr);
}

TEST_F(MenuWidgetTest, MainMenuLettersAndTheBackStack) {
    serverAddress = "games.example.org";
    Open("MENU//01");
    EXPECT_EQ(Shown().size(), 6u);
    EXPECT_EQ(Shown()[1], "Multi-Player Game");
    Press(Qt::Key_H);
    EXPECT_EQ(State().MenuName, "HELP");
    EXPECT_EQ(State().MenuDepth, 2);
    EXPECT_EQ(State().MenuHistory[2], "MENU//HELP##2");
    EXPECT_EQ(Current(), "HELP F1");
    Press(Qt::Key_Down);
    world.services.Clear();
    Press(Qt::Key_Left); // back: the main menu again, on the item that led away
    EXPECT_EQ(State().MenuName, "MENU");
    EXPECT_EQ(State().MenuDepth, 1);
    EXPECT_EQ(Current(), "HELP");
    // Its name and that item, once: not first the line it would open on.
    std::vector<std::string> said;
    for (const auto& s : world.services.spoken)
        said.push_back(s.text);
    EXPECT_EQ(said, (std::vector<std::string>{"Main Menu", "HELP"}));

    // Before a game the main menu cannot be closed: each key says the line it stays on.
    world.services.Clear();
    Press(Qt::Key_Escape);
    Press(Qt::Key_Backspace);
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(State().MenuName, "MENU");
    EXPECT_EQ(Current(), "HELP");
    EXPECT_EQ(std::count_if(world.services.sounds.begin(), world.services.sounds.end(),
                            [](const auto& s) { return s.name == "error.wav"; }),
              2);
    EXPECT_EQ(world.services.SpokenTexts(), (std::vector<std::string>{"HELP", "HELP"}));
}

// Counts the keys that reach the window behind the menu.
struct KeysBehind : QObject {
    int keys = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) ++keys;
        return false;
    }
};

// Up on the first line and Down on the last keep the line and give the edge cue, with or
// without modifiers; no key goes through the menu to the window behind it (which would
// open the main menu, or move the map cursor in a game).
TEST_F(MenuWidgetTest, EdgesKeepTheLineAndTheKey) {
    KeysBehind behind;
    window.installEventFilter(&behind);
    Open("MENU//01");
    const std::string boop = world.game.Rules.General.Sound(SoundRole::ErrorBoopSound);
    Press(Qt::Key_Up);
    EXPECT_EQ(Current(), "Single-Player Game");
    EXPECT_TRUE(world.services.SoundPlayed(boop));
    for (int i = 0; i < 4; ++i)
        Press(Qt::Key_Down);
    world.services.Clear();
    Press(Qt::Key_Down);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    Press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Current(), "Quit");
    EXPECT_TRUE(world.services.SoundPlayed(boop));
    EXPECT_TRUE(world.services.spoken.empty()) << "the line is not said again";
    EXPECT_EQ(behind.keys, 0);
    EXPECT_EQ(programEnded, 0);
}

// F2's key code is that of "q", F4's that of "s": neither is a hot letter, nor is Q with
// Control or Alt. Each key that chooses nothing answers with the cue of a key that cannot
// act, but for the keys a screen reader takes as its modifier.
TEST_F(MenuWidgetTest, FunctionKeysAndControlLettersChooseNothing) {
    Open("MENU//01");
    const std::string boop = world.game.Rules.General.Sound(SoundRole::ErrorBoopSound);
    const auto boops = [&] {
        return std::count_if(world.services.sounds.begin(), world.services.sounds.end(),
                             [&](const auto& s) { return s.name == boop; });
    };
    world.services.Clear();
    Press(Qt::Key_F2);
    Press(Qt::Key_F2, Qt::ShiftModifier);
    Press(Qt::Key_F2, Qt::ControlModifier);
    Press(Qt::Key_Q, Qt::ControlModifier);
    Press(Qt::Key_Q, Qt::AltModifier);
    Press(Qt::Key_F4);
    Press(Qt::Key_X); // no line begins with it
    EXPECT_EQ(boops(), 7);
    Press(Qt::Key_CapsLock);
    Press(Qt::Key_Insert);
    EXPECT_EQ(boops(), 7);
    EXPECT_TRUE(world.services.spoken.empty());
    EXPECT_EQ(programEnded, 0);
    EXPECT_EQ(State().MenuName, "MENU");
    EXPECT_EQ(State().MenuDepth, 1);
    Press(Qt::Key_Q, Qt::ShiftModifier); // Shift still types the letter
    EXPECT_EQ(programEnded, 1);
}

TEST_F(MenuWidgetTest, WithoutTheServerMDoesNothingAndInAGameEscapeCloses) {
    InGame();
    Open("MENU//01");
    Press(Qt::Key_M);
    EXPECT_EQ(State().MenuName, "MENU");
    EXPECT_EQ(State().MenuDepth, 1);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(State().MenuDepth, 0);
}

TEST_F(MenuWidgetTest, AltF4StayDoesNotRunTheItemOfS) {
    Open("MENU//01");
    Press(Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(quitAsked, 1);
    EXPECT_EQ(State().MenuName, "MENU");
    EXPECT_EQ(State().MenuDepth, 1);
    EXPECT_FALSE(world.services.WasSaid(std::string(kMenuNotAvailable)))
        << "the single-player item must not have been chosen";
}

TEST_F(MenuWidgetTest, QuitDuringAGameAsksTheQuittingQuestion) {
    InGame();
    Open("MENU//01");
    Press(Qt::Key_Q);
    EXPECT_EQ(quitAsked, 1);
    EXPECT_EQ(programEnded, 0);
    EXPECT_EQ(State().MenuName, "MENU") << "after staying, the menu is still there";
    EXPECT_EQ(State().MenuDepth, 1);

    world.game.Combat.GameInProgress = 0;
    Open("MENU//01");
    Press(Qt::Key_Q);
    EXPECT_EQ(programEnded, 1);
    EXPECT_FALSE(list.isVisible());
}

TEST_F(MenuWidgetTest, HelpMenuOpensTheManualAndStays) {
    Open("MENU//HE");
    EXPECT_EQ(Said(1), (std::vector<std::string>{"Help Menu", "HELP F1"}));
    Press(Qt::Key_M);
    Press(Qt::Key_H); // "HELP F1": the manual is the program's help
    EXPECT_EQ(
        world.services.editorOpened,
        (std::vector<std::string>{"/opt/vellumar/vellumar.txt", "/opt/vellumar/vellumar.txt"}));
    EXPECT_EQ(State().MenuName, "HELP");
    EXPECT_EQ(State().MenuDepth, 1);
    EXPECT_TRUE(list.isVisible());

    world.services.AnswerMsgBox(1, "Vellumar version");
    Press(Qt::Key_A);
    EXPECT_TRUE(world.services.AllAnswersUsed());
    EXPECT_EQ(State().MenuDepth, 1);
    EXPECT_TRUE(list.isVisible());
}

// Key review describes every key, the window's own too (the help, the message box), and
// runs none; when it ends, the help menu is back as it was and Back leaves it.
TEST_F(MenuWidgetTest, KeyReviewReadsTheActiveKeyMap) {
    dispatch = true;
    int windowKeysRun = 0;
    program.Keyboard.Hooks.ShowHelp = [&windowKeysRun] { ++windowKeysRun; };
    program.Keyboard.Hooks.FocusMessageBox = [&windowKeysRun] { ++windowKeysRun; };
    Open("MENU//01");
    Press(Qt::Key_H);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    int steps = 0;
    pump = [this, &steps] {
        EXPECT_FALSE(list.isVisible());
        switch (++steps) {
        case 1:
            DispatchKey(program, world.game, 75, 0);
            break; // K, described
        case 2:
            DispatchKey(program, world.game, 114, 2);
            break; // Ctrl+F3, described
        case 3:
            DispatchKey(program, world.game, 112, 0);
            break; // F1, described
        case 4:
            DispatchKey(program, world.game, 112, 2);
            break; // Ctrl+F1 ends it
        }
    };
    world.game.Combat.GameKeysActive = -1;
    world.services.Clear();
    Press(Qt::Key_K);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(windowKeysRun, 0);
    EXPECT_EQ(world.game.Combat.GameKeysActive, -1);
    EXPECT_TRUE(list.isVisible());
    const std::vector<std::string> said = Said(0);
    ASSERT_EQ(said.size(), 6u);
    EXPECT_EQ(said[0], "Press Control-F1 when finished.");
    EXPECT_EQ(said[1], "Key Review");
    EXPECT_NE(said[2].find("Next unit"), std::string::npos) << "K as the key map describes it";
    EXPECT_EQ(said[3], "Message box: UP and DOWN read its lines, F3 or ESCAPE go back");
    EXPECT_EQ(said[4], "Help: this manual in your text editor");
    EXPECT_EQ(said[5], "Key Review off");
    EXPECT_EQ(State().MenuDepth, 2) << "the help menu, at its own level";
    Press(Qt::Key_Left);
    EXPECT_EQ(State().MenuName, "MENU");
    EXPECT_EQ(Current(), "HELP");
}

// F1 does in every menu what the help menu's "HELP F1" does, and the menu stays.
TEST_F(MenuWidgetTest, F1ShowsTheHelpInAnyMenu) {
    Open("MENU//01");
    Press(Qt::Key_F1);
    Press(Qt::Key_H);
    Press(Qt::Key_F1);
    EXPECT_EQ(world.services.editorOpened,
              std::vector<std::string>(2, "/opt/vellumar/vellumar.txt"));
    EXPECT_EQ(State().MenuName, "HELP");
    EXPECT_EQ(State().MenuDepth, 2);
    Press(Qt::Key_Return); // HELP F1 itself
    EXPECT_EQ(world.services.editorOpened.size(), 3u);
    EXPECT_EQ(State().MenuDepth, 2);
    Press(Qt::Key_Left);
    EXPECT_EQ(Current(), "HELP");
}

TEST_F(MenuWidgetTest, ControlsSkillAndFreeTurns) {
    InGame();
    world.game.GameWide.AiDifficultyLevel = 2;
    Open("COMMANDS//CO");
    Press(Qt::Key_G); // both free-turn items have G: nothing happens
    EXPECT_EQ(State().MenuName, "CONTROLS");
    Press(Qt::Key_A);
    EXPECT_EQ(Shown()[2], "Average Difficulty (Current Setting)");
    EXPECT_EQ(Current(), "Easiest");
    Press(Qt::Key_M);
    EXPECT_EQ(world.game.GameWide.AiDifficultyLevel, 4);
    EXPECT_FALSE(list.isVisible());

    Open("COMMANDS//CO");
    for (int i = 0; i < 3; ++i)
        Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_EQ(world.game.Computer.ComputerFreeTurns, 10);
    EXPECT_EQ(world.game.Queue.MoveQueueCount, 0);
    EXPECT_EQ(world.game.Movement.MovementTickRequested, -1);
    EXPECT_FALSE(list.isVisible());
}

TEST_F(MenuWidgetTest, InformationItemsCarryTheirKeysAndFeedTheDispatcher) {
    InGame();
    Open("INFORMATION//00");
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[1], "Land/Water List");
    EXPECT_EQ(shown[2], "Summary of Surrounding land, Control-F2");
    EXPECT_EQ(shown[7], "Unit Type Capabilities, Alt-F1");
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_EQ(fed, (std::vector<std::pair<int16_t, int16_t>>{{2113, 0}}));
    EXPECT_FALSE(list.isVisible());
}

TEST_F(MenuWidgetTest, CommandMenuMovesThroughTheDirectionMenu) {
    InGame();
    world.game.SelectedUnit = world.UnitAt(2, 2);
    world.game.MapCursor = world.game.Units.Position[static_cast<size_t>(world.game.SelectedUnit)];
    Open("COMMANDS//00");
    const std::string name = world.game.TypeOf(world.game.SelectedUnit).Name;
    EXPECT_EQ(Shown().front(), "Move " + name);
    EXPECT_EQ(State().MenuHistory[0], "COMMANDS//00");
    Press(Qt::Key_Return);
    EXPECT_EQ(State().MenuName, "DIRECTION");
    EXPECT_EQ(Shown()[0], "North (I)");
    EXPECT_EQ(Shown()[2], "East(L)");
    EXPECT_EQ(Shown().size(), 8u);
    Press(Qt::Key_Period);
    EXPECT_EQ(fed, (std::vector<std::pair<int16_t, int16_t>>{{190, 2}}))
        << "the key's command, with Ctrl: a move south-east";
    EXPECT_FALSE(list.isVisible());

    // The command items feed their values as key presses.
    fed.clear();
    Open("COMMANDS//00");
    Press(Qt::Key_V);
    EXPECT_EQ(fed, (std::vector<std::pair<int16_t, int16_t>>{{86, 0}}));
}

TEST_F(MenuWidgetTest, BadIdsAndEmptyMenusKeepTheMenuOnShow) {
    Open("MENU//01");
    Press(Qt::Key_Down);
    EXPECT_FALSE(Menus().OpenRootMenu("NOSUCH//00", 1));
    EXPECT_EQ(State().MenuName, "MENU");
    EXPECT_EQ(Current(), "HELP");
    Menus().SetupMenu(std::vector<std::string>{}, "EMPTY", 0);
    EXPECT_EQ(State().MenuName, "MENU");
    Press(Qt::Key_Up);
    Press(Qt::Key_Return); // the single-player menu belongs elsewhere and is not there yet
    EXPECT_EQ(State().MenuName, "MENU");
    EXPECT_EQ(State().MenuDepth, 1);
    EXPECT_TRUE(world.services.WasSaid("That menu is not available."));
    EXPECT_TRUE(world.services.WasSaid("The menu is empty."));
}

} // namespace
} // namespace vellumar::menus

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
