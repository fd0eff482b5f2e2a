// The keyboard's doors on the desktop: the end of a period through the real hand-over, the
// summary's clock, and the debug keys' local setting (off until the player switches it on).
#include <QApplication>
#include <QSettings>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_folders.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/turn_clock.h"
#include "input/key_dispatcher.h"
#include "input/key_map.h"
#include "input/keyboard_desk.h"
#include "input/visual_map.h"
#include "support/temp_folder.h"
#include "support/qt_app.h"
#include "support/ascii_map.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;

// Keeps the settings store in a temporary folder that is emptied before and after each test, so a
// debug setting stored by one test cannot switch the keys on in another.
class KeyboardDesk : public testing::Test {
  protected:
    KeyboardDesk() {
        fs::remove_all(root);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(root.string()));
        game.Combat.GameInProgress = -1;
        game.Combat.GameKeysActive = -1;
    }
    ~KeyboardDesk() override { fs::remove_all(root); }
    // Another QSettings object on the same store in this process sees the value at once, so a
    // later WireKeyboardDesk in the same test can read it.
    void Store(const char* key, const QVariant& value) {
        QSettings(QString::fromUtf8(kStoreApplication.data(), kStoreApplication.size()),
                  QStringLiteral("Vellumar"))
            .setValue(key, value);
    }

    // Qt needs the application object before any widget exists. The suite's set-up runs before the
    // first fixture is built, and so before its window member.
    static void SetUpTestSuite() { test::TestApplication(); }

    fs::path root = test::TestTempFolder("vellumar-keyboard-desk-test");
    test::TestWorld world{{"#####", "#####"}};
    Game& game = world.game;
    Program program;
    QWidget window;
    TurnClockState clock;
};

// Wiring installs the ResetKeyboardState hand-over. The state is dirtied after that, so the checks
// show what the call itself clears: the caption's suffix, the pending path, the last unit and the
// remembered place.
TEST_F(KeyboardDesk, TheEndOfAPeriodResetsTheKeysAndTheCaption) {
    WireKeyboardDesk(program, game, window, clock);
    window.setWindowTitle("VLR - Z");
    game.OrderKeys.PathSettingMode = -1;
    program.Keyboard.LastSelectedUnit = 1;
    program.Locations.Entries[0] = {0, 2, 2};
    // Asserted first, because an empty hand-over could not be called on the next line.
    ASSERT_TRUE(game.Period.HandOvers.ResetKeyboardState);
    game.Period.HandOvers.ResetKeyboardState(game);
    EXPECT_EQ(window.windowTitle(), "VLR");
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);
    EXPECT_EQ(program.Keyboard.LastSelectedUnit, 0);
    EXPECT_EQ(program.Locations.Entries[0], LocationEntry{});
}

TEST_F(KeyboardDesk, TheSummaryReadsTheTurnClockAndTheConnections) {
    WireKeyboardDesk(program, game, window, clock);
    // Set after the wiring on purpose: 95 comes back only if SummaryClock reads the live clock and
    // not a copy taken when the desk was wired.
    clock.TurnSecondsLeft = 95;
    game.Combat.PlayerConnectionState[2] = 1;
    const GameSummaryClock summary = program.KeyCommands.Doors.SummaryClock();
    EXPECT_EQ(summary.TurnSecondsLeft, 95);
    EXPECT_EQ(summary.PlayerStatus[2], 1);
}

TEST_F(KeyboardDesk, TheDebugKeysAreOffUntilTheLocalSettingSwitchesThemOn) {
    WireKeyboardDesk(program, game, window, clock);
    EXPECT_EQ(program.KeyCommands.DebugKeysAllowed, 0);
    EXPECT_TRUE(program.KeyCommands.DebugLockAnswer.empty());
    Store(kDebugKeysSetting, true);
    Store(kDebugLockAnswerSetting, QString::fromStdString(DebugLockDigest("Open Sesame")));
    // The settings are read while wiring, so the desk is wired again to pick up the stored values.
    // What is stored is the digest of the answer, not its text, and the digest tells upper from
    // lower case.
    WireKeyboardDesk(program, game, window, clock);
    EXPECT_EQ(program.KeyCommands.DebugKeysAllowed, -1);
    EXPECT_EQ(program.KeyCommands.DebugLockAnswer, DebugLockDigest("Open Sesame"));
    EXPECT_NE(DebugLockDigest("open sesame"), DebugLockDigest("Open Sesame"));
    EXPECT_TRUE(program.KeyCommands.Doors.AskPassword);
}

// As a player gives a path: the real main window with the shipped key map, F on the focused
// unit, the cursor keys to the target, T; then Ctrl+T first and F completes at once.
TEST(KeyboardDeskPlay, FThenTAndCtrlTThenFGivePathsThroughTheMainWindow) {
    test::TestApplication();
    test::TestWorld world{{"#####", "#i###", "#####", "#####"}};
    Game& game = world.game;
    game.Combat.GameInProgress = -1;
    game.Combat.GameKeysActive = -1;
    game.Options.NumericOptions[10] = kNamingGeneric;
    Program program;
    // Asserted because the key presses below reach their commands through this map.
    ASSERT_TRUE(LoadStandardKeys(program.Keys, VELLUMAR_DATA_DIR, world.services));
    MainWindow window{program};
    window.SetGame(&game);
    window.show();
    window.ShowMap();
    const int16_t infantry = world.UnitAt(2, 3);
    game.MapCursor = {2, 3};
    game.SelectedUnit = infantry;
    QWidget* map = &window.Map();
    QTest::keyClick(map, Qt::Key_F);
    EXPECT_TRUE(world.services.WasSaid("Move to desired destination and press T."));
    // Two steps right take the cursor from (2, 3) to (4, 3), the destination expected after T.
    QTest::keyClick(map, Qt::Key_Right);
    QTest::keyClick(map, Qt::Key_Right);
    QTest::keyClick(map, Qt::Key_T);
    EXPECT_EQ(game.Units.Destination[infantry], (CellCoord{4, 3}));
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);

    game.MapCursor = {5, 1};
    QTest::keyClick(map, Qt::Key_T, Qt::ControlModifier);
    // The cursor goes back to wherever the unit stands now, so that F finds it there; the preset
    // target (5, 1) then replaces the earlier destination (4, 3).
    game.MapCursor = game.Units.Position[infantry];
    game.SelectedUnit = infantry;
    QTest::keyClick(map, Qt::Key_F);
    EXPECT_EQ(game.Units.Destination[infantry], (CellCoord{5, 1}));
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);
}

} // namespace
} // namespace vellumar
