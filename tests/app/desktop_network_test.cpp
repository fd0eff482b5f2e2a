// The program `main` builds (DesktopApp: the real services, speech and dialogs), offscreen,
// on a local vellumar-server: the account screens reached by the multi-player menu's items
// and worked by their keys and buttons, and a network game on the real connection hearing
// that a player has left and that the server has closed. What the player hears is read
// from the message box, where every spoken text is written while a display mode is on.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../net/local_server_link.h"
#include "../net/pumping_services.h"
#include "../net/server_process.h"
#include "app/app_folders.h"
#include "app/desktop_app.h"
#include "app/options_file.h"
#include "desktop_app_test.h"
#include "gamestate/game_files.h"
#include "menus/menu_engine.h"
#include "menus/menu_list_widget.h"
#include "net/account_file.h"
#include "net/account_window.h"
#include "net/local_copy.h"
#include "net/payloads.h"
#include "net/qt_connection.h"
#include "net/server_operations.h"
#include "support/qt_app.h"
#include "support/qt_wait.h"
#include "support/temp_folder.h"

namespace vellumar::test {
namespace {

namespace fs = std::filesystem;

using Fields = std::vector<std::pair<AccountField, std::string>>;

// Ample for the local server's reply to a request; a wait this long decides nothing.
constexpr WaitLimit kReplyTime{2000};

// The button of `window` whose caption reads `caption` is pressed; false when it has none
// on show.
bool Press(QWidget& window, const QString& caption) {
    QString shown;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->isHidden()) continue;
        if (button->text() == caption) {
            button->click();
            return true;
        }
        shown += " \"" + button->text() + "\"";
    }
    ADD_FAILURE() << "no button " << caption.toStdString() << "; shown:" << shown.toStdString();
    return false;
}

// The handle question: the name typed, then Enter.
WindowAction TypeAndEnter(std::string text) {
    return [text](QWidget& window) {
        QTest::keyClicks(window.focusWidget(), QString::fromStdString(text));
        KeyToFocus(window, Qt::Key_Return);
    };
}

// An account screen: each field typed over, the first secret question chosen when the
// screen asks one, then the buttons pressed in order.
WindowAction FillIn(Fields fields, std::vector<QString> buttons) {
    return [fields, buttons](QWidget& window) {
        auto* screen = dynamic_cast<AccountWindow*>(&window);
        if (screen == nullptr) {
            ADD_FAILURE() << "not an account screen: " << window.windowTitle().toStdString();
            return CloseLeftOpen(window);
        }
        for (const auto& [field, text] : fields) {
            QLineEdit* box = screen->Box(field);
            box->setFocus(Qt::TabFocusReason);
            box->clear();
            QTest::keyClicks(box, QString::fromStdString(text));
        }
        if (screen->Questions()->isVisible()) screen->Questions()->setCurrentRow(0);
        for (const QString& caption : buttons)
            if (!Press(window, caption)) return CloseLeftOpen(window);
    };
}

// The program with its places in a folder of the test: the settings name the local server
// and trust its certificate, and the data folder was set up before (no speech, the message
// box on), so start-up asks nothing.
class DesktopOnServer : public DesktopAppTest {
  protected:
    DesktopOnServer() : DesktopAppTest("vellumar-desktop-on-server") {
        Build([this] { StoreServerSettings(server); });
    }
    // The program ends before the server stops.
    ~DesktopOnServer() override { app.reset(); }

    // The main menu's "Multi-Player Game": the menu of the game server.
    ::testing::AssertionResult OpenMultiPlayerMenu() {
        app->Desktop().Menus().OpenRootMenu(kMainMenu, 1);
        return Choose("Multi-Player Game");
    }
    // The first connection: the handle is asked and a new account made.
    void LogInAs(const std::string& handle) {
        script.Then("the handle question", TypeAndEnter(handle));
        ASSERT_TRUE(OpenMultiPlayerMenu());
        ASSERT_TRUE(script.Done());
        ASSERT_EQ(app->ProgramState().Menus.MenuName, "REMOTE");
    }
    // An account screen opened by a menu item, worked as `fields` and `buttons` say.
    void WorkScreen(const std::string& item, Fields fields, std::vector<QString> buttons) {
        script.Then(item, FillIn(std::move(fields), std::move(buttons)));
        ASSERT_TRUE(OpenMultiPlayerMenu());
        ASSERT_TRUE(Choose(item));
    }

    ServerProcess server;
};

// The multi-player menu leads to every account screen, each answered by the real server:
// a new account in its two steps, the password change, the account information, the
// recovery one button away from the password change, and the login that the account
// information asks for first once the recovery has logged the player out.
TEST_F(DesktopOnServer, AccountScreensFromTheMultiPlayerMenu) {
    ASSERT_TRUE(Start());
    ASSERT_NO_FATAL_FAILURE(LogInAs("Ann"));

    // The new account: its name and address, then after the server's answer its password
    // and contact data.
    ASSERT_NO_FATAL_FAILURE(WorkScreen(
        "Create Account",
        {{AccountField::RegName, "Ann Reader"}, {AccountField::Email, "ann@example.org"}}, {"OK"}));
    script.Then("the new account's second step", FillIn({{AccountField::Phone, "555 0100"},
                                                         {AccountField::Password1, "secret1"},
                                                         {AccountField::Password2, "secret1"},
                                                         {AccountField::Secret, "Rex"}},
                                                        {"Save"}));
    ASSERT_TRUE(script.Done());

    ASSERT_NO_FATAL_FAILURE(WorkScreen("Password Change",
                                       {{AccountField::Email, "ann@example.org"},
                                        {AccountField::OldPassword, "secret1"},
                                        {AccountField::Password1, "secret22"},
                                        {AccountField::Password2, "secret22"}},
                                       {"OK"}));
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(HearsSoon("Password changed successfully! Please make note of the new password "
                          "in your records"));

    // Logged in by the change: the server sends the account, and its screen saves it back.
    script.Then("the account information",
                FillIn({{AccountField::Phone, "555 0199"}, {AccountField::Secret, "Rex"}},
                       {"Save Changes"}));
    ASSERT_TRUE(OpenMultiPlayerMenu());
    ASSERT_TRUE(Choose("Account Information"));
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(HearsSoon("Account updated successfully"));

    // "Did you forget your password?" turns the same screen into the recovery, the address
    // kept; the server's answer is a message to acknowledge, and the player is logged out.
    ASSERT_NO_FATAL_FAILURE(
        WorkScreen("Password Change", {}, {"Did you forget your password?", "OK"}));
    QString answer;
    script.Then("the recovery's answer", [&answer](QWidget& window) {
        for (const QLabel* label : window.findChildren<QLabel*>())
            if (label->isVisible()) answer += label->text();
        KeyToFocus(window, Qt::Key_Return);
    });
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(answer.contains("Account name and new password has been sent to the email "
                                "address given"))
        << answer.toStdString();

    // Account information without a login: the login comes first.
    ASSERT_NO_FATAL_FAILURE(WorkScreen(
        "Account Information",
        {{AccountField::Email, "ann@example.org"}, {AccountField::Password1, "secret22"}}, {"OK"}));
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(HearsSoon("You must login to your account first"));
    EXPECT_TRUE(HearsSoon("Please wait for login"));
    EXPECT_TRUE(HearsSoon("Logged in successfully"));
}

// The first step's reply read as its screen closes (the closing window's last events bring
// it): the second step opens all the same, once the first screen has gone.
TEST_F(DesktopOnServer, TheSecondStepOpensWhenItsReplyComesAsTheFirstCloses) {
    ASSERT_TRUE(Start());
    ASSERT_NO_FATAL_FAILURE(LogInAs("Ann"));
    script.Then("Create Account", [](QWidget& window) {
        FillIn({{AccountField::RegName, "Ann Reader"}, {AccountField::Email, "ann@example.org"}},
               {"OK"})(window);
        // Closed but still there: the events run here bring the server's reply. The wait
        // only gives the reply its time; a screen laid out again after its close is the
        // fault, which the second step's absence then shows.
        auto* screen = dynamic_cast<AccountWindow*>(&window);
        (void)QtWaitUntil(
            [screen] { return screen == nullptr || !screen->Box(AccountField::Phone)->isHidden(); },
            kReplyTime, "the reply, while the first step closes");
    });
    script.Then("the new account's second step", FillIn({{AccountField::Phone, "555 0100"},
                                                         {AccountField::Password1, "secret1"},
                                                         {AccountField::Password2, "secret1"},
                                                         {AccountField::Secret, "Rex"}},
                                                        {"Save"}));
    ASSERT_TRUE(OpenMultiPlayerMenu());
    ASSERT_TRUE(Choose("Create Account"));
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(HearsSoon("Account created successfully"));
}

// The host of a network game: a second program's connection, driven by its functions, that
// logs in, offers its game and lets the program in when it asks to join.
struct OtherHost {
    explicit OtherHost(const ServerProcess& server, const fs::path& folder) {
        connection = ConnectionToServer(services, server, folder);
    }
    NetworkClient& Client() { return connection->Client(); }
    ::testing::AssertionResult LogInAndOfferAGame(const std::string& handle) {
        services.AnswerInputBox(handle, "What would you like to call yourself:");
        Client().ReceivedOperationFlags[kOpLogin] = false;
        if (Client().MakeConnection(true) != -1) return ::testing::AssertionFailure() << "login";
        const auto in = PumpUntil([&] { return Client().ReceivedOperationFlags[kOpLogin]; },
                                  "the second program's login");
        if (in) Client().SendCreateGame("Tutorial with friends", kGameWaitingForPlayers);
        return in;
    }
    // Whether the server counts `account` among the players of this host's game.
    bool HasInGame(const std::string& account) {
        Client().lists.Users.clear();
        Client().QueueServerMessage(
            kOpAskUserRecords, EncodeUserListRequest({kUsersOfGame, Client().session.AccountName}),
            true);
        if (!Client().WaitForServerReply(1, kOpAskUserRecords)) return false;
        for (const UserRecord& user : Client().lists.Users)
            if (user.AccountName == account) return true;
        return false;
    }

    PumpingServices services;
    std::unique_ptr<NetworkConnection> connection;
};

// The program joined to a network game hosted by another: the game summary says the host
// is active; when the host's connection ends, the server's word that he left marks him
// gone ("Inactive"); when the server itself closes, the player hears it, is gone from the
// game himself and keeps its local copy.
TEST_F(DesktopOnServer, ANetworkGameHearsWhoLeftAndThatTheServerClosed) {
    ASSERT_TRUE(Start());
    ASSERT_NO_FATAL_FAILURE(LogInAs("Ann"));
    const std::string own = ReadAccountFile(data / kAccountFileName).Contents.AccountName;
    ASSERT_FALSE(own.empty());

    OtherHost host(server, root / "host");
    ASSERT_TRUE(host.LogInAndOfferAGame("Jon"));
    const std::string hostAccount = host.Client().session.AccountName;
    // The program asks to join, and the host lets it into his game on the server.
    app->Services().SendGameMessage(kOpSendToGamer, kSSJoinGame, hostAccount, "", Masked("Ann"));
    ASSERT_TRUE(QtWaitUntil(
        [&] {
            host.Client().UpdateUserRecord(own, "GAMEOWNER", hostAccount);
            return host.HasInGame(own);
        },
        kWaitLimit, "the program to be in the host's game"));

    // The game: the tutorial, played as the second side of the host's network game.
    Game& game = app->GameState();
    const AppFolders& folders = app->Desktop().Folders();
    std::string path = (folders.SinglePlayerFolder / kTutorialFile).string();
    int16_t flags = 0;
    ASSERT_EQ(LoadGameFile(game, game.Period.Folders.Files, path, flags), 0);
    game.PlayerCount = std::max<int16_t>(game.PlayerCount, 2);
    game.Players[1].GamerHandle = hostAccount;
    game.Players[1].DisplayName = "Jon";
    game.Players[1].IsComputer = 0;
    game.Players[2].GamerHandle = own;
    game.Players[2].DisplayName = "Ann";
    game.Players[2].IsComputer = 0;
    game.LocalPlayer = 2;
    game.GameWide.GameName = "friends";
    game.UnitsOnMap.NetworkGameName = hostAccount;
    game.Combat.PlayerConnectionState[1] = game.Combat.PlayerConnectionState[2] = 1;
    game.Announcements.RemoteGame = -1;
    game.Combat.GameInProgress = -1;
    game.Combat.GameKeysActive = -1;
    game.Movement.MoveLock = 0;
    app->Desktop().Menus().CloseListBox();

    // Shift+/ reads the game summary out in a message box; Enter closes it.
    const auto summary = [this] {
        const size_t before = Heard().size();
        script.Then("the game summary", KeyIn(Qt::Key_Return));
        QTest::keyClick(&app->Window(), Qt::Key_Question, Qt::ShiftModifier);
        EXPECT_TRUE(script.Done());
        return Heard().substr(before);
    };
    EXPECT_NE(summary().find("Jon Active,"), std::string::npos) << Heard();

    // The host's connection ends: the server says he has left.
    host.connection.reset();
    ASSERT_TRUE(QtWaitUntil([&] { return game.Combat.PlayerConnectionState[1] == 4; }, kWaitLimit,
                            "the host to be marked gone"));
    EXPECT_NE(summary().find("Jon Inactive,"), std::string::npos) << Heard();

    // The server closes: heard, the player is gone from the game, and the copy is kept.
    server.Stop();
    EXPECT_TRUE(HearsSoon("The remote server has closed the connection"));
    EXPECT_EQ(game.Combat.PlayerConnectionState[2], 4);
    EXPECT_TRUE(fs::exists(LocalCopyPath(folders.MultiPlayerFolder, "friends")));
    // No reconnection after the test.
    game.Announcements.RemoteGame = 0;
    game.Combat.GameInProgress = 0;
}

} // namespace
} // namespace vellumar::test
