// The program's start-up as a new player meets it: the real program object, window and
// menus with the recorder as services, from the command line to the main menu, and out
// through the menu's Quit, or Alt+F4 as the close of the window.
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/desktop_program.h"
#include "app/main_window.h"
#include "app/options_file.h"
#include "app/options_screen.h"
#include "app/program.h"
#include "app/program_screens.h"
#include "dialogs/dialog_modality.h"
#include "dialogs/select_list.h"
#include "dialogs/select_list_desk.h"
#include "dialogs/select_list_widget.h"
#include "gamestate/atomic_file.h"
#include "input/key_map.h"
#include "menus/menu_engine.h"
#include "menus/menu_list_widget.h"
#include "startup_host_fixture.h"
#include "support/qt_app.h"
#include "support/recording_services.h"
#include "world/game.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;

class StartupTest : public ::testing::Test {
  protected:
    StartupTest() {
        host.FirstRun.SetupSpeech = [this](int16_t kind) { speechSetUps.push_back(kind); };
        host.SetupSpeech = host.FirstRun.SetupSpeech;
        host.InitSound = [this](const AppFolders&) { ++soundInits; };
        host.SetVolume = [this](SoundId, int volume) { volumes.push_back(volume); };
        host.EndProgram = [this] { ended = true; };
    }

    void AnswerFirstRun() { test::AnswerFirstRun(services); }

    QApplication& app = test::TestApplication(); // before any widget
    test::TestStartupHost testHost{"vellumar-startup-test"};
    fs::path& root = testHost.root;
    std::optional<std::string>& stored = testHost.stored;
    StartupHost& host = testHost.host;
    test::RecordingServices services;
    Program program;
    MainWindow window{program};
    Game game{services, program.Options};
    std::vector<int16_t> speechSetUps;
    std::vector<int> volumes;
    int soundInits = 0;
    bool ended = false;
};

TEST_F(StartupTest, FirstRunReachesTheMainMenuAndQuitsThroughTheQuestion) {
    AnswerFirstRun();
    DesktopProgram desktop(program, window, services, game, host);
    ASSERT_TRUE(desktop.Start({"vellumar"}));

    // Folders, settings and the sounds of start-up, in their order.
    const fs::path data = root / "Documents" / "Vellumar Data";
    EXPECT_EQ(stored, data.string());
    EXPECT_TRUE(fs::exists(data / "options.ini"));
    EXPECT_TRUE(fs::exists(data / "Newkeys.ini"));
    EXPECT_TRUE(fs::exists(data / "SinglePlayer" / "tutorial.sf"));
    EXPECT_EQ(soundInits, 1);
    EXPECT_EQ(game.Options.SpeechSystem, 0);
    EXPECT_FALSE(desktop.Database().OptionLines.empty());
    EXPECT_EQ(services.soundPacksOpened, std::vector<std::string>{"default.sp"});
    std::vector<std::string> sounds;
    for (const auto& call : services.sounds)
        sounds.push_back(call.name);
    EXPECT_EQ(sounds, (std::vector<std::string>{"screenQuery.wav", "intro.wav", "killed.wav",
                                                "VlrTheme.mp3"}));
    EXPECT_EQ(volumes.back(), 20 * 33 - 3300); // the first run's music volume
    EXPECT_TRUE(desktop.TurnTimer().isActive());
    EXPECT_EQ(desktop.TurnTimer().interval(), 1000);
    EXPECT_EQ(desktop.FastTimer().interval(), 50);
    EXPECT_FALSE(desktop.GameActive());
    EXPECT_EQ(desktop.StartupProgress(), 700);

    // The main menu has the keyboard.
    EXPECT_TRUE(services.WasSaid("Main Menu"));
    QListWidget& list = desktop.MenuList();
    ASSERT_EQ(list.count(), 5);
    EXPECT_TRUE(list.isVisible());

    for (int k = 0; k < 4; ++k)
        QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_TRUE(ended);
}

// With no game played there is no game to leave: Alt+F4 in the main menu (as it reaches the
// program as a key while the program holds the keyboard) is the close of the window, which
// ends the program. The game's quitting question is not asked: a quit chosen there would
// wait for the next game.
TEST_F(StartupTest, AltF4OnTheMainMenuWithNoGameEndsTheProgramAskingNothing) {
    AnswerFirstRun();
    DesktopProgram desktop(program, window, services, game, host);
    ASSERT_TRUE(desktop.Start({"vellumar"}));
    window.show();
    QListWidget& list = desktop.MenuList();
    ASSERT_TRUE(list.isVisible());
    services.Clear();
    QTest::keyClick(&list, Qt::Key_F4, Qt::AltModifier); // an unscripted question fails
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (window.isVisible() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(dialogs::ProgramEnding());
    EXPECT_FALSE(services.WasSaid("Quitting? Select one of the following..."));
    EXPECT_EQ(game.Combat.QuitAtPeriodEnd, 0);
}

// The intro and the theme's fade leave the player in silence after the first-run
// questions. A key pressed then opens the main menu at once, the next walks it, and the end
// of start-up leaves the menu where the player has taken it.
TEST_F(StartupTest, KeysPressedWhileTheThemeFadesInOpenAndWalkTheMainMenu) {
    AnswerFirstRun();
    window.SetGame(&game);
    QListWidget* list = nullptr;
    std::vector<std::function<void()>> keys = {
        [this] { QTest::keyClick(&window, Qt::Key_Down); },
        [&list] { QTest::keyClick(list, Qt::Key_Down); },
    };
    // Each step of the fade lets the next key in.
    host.SetVolume = [&](SoundId, int) {
        if (keys.empty() || services.interrupt) return;
        services.interrupt = keys.front();
        keys.erase(keys.begin());
    };
    DesktopProgram desktop(program, window, services, game, host);
    list = &desktop.MenuList();
    ASSERT_TRUE(desktop.Start({"vellumar"}));

    ASSERT_TRUE(keys.empty()) << "the fade let no key through";
    EXPECT_EQ(std::count_if(services.spoken.begin(), services.spoken.end(),
                            [](const test::SpokenText& s) { return s.text == "Main Menu"; }),
              1);
    EXPECT_TRUE(list->isVisible());
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("HELP"));
}

// The desktop's close of the window while the theme fades in ends the program as it does
// before a game: start-up stops there, and the window is not shown again.
TEST_F(StartupTest, TheDesktopsCloseDuringTheThemeEndsTheProgram) {
    AnswerFirstRun();
    window.SetGame(&game);
    bool closed = false;
    host.SetVolume = [&](SoundId, int) {
        if (closed || services.interrupt) return;
        services.interrupt = [this] { window.close(); };
        closed = true;
    };
    DesktopProgram desktop(program, window, services, game, host);
    EXPECT_FALSE(desktop.Start({"vellumar"}));
    ASSERT_TRUE(closed) << "the fade let no close through";
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(desktop.TurnTimer().isActive());
}

TEST_F(StartupTest, StoredFolderAsksNothingAndInitForgetsIt) {
    const fs::path data = root / "Documents" / "Mine";
    fs::create_directories(data);
    ASSERT_TRUE(SaveOptionsFile(GameOptions{}, data));
    stored = data.string();
    {
        DesktopProgram desktop(program, window, services, game, host);
        ASSERT_TRUE(desktop.Start({"vellumar"}));
        EXPECT_TRUE(services.asked.empty());
        EXPECT_EQ(desktop.Folders().DataFolder, data);
    }
    services.AnswerMsgBox(kAnswerNo, "screen reader");
    services.AnswerMsgBox(kAnswerCancel, "is currently set");
    DesktopProgram again(program, window, services, game, host);
    EXPECT_FALSE(again.Start({"vellumar", "/INIT"}));
    EXPECT_FALSE(stored.has_value());
}

// Saves killed before their rename left their temporary files: start-up removes those old
// enough that no save can still be writing them, in each of the player's folders, and
// touches nothing else.
TEST_F(StartupTest, StartUpRemovesTheLeftoversOfKilledSaves) {
    const fs::path data = root / "Documents" / "Mine";
    fs::create_directories(data / "MultiPlayer");
    ASSERT_TRUE(SaveOptionsFile(GameOptions{}, data));
    stored = data.string();
    const auto write = [](const fs::path& file, bool old) {
        std::ofstream(file) << "x";
        if (old)
            fs::last_write_time(file, fs::file_time_type::clock::now() - kLeftoverTemporaryFileAge -
                                          std::chrono::minutes(1));
    };
    write(data / ".Game1.sf.Ab12Cd", true);
    write(data / "MultiPlayer" / ".Battle.sfm.x9Y8z7", true);
    write(data / ".Game2.sf.Qw34Er", false); // a save may be writing it now
    write(data / "Game1.sf", true);
    DesktopProgram desktop(program, window, services, game, host);
    ASSERT_TRUE(desktop.Start({"vellumar"}));
    EXPECT_FALSE(fs::exists(data / ".Game1.sf.Ab12Cd"));
    EXPECT_FALSE(fs::exists(data / "MultiPlayer" / ".Battle.sfm.x9Y8z7"));
    EXPECT_TRUE(fs::exists(data / ".Game2.sf.Qw34Er"));
    EXPECT_TRUE(fs::exists(data / "Game1.sf"));
}

// The web steps come after the folders: the game server they name puts the multi-player
// game into the main menu; a program too old to run ends there.
TEST_F(StartupTest, TheWebStepsNameTheServerOrEndTheProgram) {
    const fs::path data = root / "Documents" / "Mine";
    fs::create_directories(data);
    ASSERT_TRUE(SaveOptionsFile(GameOptions{}, data));
    stored = data.string();
    host.CheckRelease = [](std::string& server) {
        server = "play.example.org";
        return true;
    };
    {
        DesktopProgram desktop(program, window, services, game, host);
        ASSERT_TRUE(desktop.Start({"vellumar"}));
        QListWidget& list = desktop.MenuList();
        ASSERT_EQ(list.count(), 6);
        EXPECT_EQ(list.item(1)->text().toStdString(), "Multi-Player Game");
    }
    host.CheckRelease = [](std::string&) { return false; };
    DesktopProgram outdated(program, window, services, game, host);
    EXPECT_FALSE(outdated.Start({"vellumar"}));
    EXPECT_EQ(services.soundPacksOpened.size(), 1u); // the second start ended before the intro
}

// Every box of a start after the first comes once speech is ready: a box nobody hears
// holds the keyboard in silence. A bad line in the player's key file is shown, the
// standard keys stay in force, and the main menu opens.
TEST_F(StartupTest, BoxesComeOnceSpeechIsReadyAndABadKeyFileKeepsTheStandardKeys) {
    const fs::path data = root / "Documents" / "Mine";
    fs::create_directories(data);
    ASSERT_TRUE(SaveOptionsFile(GameOptions{}, data));
    std::ofstream(data / "Newkeys.ini", std::ios::binary) << "[Q] [66]\r\n";
    stored = data.string();
    bool speechReady = false;
    size_t boxesBeforeSpeech = 0;
    host.StartSpeechFromOptions = [&] {
        speechReady = true;
        boxesBeforeSpeech = services.asked.size();
    };
    bool webCheckHeard = false;
    host.CheckRelease = [&](std::string&) {
        webCheckHeard = speechReady;
        return true;
    };
    services.AnswerMsgBox(kAnswerOk, "Standard keystroke is found to be numeric where a "
                                     "keystroke format is required. Text: [Q] [66]");
    DesktopProgram desktop(program, window, services, game, host);
    ASSERT_TRUE(desktop.Start({"vellumar"}));
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_EQ(boxesBeforeSpeech, 0u);
    EXPECT_TRUE(webCheckHeard);

    KeyMapTable standard;
    test::RecordingServices quiet;
    ASSERT_TRUE(LoadStandardKeys(standard, host.ProgramFolder, quiet));
    ASSERT_EQ(program.Keys.Entries.size(), standard.Entries.size());
    for (size_t k = 0; k < standard.Entries.size(); ++k) {
        EXPECT_EQ(program.Keys.Entries[k].KeyCode, standard.Entries[k].KeyCode) << k;
        EXPECT_EQ(program.Keys.Entries[k].Modifiers, standard.Entries[k].Modifiers) << k;
    }
    EXPECT_TRUE(services.WasSaid("Main Menu"));
    EXPECT_TRUE(desktop.MenuList().isVisible());
}

// A start with a stored folder and settings: no questions, the main menu open.
class StartedProgramTest : public StartupTest {
  protected:
    StartedProgramTest() {
        fs::create_directories(data);
        EXPECT_TRUE(SaveOptionsFile(GameOptions{}, data));
        stored = data.string();
    }

    void Start() {
        ASSERT_TRUE(desktop.Start({"vellumar"}));
        services.Clear();
    }
    void Press(QWidget& widget, Qt::Key key, int times = 1) {
        for (int k = 0; k < times; ++k)
            QTest::keyClick(&widget, key);
    }
    QWidget& SelectList() { return FindSelectList(window)->Widget(); }
    bool LastSaid(const std::string& text) {
        return !services.spoken.empty() && services.spoken.back().text == text;
    }

    fs::path data = root / "Documents" / "Mine";
    DesktopProgram desktop{program, window, services, game, host};
};

TEST_F(StartedProgramTest, OptionsScreenStepsAValueAndSavesItOnEnter) {
    Start();
    Press(desktop.MenuList(), Qt::Key_Down, 2); // Options
    Press(desktop.MenuList(), Qt::Key_Return);
    EXPECT_TRUE(services.WasSaid(std::string(kOptionsTitle)));
    EXPECT_TRUE(LastSaid("Speech: Screen Reader"));
    EXPECT_FALSE(desktop.MenuList().isVisible());
    ASSERT_TRUE(SelectList().isVisible());

    // Every line speaks as the list moves onto it.
    for (size_t line = 1; line < desktop.Database().OptionLines.size(); ++line) {
        Press(SelectList(), Qt::Key_Down);
        EXPECT_TRUE(LastSaid(SelectListOf(game).Rows[line].Text)) << line;
    }
    Press(SelectList(), Qt::Key_Home);
    EXPECT_TRUE(LastSaid("Speech: Screen Reader"));
    Press(SelectList(), Qt::Key_Down);
    EXPECT_TRUE(LastSaid("Display: None"));
    Press(SelectList(), Qt::Key_Space);
    EXPECT_TRUE(LastSaid("Display: Video"));
    Press(SelectList(), Qt::Key_Return);

    EXPECT_FALSE(SelectList().isVisible());
    EXPECT_TRUE(desktop.MenuList().isVisible());
    EXPECT_EQ(game.Options.DisplayMode, 1);
    GameOptions saved;
    std::ifstream in(data / "options.ini", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(UnpackOptions(bytes, saved), OptionsRead::Read);
    EXPECT_EQ(saved.DisplayMode, 1);
}

TEST_F(StartedProgramTest, SoundReviewPlaysEachCueAndEscapeReturnsToTheHelpMenu) {
    Start();
    Press(desktop.MenuList(), Qt::Key_Down); // HELP
    Press(desktop.MenuList(), Qt::Key_Return);
    Press(desktop.MenuList(), Qt::Key_Down, 3); // Sound Reference
    Press(desktop.MenuList(), Qt::Key_Return);
    EXPECT_TRUE(services.WasSaid("Press Return to hear sound"));
    EXPECT_TRUE(LastSaid("Enemy next to current unit"));
    ASSERT_TRUE(SelectList().isVisible());

    services.sounds.clear();
    Press(SelectList(), Qt::Key_Return);
    ASSERT_EQ(services.sounds.size(), 1u);
    EXPECT_EQ(services.sounds[0].volume, -600);
    Press(SelectList(), Qt::Key_Down, 6);
    EXPECT_TRUE(LastSaid("Successful Operation"));
    Press(SelectList(), Qt::Key_Space);
    EXPECT_EQ(services.sounds.back().volume, -400);

    Press(SelectList(), Qt::Key_Escape);
    EXPECT_FALSE(SelectList().isVisible());
    EXPECT_TRUE(desktop.MenuList().isVisible());
    EXPECT_EQ(desktop.Menus().Lines().size(), 6u); // the help menu
}

TEST_F(StartupTest, AModalDialogHoldsTheTurnClock) {
    EXPECT_FALSE(ProgramDialogOpen(host));
    QDialog dialog(&window);
    bool openWhileShown = false;
    QTimer::singleShot(0, &dialog, [&] {
        openWhileShown = ProgramDialogOpen(host);
        dialog.accept();
    });
    dialogs::RunDialog(dialog);
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(ProgramDialogOpen(host));
    host.DialogOpen = [] { return true; }; // a spoken question waiting for the window
    EXPECT_TRUE(ProgramDialogOpen(host));
}

} // namespace
} // namespace vellumar
