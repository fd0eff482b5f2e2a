#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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

// A key pressed while a wait watches the keys is the wait's: no control acts on it (Enter
// pressed again during the rule set's intro is no second choice). A wait that only pumps
// events leaves the key to the control.
TEST_F(DesktopServicesTest, AKeyDuringAKeyWatchingWaitReachesNoControl) {
    QLineEdit field(&window);
    window.show();
    field.setFocus();
    const double limit = std::chrono::duration<double>(test::kWaitLimit).count();
    QTimer::singleShot(0, [&] { QTest::keyClick(&field, Qt::Key_A); });
    EXPECT_EQ(services.PauseWithInterrupt(limit, true, true, true), 0);
    EXPECT_EQ(field.text(), QString());

    QTimer::singleShot(0, [&] { QTest::keyClick(&field, Qt::Key_B); });
    services.PauseWithInterrupt(0, true, false, false);
    EXPECT_EQ(field.text(), QStringLiteral("b"));
}

// A wait that stops on a key without watching the keys (a chat line being read) ends at
// the key and leaves it to the control too: the key does its own work as well.
TEST_F(DesktopServicesTest, AKeyEndingAWaitThatDoesNotWatchKeysStillActs) {
    QLineEdit field(&window);
    window.show();
    field.setFocus();
    const double limit = std::chrono::duration<double>(test::kWaitLimit).count();
    QTimer::singleShot(0, [&] { QTest::keyClick(&field, Qt::Key_S); });
    EXPECT_EQ(services.PauseWithInterrupt(limit, true, false, true), 0);
    EXPECT_EQ(field.text(), QStringLiteral("s"));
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

// The desktop's screen-reader flag on the accessibility bus. These cases set it, so they run
// only on a session bus of the test's own, which tests/app/with_accessibility_bus.sh starts
// (the CTest case app_frontend_accessibility_bus) and names in this variable.
bool OnATestAccessibilityBus() {
    return qEnvironmentVariableIsSet("VELLUMAR_TEST_ACCESSIBILITY_BUS");
}

QVariant AccessibilityStatus(const QString& property) {
    QDBusMessage get = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QStringLiteral("org.a11y.Status") << property;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

bool FlagScreenReader(bool running) {
    QDBusMessage set = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                      "org.freedesktop.DBus.Properties", "Set");
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
        << QVariant::fromValue(QDBusVariant(running));
    return QDBusConnection::sessionBus().call(set).type() == QDBusMessage::ReplyMessage;
}

// Answers the yes/no question MsgBox2 asks by Tab (to "No") and Return; what was handed to
// the speech, line by line.
std::string HeardWhileAnswering(DesktopServices& services) {
    services.Speech().Log.Clear();
    const auto shown = QObject::connect(&services.Dialogs(), &dialogs::SpokenDialogs::windowShown,
                                        [](dialogs::DialogWindow* window) {
                                            test::WhenHoldsFocus(
                                                *window,
                                                [](QWidget& question) {
                                                    test::KeyToFocus(question, Qt::Key_Tab);
                                                    test::KeyToFocus(question, Qt::Key_Return);
                                                },
                                                "the question");
                                        });
    EXPECT_EQ(services.MsgBox2("Ready to march?", kMsgBoxYesNo, "Vellumar", -1), kAnswerNo);
    QObject::disconnect(shown);
    return services.Speech().Log.Text();
}

// The accessibility bus being on (as many desktops keep it) is no screen reader: with the
// voice chosen and no reader flagged on the bus, the dialogs voice their controls, and a
// dialog's text is the program's to say. Once the desktop flags a reader, the program
// follows and leaves the dialog's text and controls to it.
TEST_F(DesktopServicesTest, WithTheBusOnAndNoReaderTheVoiceSpeaksTheDialogControls) {
    if (!OnATestAccessibilityBus()) GTEST_SKIP() << "needs a test accessibility bus";
    options.SpeechSystem = kVoiceSpeech;
    options.DisplayMode = 1; // every text handed to the speech is also kept in the message box
    ASSERT_TRUE(AccessibilityStatus("IsEnabled").toBool()) << "the accessibility bus is on";
    QAccessible::setActive(true);
    ASSERT_FALSE(services.ScreenReaderRunning());
    // "yes" is heard as the first button takes the focus, "No" as Tab reaches it and again
    // as the answer.
    EXPECT_EQ(HeardWhileAnswering(services), "Vellumar\r\nReady to march?\r\nyes\r\nNo\r\nNo\r\n");

    ASSERT_TRUE(FlagScreenReader(true));
    EXPECT_TRUE(test::QtWaitUntil([&] { return services.ScreenReaderRunning(); }, test::kWaitLimit,
                                  "the program to see the reader flagged"));
    // The buttons are the reader's; the message box still keeps the question's lines.
    EXPECT_EQ(HeardWhileAnswering(services), "Vellumar\r\nReady to march?\r\nNo\r\n");
    ASSERT_TRUE(FlagScreenReader(false));
    EXPECT_TRUE(test::QtWaitUntil([&] { return !services.ScreenReaderRunning(); }, test::kWaitLimit,
                                  "the program to see the reader gone"));
    QAccessible::setActive(false);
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

// With no editor named and no desktop opener to start, the player is told so and where the
// file is, in a box he closes, so that the menu coming back does not cut it.
TEST_F(DesktopServicesTest, AnEditorThatCannotStartIsSaidWithTheFilesPlace) {
    const QByteArray path = qgetenv("PATH");
    qunsetenv("VISUAL");
    qunsetenv("EDITOR");
    qputenv("PATH", QByteArray("/nonexistent-vellumar-path"));
    std::string shownText;
    const auto shown = QObject::connect(
        &services.Dialogs(), &dialogs::SpokenDialogs::windowShown,
        [&shownText](dialogs::DialogWindow* window) {
            shownText = window->lblgeneric->text().toStdString();
            test::WhenHoldsFocus(*window, test::KeyIn(Qt::Key_Return), "the message");
        });
    services.OpenInEditor("/games/rules.txt");
    QObject::disconnect(shown);
    qputenv("PATH", path);
    EXPECT_EQ(shownText, "No text editor could be started. The file is /games/rules.txt");
}

} // namespace
} // namespace vellumar
