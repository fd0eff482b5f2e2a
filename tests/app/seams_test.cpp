// The seams between the program's parts, in the program as it is started: the seam check
// over every hook table of the program `main` builds, and the commands that reach across a
// seam (the direction menu's jump and listing, the command menu of a waiting order, the
// key file's editor, a path to a named place, the message box's key) tried by their keys
// in the real window, with what the player hears.
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "app/desktop_app.h"
#include "app/desktop_program.h"
#include "app/hand_over_hooks.h"
#include "app/main_window.h"
#include "app/program.h"
#include "input/key_map.h"
#include "menus/menu_engine.h"
#include "menus/menu_list_widget.h"
#include "startup_host_fixture.h"
#include "support/ascii_map.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;

// The program `main` builds, its places in a folder of the test's own: after the wiring
// no hook of any table is left empty unless the table says why it may be.
TEST(SeamCheck, NoHookOfTheProgramMainBuildsIsLeftEmpty) {
    test::TestApplication();
    const fs::path root = test::TestTempFolder("vellumar-seam-check");
    fs::remove_all(root);
    fs::create_directories(root / "Documents");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(root.string()));
    std::optional<std::string> stored;
    DataFolderStore store;
    store.Read = [&stored] { return stored; };
    store.Write = [&stored](const std::string& path) { stored = path; };
    store.Forget = [&stored] { stored.reset(); };
    {
        DesktopApp app({.ProgramFolder = VELLUMAR_PROGRAM_DIR,
                        .DocumentsFolder = root / "Documents",
                        .TempFolder = root,
                        .Store = store});
        EXPECT_EQ(app.ListHooks().Empty(), std::vector<std::string>{});
    }
    fs::remove_all(root);
}

// The program started with the recorder as its services, on a small land map whose
// infantry (player 1's) has the map cursor, its game running and taking keys.
class DesktopSeams : public testing::Test {
  protected:
    static void SetUpTestSuite() { test::TestApplication(); }

    DesktopSeams() : desktop(program, window, services, game, testHost.host) {
        window.SetGame(&game);
        test::AnswerFirstRun(services);
        started = desktop.Start({"vellumar"});
        game.Options.NumericOptions[10] = kNamingGeneric;
        game.LocalPlayer = 1;
        game.Combat.GameInProgress = -1;
        game.Combat.GameKeysActive = -1;
        infantry = world.UnitAt(2, 2);
        game.MapCursor = game.Units.Position[infantry];
        services.Clear();
    }

    void MapKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&window, key, modifiers);
    }
    void MenuKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&desktop.MenuList(), key, modifiers);
    }
    bool SaidPart(std::string_view part) const {
        const auto texts = services.SpokenTexts();
        return std::any_of(texts.begin(), texts.end(), [part](const std::string& text) {
            return text.find(part) != std::string::npos;
        });
    }
    std::vector<std::string> MenuLines() {
        std::vector<std::string> lines;
        for (int row = 0; row < desktop.MenuList().count(); ++row)
            lines.push_back(desktop.MenuList().item(row)->text().toStdString());
        return lines;
    }

    test::TestWorld world{{
        "########",
        "#i######",
        "########",
    }};
    Game& game = world.game;
    test::RecordingServices& services = world.services;
    test::TestStartupHost testHost{"vellumar-seams-test"};
    Program program;
    MainWindow window{program};
    DesktopProgram desktop;
    bool started = false;
    int16_t infantry = 0;
};

// The program the tests build with their recorder plays its games through the wiring of
// the program `main` builds: every hand-over of the game is set there too.
TEST_F(DesktopSeams, TheGamesHandOversAreWiredAsInTheProgramMainBuilds) {
    ASSERT_TRUE(started);
    EXPECT_EQ(ListHandOvers(game).Empty(), std::vector<std::string>{});
}

// X opens the direction menu; a direction key lists what lies that way and how far the
// land reaches, and leaves the cursor where it was.
TEST_F(DesktopSeams, XListsHowFarTheLandReachesInTheChosenDirection) {
    ASSERT_TRUE(started);
    const CellCoord from = game.MapCursor;
    MapKey(Qt::Key_X);
    ASSERT_FALSE(desktop.MenuList().isHidden());
    EXPECT_EQ(MenuLines().back(), "Direction of Movement of Unit");
    MenuKey(Qt::Key_L); // east
    EXPECT_TRUE(SaidPart("Edge of map in 7.")) << testing::PrintToString(services.SpokenTexts());
    EXPECT_EQ(game.MapCursor, from);
}

// C opens the same menu; the direction key moves the cursor to the end of the stretch.
TEST_F(DesktopSeams, CJumpsTheCursorToTheEndOfTheLand) {
    ASSERT_TRUE(started);
    MapKey(Qt::Key_C);
    MenuKey(Qt::Key_L); // east
    EXPECT_TRUE(SaidPart("Edge of map. Jumped 6."))
        << testing::PrintToString(services.SpokenTexts());
    EXPECT_EQ(game.MapCursor, (CellCoord{8, 2}));
}

// While a path order waits for its target, F10 offers its destination and the way out.
TEST_F(DesktopSeams, F10OffersTheDestinationAndTheExitWhileAnOrderWaits) {
    ASSERT_TRUE(started);
    MapKey(Qt::Key_F10);
    const std::vector<std::string> before = MenuLines();
    EXPECT_EQ(std::count(before.begin(), before.end(), "Exit Path Setting Mode"), 0);
    MenuKey(Qt::Key_Escape);
    game.SelectedUnit = infantry;
    MapKey(Qt::Key_F); // the path order waits for its target
    ASSERT_NE(game.OrderKeys.PathSettingMode, 0);
    MapKey(Qt::Key_F10);
    const std::vector<std::string> lines = MenuLines();
    const std::string name = game.Rules.UnitTypes[game.Units.UnitType[infantry]].Name;
    const auto destination = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind("Destination of " + name + " (T)", 0) == 0;
    });
    ASSERT_NE(destination, lines.end()) << testing::PrintToString(lines);
    const auto exit = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("Exit Path Setting Mode", 0) == 0;
    });
    ASSERT_NE(exit, lines.end());
    services.Clear();
    desktop.MenuList().setCurrentRow(static_cast<int>(exit - lines.begin()) - 1);
    MenuKey(Qt::Key_Down);
    EXPECT_TRUE(SaidPart("Exit Path Setting Mode"))
        << testing::PrintToString(services.SpokenTexts());
}

// The help menu's "Edit NewKeys.ini file" opens the key file start-up read the keys from:
// the one in the data folder.
TEST_F(DesktopSeams, EditNewKeysOpensTheFileInTheDataFolder) {
    ASSERT_TRUE(started);
    const fs::path keyFile = desktop.Folders().DataFolder / kNewKeysFile;
    ASSERT_TRUE(fs::exists(keyFile));
    desktop.Menus().OpenRootMenu("MENU//HE", 1);
    const std::vector<std::string> lines = MenuLines();
    const auto item = std::find(lines.begin(), lines.end(), "Edit NewKeys.ini file");
    ASSERT_NE(item, lines.end()) << testing::PrintToString(lines);
    desktop.MenuList().setCurrentRow(static_cast<int>(item - lines.begin()));
    MenuKey(Qt::Key_Return);
    EXPECT_EQ(services.editorOpened, std::vector<std::string>{keyFile.string()});
}

// Ctrl+backquote lists the named places for a path; choosing one gives the selected unit
// its path there, and the unit becomes the pending order's unit.
TEST_F(DesktopSeams, APathToANamedPlaceSetsThePathsUnit) {
    ASSERT_TRUE(started);
    game.Places.SavedPlaces.resize(12);
    game.Places.SavedPlaces[11] = {"Harbour", 6, 2};
    game.Places.SavedPlaceCount = 11;
    game.SelectedUnit = infantry;
    MapKey(Qt::Key_QuoteLeft, Qt::ControlModifier);
    ASSERT_EQ(MenuLines(), std::vector<std::string>{"Harbour"});
    MenuKey(Qt::Key_Return);
    EXPECT_EQ(game.OrderKeys.PathSettingUnit, infantry);
    EXPECT_TRUE(SaidPart(" path set to 6, 2.")) << testing::PrintToString(services.SpokenTexts());
}

// Ctrl+F3 gives the message box the keys: Down reads the line the caret leaves, Escape
// gives the keys back.
TEST_F(DesktopSeams, CtrlF3GivesTheMessageBoxTheKeys) {
    ASSERT_TRUE(started);
    game.Options.DisplayMode = 1; // the message box is written only while the display is on
    window.show();
    window.Append("First line\r\n");
    window.Append("Second line\r\n");
    ASSERT_FALSE(window.MessageBox().isEnabled());
    MapKey(Qt::Key_F3, Qt::ControlModifier);
    ASSERT_TRUE(window.MessageBox().isEnabled());
    QTextCursor cursor = window.MessageBox().textCursor();
    cursor.setPosition(window.MessageBox().document()->find(QStringLiteral("First")).position());
    window.MessageBox().setTextCursor(cursor);
    services.Clear();
    QTest::keyClick(&window.MessageBox(), Qt::Key_Down);
    EXPECT_TRUE(SaidPart("First line")) << testing::PrintToString(services.SpokenTexts());
    QTest::keyClick(&window.MessageBox(), Qt::Key_Escape);
    EXPECT_FALSE(window.MessageBox().isEnabled());
}

} // namespace
} // namespace vellumar
