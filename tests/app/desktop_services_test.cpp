#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/desktop_services.h"
#include "app/main_window.h"
#include "app/program.h"
#include "dialogs/dialog_window.h"
#include "support/qt_app.h"
#include "support/qt_wait.h"

namespace vellumar {
namespace {

struct DesktopServicesTest : ::testing::Test {
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::TestApplication();
    }
    DesktopServicesTest() { options.SpeechSystem = 0; }

    GameOptions options;
    Program program;
    MainWindow window{program};
    DesktopServices services{&window, options, audio::SoundFolders{}};
};

TEST_F(DesktopServicesTest, WaitRunsItsTimeOrStopsOnAKey) {
    const double start = services.MonotonicSeconds();
    EXPECT_EQ(services.PauseWithInterrupt(0.2, true, false, false), -1);
    EXPECT_GE(services.MonotonicSeconds() - start, 0.2);

    // A key pressed from within the wait ends it: 0 rather than -1, long before its time.
    window.show();
    QTimer::singleShot(0, [&] { QTest::keyClick(&window, Qt::Key_A); });
    const double limit = std::chrono::duration<double>(test::kWaitLimit).count();
    EXPECT_EQ(services.PauseWithInterrupt(limit, true, true, true), 0);
}

// A wait of no time still takes one step: it sleeps once and lets pending events run.
TEST_F(DesktopServicesTest, AWaitOfNoTimeTakesOneStepAndLetsEventsThrough) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    const double start = services.MonotonicSeconds();
    EXPECT_EQ(services.PauseWithInterrupt(0, true, false, false), -1);
    EXPECT_TRUE(ran);
    EXPECT_GE(services.MonotonicSeconds() - start, 0.05);
}

TEST_F(DesktopServicesTest, TimersKeepRunningWhileAQuestionWaits) {
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(20);
    // Answer with Enter once the question's window has the focus and the clock has ticked
    // a few times since it was shown.
    constexpr int kTicksWanted = 3;
    QObject::connect(&services.Dialogs(), &dialogs::SpokenDialogs::windowShown,
                     [&ticks](dialogs::DialogWindow* window) {
                         const int shownAt = ticks;
                         test::WhenReady(
                             *window,
                             [&ticks, shownAt, window] {
                                 return ticks - shownAt >= kTicksWanted &&
                                        test::HoldsFocus(*window);
                             },
                             test::KeyIn(Qt::Key_Return), "the question (and the clock's ticks)");
                     });
    EXPECT_EQ(services.MsgBox2("Ready?", kMsgBoxOk, "Vellumar", -1), kAnswerOk);
    EXPECT_GE(ticks, kTicksWanted) << "the clock ticked while the question waited";
}

TEST_F(DesktopServicesTest, WithoutASoundDeviceNothingPlaysAndNothingHangs) {
    EXPECT_EQ(services.ValidSoundFile("no such sound.wav", 0), 0);
    const SoundId id = services.PlaySound("no such sound.wav", 0, -1, 0, 0, 0);
    EXPECT_FALSE(services.IsPlaying(id));
}

// The accessibility bus being on (as many desktops keep it) is no screen reader: with the
// voice chosen and no reader flagged on the bus, the dialogs still voice their controls, and
// a dialog's text is the program's to say.
TEST_F(DesktopServicesTest, WithTheBusOnAndNoReaderTheVoiceSpeaksTheDialogControls) {
    options.SpeechSystem = kVoiceSpeech;
    options.DisplayMode = 1; // every text handed to the speech is also kept in the message box
    QAccessible::setActive(true);
    ASSERT_FALSE(services.ScreenReaderRunning());
    QObject::connect(&services.Dialogs(), &dialogs::SpokenDialogs::windowShown,
                     [](dialogs::DialogWindow* window) {
                         test::WhenHoldsFocus(
                             *window,
                             [](QWidget& shown) {
                                 test::KeyToFocus(shown, Qt::Key_Tab);
                                 test::KeyToFocus(shown, Qt::Key_Return);
                             },
                             "the question");
                     });
    services.MsgBox2("Ready to march?", kMsgBoxYesNo, "Vellumar", -1);
    QAccessible::setActive(false);
    // "yes" is only heard as the first button takes the focus, "No" as Tab reaches it and
    // again as the answer.
    const std::string heard = services.Speech().Log.Text();
    EXPECT_EQ(heard, "Vellumar\r\nReady to march?\r\nyes\r\nNo\r\nNo\r\n");
}

TEST_F(DesktopServicesTest, ALoadedGameEmptiesTheMessageBoxAndTellsTheWindow) {
    options.DisplayMode = 1; // the message box is shown
    services.Say("Time 3", 0);
    ASSERT_FALSE(services.Speech().Log.Text().empty());
    int windowTold = 0;
    services.OnGameLoaded = [&] { ++windowTold; };
    services.ShowLoadedGame();
    EXPECT_TRUE(services.Speech().Log.Text().empty());
    EXPECT_EQ(windowTold, 1);
}

} // namespace
} // namespace vellumar
