// The real vellumar-server on 127.0.0.1 and real game clients over TLS: logging in with a
// new account and again, chat, people and game lists, the account service, logging out,
// and what the server refuses.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "gamestate/packed_string.h"
#include "net/account_file.h"
#include "net/qt_connection.h"
#include "net/server_operations.h"
#include "pumping_services.h"
#include "server_process.h"

namespace vellumar::test {
namespace {

namespace fs = std::filesystem;

// One player's program: its services, connection and account file.
struct Player {
    // The server must already be running, because its port and certificate are read here. Passing
    // that certificate is what makes the client accept the server; AnUntrustedServerIsRefused
    // leaves it out and gets no connection. Nothing is sent yet: a test connects with LogIn or
    // MakeConnection. Two players given the same folder share one account file and so one account.
    Player(const ServerProcess& server, const fs::path& folder) {
        fs::create_directories(folder);
        NetworkSettings settings;
        settings.GameServerAddress = "127.0.0.1";
        settings.GameServerPort = std::to_string(server.Port());
        settings.AccountFilePath = folder / kAccountFileName;
        connection = std::make_unique<NetworkConnection>(
            services, settings, QString::fromStdString(server.Certificate().string()));
        // Account screens are only recorded, in the order asked for, and not opened. The callback
        // captures this, so a Player has to stay where it was built; the tests construct each one
        // in place.
        Client().ShowAccountDialog = [this](AccountDialogKind kind) { dialogs.push_back(kind); };
    }
    NetworkClient& Client() { return connection->Client(); }
    // Waits for the reply of `op` after `send` ran.
    ::testing::AssertionResult Await(uint8_t op, const std::function<void()>& send) {
        // Cleared before sending, since a flag left by an earlier reply to the same operation
        // would end the wait at once and the test would read old data.
        Client().ReceivedOperationFlags[op] = false;
        send();
        return PumpUntil([&] { return Client().ReceivedOperationFlags[op]; },
                         "the reply to operation " + std::to_string(op));
    }
    ::testing::AssertionResult LogIn(const std::string& handle = {}) {
        // Without a handle no answer is prepared. That fits an installation whose account file
        // already exists, where the question should not come up.
        if (!handle.empty())
            services.AnswerInputBox(handle, "What would you like to call yourself:");
        // Cleared before MakeConnection because that call, given true, also starts the login, and
        // the reply must not be wiped after it has come in.
        Client().ReceivedOperationFlags[kOpLogin] = false;
        if (Client().MakeConnection(true) != -1)
            return ::testing::AssertionFailure() << "no connection to the server";
        // Success means only that the server answered the login, not that it accepted it. The
        // wrong-password test relies on this: it asserts LogIn and then looks for the refusal
        // among the spoken texts.
        return PumpUntil([&] { return Client().ReceivedOperationFlags[kOpLogin]; },
                         "the log-in reply");
    }
    // Asks the server for the users that match scope and filter and returns a copy of the client's
    // list, so a result stays usable after a later request has refilled that list.
    std::vector<UserRecord> People(uint8_t scope, const std::string& filter = {}) {
        Await(kOpAskUserRecords, [&] {
            Client().QueueServerMessage(kOpAskUserRecords, EncodeUserListRequest({scope, filter}),
                                        true);
        });
        return Client().lists.Users;
    }

    // Declared before connection, which is built with it: members are destroyed in reverse order,
    // so the services outlive the connection that uses them.
    PumpingServices services;
    std::unique_ptr<NetworkConnection> connection;
    std::vector<AccountDialogKind> dialogs;
};

class ServerSession : public ::testing::Test {
  protected:
    // The order of the members matters. The server starts before the players ask it for its port
    // and folder, and it is destroyed after them. GoogleTest builds a new fixture for each test,
    // so accounts, games and mail do not carry over from one test to the next.
    ServerProcess server;
    Player alice{server, server.Folder() / "alice"};
    Player bob{server, server.Folder() / "bob"};
};

// Returns a pointer into the caller's vector, or nullptr when the account is not listed. The
// vector has to be kept in a variable for as long as the pointer is used; the result of People
// passed in directly would be gone by the next statement.
const UserRecord* FindUser(const std::vector<UserRecord>& users, const std::string& account) {
    for (const UserRecord& user : users) {
        if (user.AccountName == account) return &user;
    }
    return nullptr;
}

TEST_F(ServerSession, NewAccountLogsInWritesItsFileAndLogsInAgain) {
    ASSERT_TRUE(alice.LogIn("Alice"));
    EXPECT_TRUE(alice.services.WasSaid("Connected"));
    const fs::path file = server.Folder() / "alice" / kAccountFileName;
    ASSERT_TRUE(fs::exists(file));
    // The file holds the account's password, so only its owner may read or write it. The mask
    // drops everything outside the ordinary permission bits before comparing.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const AccountFileResult stored = ReadAccountFile(file);
    ASSERT_EQ(stored.Status, AccountFileStatus::Read);
    EXPECT_EQ(stored.Contents.AccountName, alice.Client().session.AccountName);
    EXPECT_EQ(stored.Contents.Handle, "Alice");
    EXPECT_FALSE(stored.Contents.Password.empty());

    // The same installation again: the file's account, no question asked, not refused.
    alice.services.AnswerMsgBox(kAnswerOk, "logged in on another connection");
    // The first alice is still connected here, so this login also ends her connection; the answer
    // prepared above is for the message box she gets.
    Player again{server, server.Folder() / "alice"};
    ASSERT_TRUE(again.LogIn());
    EXPECT_EQ(again.Client().session.AccountName, stored.Contents.AccountName);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(again.services.AllAnswersUsed());
    // Bob looks at the list from outside. Should his login get no reply, the list stays empty and
    // the assertion below fails before the pointer is dereferenced.
    const auto people = bob.LogIn("Bob") ? bob.People(kAllUsers) : std::vector<UserRecord>{};
    ASSERT_NE(FindUser(people, stored.Contents.AccountName), nullptr);
    EXPECT_EQ(FindUser(people, stored.Contents.AccountName)->Handle, "Alice");
}

// One account, one connection: a second login of the account ends the first, which hears
// why; what is sent to the account then reaches the newer connection, and the account is
// listed once.
TEST_F(ServerSession, ASecondLoginOfOneAccountEndsTheFirstWhichHearsWhy) {
    ASSERT_TRUE(alice.LogIn("Alice"));
    ASSERT_TRUE(bob.LogIn("Bob"));
    const std::string account = alice.Client().session.AccountName;
    alice.services.AnswerMsgBox(
        kAnswerOk,
        "Your account has just logged in on another connection.  This connection is closed.");
    Player again{server, server.Folder() / "alice"};
    ASSERT_TRUE(again.LogIn());
    // The login reply goes to the new connection and the closing message to the old one, and
    // nothing orders the two. The closing therefore gets a wait of its own.
    ASSERT_TRUE(PumpUntil(
        [&] { return alice.services.WasSaid("The remote server has closed the connection"); },
        "the first connection to be closed"));
    EXPECT_TRUE(alice.services.AllAnswersUsed());
    EXPECT_EQ(alice.services.asked.back().heading, "Logged in elsewhere");

    // Bob addresses the account name, which both connections have used, so hearing the chat at
    // again shows which of them the server now links to the account.
    bob.Client().SendGameMessage(kOpSendToGamer, kSSChat, account, "Bob", "still there?");
    EXPECT_TRUE(
        PumpUntil([&] { return again.services.WasSaid("***Chat from Bob to you still there?"); },
                  "the newer connection to hear the chat"));
    const std::vector<UserRecord> people = bob.People(kAllUsers);
    // Counted by account because Bob is in the list as well. A record left over from the ended
    // connection would make this two.
    EXPECT_EQ(std::count_if(people.begin(), people.end(),
                            [&](const UserRecord& user) { return user.AccountName == account; }),
              1);
}

TEST_F(ServerSession, LoginWithAWrongPasswordIsRefusedAndForgetsTheFile) {
    ASSERT_TRUE(alice.LogIn("Alice"));
    const fs::path file = server.Folder() / "mallory" / kAccountFileName;
    // Needed before WriteAccountFile, as the folder is otherwise made only by the Player built
    // afterwards.
    fs::create_directories(file.parent_path());
    // Alice's real account name with an invented password. The Player below finds it as its own
    // account file and logs in with it without asking for a handle.
    ASSERT_TRUE(WriteAccountFile(file, {alice.Client().session.AccountName, "guess", "Mallory"}));
    Player mallory{server, file.parent_path()};
    ASSERT_TRUE(mallory.LogIn());
    EXPECT_TRUE(mallory.services.WasSaid("The password of this account is wrong."));
    // The refused password is not kept: the client has removed the file it logged in with.
    EXPECT_FALSE(fs::exists(file));
}

// Another account for this installation: Escape on the handle makes none, and one the
// server refuses (an address makes one account here) leaves the account and its file as
// they were, to log in with again.
TEST(NewAccountSwitch, ARefusedOrCancelledNewAccountKeepsTheAccountAndItsFile) {
    // A server of its own, since the fixture passes no options. Ann's account uses up the one
    // allowed for each address, so the later attempt to make Nora's is the one refused.
    ServerProcess server(
        {"--test-hashes", "--connections-per-address", "100000", "--accounts-per-address", "1"});
    Player ann{server, server.Folder() / "ann"};
    ASSERT_TRUE(ann.LogIn("Ann"));
    const fs::path file = server.Folder() / "ann" / kAccountFileName;
    const AccountFileResult before = ReadAccountFile(file);
    ASSERT_EQ(before.Status, AccountFileStatus::Read);
    // Reads the file again at each call and compares all three fields. A file that is gone or
    // unreadable has another status and so counts as changed.
    auto unchanged = [&] {
        const AccountFileResult now = ReadAccountFile(file);
        return now.Status == AccountFileStatus::Read &&
               now.Contents.AccountName == before.Contents.AccountName &&
               now.Contents.Password == before.Contents.Password &&
               now.Contents.Handle == before.Contents.Handle;
    };

    ann.services.AnswerInputBox("", "What would you like to call yourself:");
    // The return value says nothing about a new account: it is -1 both here, where the question is
    // cancelled, and below, where the server refuses. Only AwaitLogin tells the two apart, with
    // LoggedIn here and Refused there.
    ASSERT_EQ(ann.Client().ConnectWithNewAccount(), -1);
    EXPECT_EQ(ann.Client().AwaitLogin(), NetworkClient::LoginOutcome::LoggedIn);
    EXPECT_TRUE(unchanged());

    bool mainMenu = false;
    // Set after the cancelled attempt, so that the flag speaks for the refused one alone.
    ann.Client().ShowMainMenu = [&mainMenu] { mainMenu = true; };
    ann.services.AnswerInputBox("Nora", "What would you like to call yourself:");
    ASSERT_EQ(ann.Client().ConnectWithNewAccount(), -1);
    EXPECT_EQ(ann.Client().AwaitLogin(), NetworkClient::LoginOutcome::Refused);
    EXPECT_TRUE(ann.services.WasSaid(
        "Too many new accounts were made from your address.  Please try again later."));
    EXPECT_TRUE(mainMenu);
    EXPECT_TRUE(unchanged());

    // No handle is given, so the login has to come from the kept file. The checks below confirm
    // that it is Ann's old account and not one made for Nora.
    ASSERT_TRUE(ann.LogIn());
    EXPECT_TRUE(ann.Client().LoggedIn());
    EXPECT_EQ(ann.Client().session.AccountName, before.Contents.AccountName);
    EXPECT_EQ(ann.Client().session.OwnHandle, "Ann");
    // Both prepared handle answers were used, so the question really was asked in each of the two
    // attempts.
    EXPECT_TRUE(ann.services.AllAnswersUsed());
}

TEST_F(ServerSession, ChatReachesItsAudienceAndTheReplyGoesBack) {
    ASSERT_TRUE(alice.LogIn("Alice"));
    ASSERT_TRUE(bob.LogIn("Bob"));
    // Drops what Bob heard while logging in, so the searches below see only what comes after.
    bob.services.Clear();
    alice.Client().SendGameMessage(kOpSendToGamer, kSSChat, bob.Client().session.AccountName,
                                   "Alice", "hello Bob");
    const std::string heard = "***Chat from Alice to you hello Bob";
    ASSERT_TRUE(PumpUntil([&] { return bob.services.WasSaid(heard); }, "Bob to hear the chat"));
    // ReplyToChat is given no recipient. It works from what the last received chat left in the
    // session, so Bob must have heard Alice before he can reply.
    EXPECT_EQ(bob.Client().session.ReplyLabel, "Alice");

    bob.services.AnswerInputBox("hi Alice", "Chat Message");
    bob.Client().ReplyToChat();
    EXPECT_TRUE(
        PumpUntil([&] { return alice.services.WasSaid("***Chat from Bob to you hi Alice"); },
                  "Alice to hear the reply"));

    alice.Client().SendGameMessage(kOpSendToAll, kSSChat, "", "Alice", "to everyone");
    EXPECT_TRUE(
        PumpUntil([&] { return bob.services.WasSaid("***Chat from Alice to all to everyone"); },
                  "Bob to hear the chat to all"));
    // A chat from Bob sent after that one reaches Alice behind anything the server sent her
    // for it: once she hears it, her own chat to all would have come back already.
    bob.Client().SendGameMessage(kOpSendToGamer, kSSChat, alice.Client().session.AccountName, "Bob",
                                 "after that");
    ASSERT_TRUE(
        PumpUntil([&] { return alice.services.WasSaid("***Chat from Bob to you after that"); },
                  "Alice to hear the later chat"));
    EXPECT_FALSE(alice.services.WasSaid("***Chat from Alice to all to everyone"));
}

TEST_F(ServerSession, PeopleAndGamesAreListed) {
    ASSERT_TRUE(alice.LogIn("Alice"));
    ASSERT_TRUE(bob.LogIn("Bob"));
    const std::string aliceAccount = alice.Client().session.AccountName;
    // Each update is followed by a request of the same client, so the server has carried it
    // out before the other client asks.
    alice.Client().SendCreateGame("Islands at dawn", kGameWaitingForPlayers);
    alice.People(kAllUsers);
    // For this field the number carries the value and the text stays empty. Alice reads the 7 back
    // as Zone below, which shows that the server stored it and not just Bob's own client.
    bob.Client().UpdateUserRecord(bob.Client().session.AccountName, "gamezone", "", 7);

    EXPECT_EQ(bob.People(kAllUsers).size(), 2u);
    // Alice still counts as in the lobby although she has created a game, so both scopes give two.
    EXPECT_EQ(bob.People(kUsersInLobby).size(), 2u);
    const auto one = bob.People(kUserByAccount, aliceAccount);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].Handle, "Alice");
    const auto bobs = alice.People(kUserByAccount, bob.Client().session.AccountName);
    ASSERT_EQ(bobs.size(), 1u);
    EXPECT_EQ(bobs[0].Zone, 7);

    ASSERT_TRUE(bob.Await(kOpAskGames, [&] {
        bob.Client().QueueServerMessage(kOpAskGames, PackUnsigned(3, 1), true);
    }));
    ASSERT_EQ(bob.Client().lists.Games.size(), 1u);
    // Refers into Bob's own list, which the next kOpAskGames reply refills. It is used only up to
    // that request; the later checks index the list anew.
    const GameRecord& game = bob.Client().lists.Games[0];
    // SendCreateGame was given just the description and the status. The name, which is the host's
    // account, the host's handle and the product are filled in along the way.
    EXPECT_EQ(game.Name, aliceAccount);
    EXPECT_EQ(game.HostHandle, "Alice");
    EXPECT_EQ(game.Status, kGameWaitingForPlayers);
    EXPECT_EQ(game.Product, "VLR");

    // Bob can neither change Alice's record nor her game.
    bob.Client().UpdateUserRecord(aliceAccount, "HANDLE", "Evil");
    // None of these three attempts is waited for. The request for people that follows on Bob's
    // connection comes back only after the server has dealt with them.
    bob.Client().UpdateGameRecord(aliceAccount, "STATUS", "", kGameClosed);
    bob.Client().QueueServerMessage(kOpGameRecordDelete, Masked(aliceAccount), true);
    // Using at(0) makes an empty list fail the test with an exception, where [0] would be
    // undefined behaviour.
    EXPECT_EQ(bob.People(kUserByAccount, aliceAccount).at(0).Handle, "Alice");
    bob.Await(kOpAskGames,
              [&] { bob.Client().QueueServerMessage(kOpAskGames, PackUnsigned(3, 1), true); });
    // One game still listed shows that the delete was refused, and its unchanged status below
    // shows the same for the update.
    ASSERT_EQ(bob.Client().lists.Games.size(), 1u);
    EXPECT_EQ(bob.Client().lists.Games[0].Status, kGameWaitingForPlayers);

    // Bob cannot put himself into the game; the host can, and then Bob may come back to it.
    bob.Client().UpdateUserRecord(bob.Client().session.AccountName, "GAMEOWNER", aliceAccount);
    bob.People(kAllUsers);
    // This count follows Bob through the rest of the test: one after his own attempt, one after
    // the host's attempt without a request, two once he has asked and been put in, one when he
    // leaves and two when he returns.
    EXPECT_EQ(alice.People(kUsersOfGame, aliceAccount).size(), 1u);
    // Nor can the host put in a user who has not asked to join.
    alice.Client().UpdateUserRecord(bob.Client().session.AccountName, "GAMEOWNER", aliceAccount);
    EXPECT_EQ(alice.People(kUsersOfGame, aliceAccount).size(), 1u);
    bob.Client().SendGameMessage(kOpSendToGamer, kSSJoinGame, aliceAccount, "", Masked("Bob"));
    // The join request and the host's update travel on different connections. Waiting for Bob's
    // reply makes sure the server has the request first; otherwise the update could overtake it
    // and be refused like the one before.
    bob.People(kAllUsers);
    alice.Client().UpdateUserRecord(bob.Client().session.AccountName, "GAMEOWNER", aliceAccount);
    const auto players = alice.People(kUsersOfGame, aliceAccount);
    EXPECT_EQ(players.size(), 2u);
    // An empty GAMEOWNER takes Bob out of the game. Having been let in once, he can then set it
    // again himself, with neither a new request nor the host's help.
    bob.Client().UpdateUserRecord(bob.Client().session.AccountName, "GAMEOWNER", "");
    bob.People(kAllUsers);
    EXPECT_EQ(alice.People(kUsersOfGame, aliceAccount).size(), 1u);
    bob.Client().UpdateUserRecord(bob.Client().session.AccountName, "GAMEOWNER", aliceAccount);
    bob.People(kAllUsers);
    EXPECT_EQ(alice.People(kUsersOfGame, aliceAccount).size(), 2u);
}

// The host ends his game while his player has not yet heard it (his box still open, his
// program has not said that he left): the player is free at once, and the host's reloaded
// game, offered again with its description, may invite him.
TEST_F(ServerSession, APlayerWhoseHostEndedTheGameIsFreeAndTheNextGameIsListedWhole) {
    ASSERT_TRUE(alice.LogIn("Alice"));
    ASSERT_TRUE(bob.LogIn("Bob"));
    const std::string aliceAccount = alice.Client().session.AccountName;
    const std::string bobAccount = bob.Client().session.AccountName;
    alice.Client().SendCreateGame("land Practise Skill 5", kGameWaitingForPlayers);
    alice.Client().UpdateUserRecord(aliceAccount, "GAMEOWNER", aliceAccount);
    bob.Client().SendGameMessage(kOpSendToGamer, kSSJoinGame, aliceAccount, "", Masked("Bob"));
    // As in the test before, this holds the host's update back until the server has seen the join
    // request.
    bob.People(kAllUsers);
    alice.Client().UpdateUserRecord(bobAccount, "GAMEOWNER", aliceAccount);
    // Makes sure Bob really is in the game; otherwise the empty value expected after the delete
    // would prove nothing.
    ASSERT_EQ(alice.People(kUserByAccount, bobAccount).at(0).Game, aliceAccount);

    alice.Client().QueueServerMessage(kOpGameRecordDelete, Masked(aliceAccount), true);
    // Neither client has cleared Bob's GAMEOWNER, so the server did it while deleting the game.
    // Alice sent the delete and this request on one connection, so the answer already reflects it.
    EXPECT_EQ(alice.People(kUserByAccount, bobAccount).at(0).Game, "");
    // The same description as before, but with kGameWaitingForPlayer, singular, where the first
    // game had kGameWaitingForPlayers. The size check below shows that the first game is not
    // listed beside it.
    alice.Client().SendCreateGame("land Practise Skill 5", kGameWaitingForPlayer);
    ASSERT_TRUE(bob.Await(kOpAskGames, [&] {
        bob.Client().QueueServerMessage(kOpAskGames, PackUnsigned(3, 1), true);
    }));
    ASSERT_EQ(bob.Client().lists.Games.size(), 1u);
    EXPECT_EQ(bob.Client().lists.Games[0].Text1, "land Practise Skill 5");
    EXPECT_EQ(bob.Client().lists.Games[0].Status, kGameWaitingForPlayer);
}

TEST_F(ServerSession, AccountServiceCreatesSignsInUpdatesAndChangesThePassword) {
    // With false the client connects but no player login is awaited; the account service works on
    // such a connection too.
    ASSERT_EQ(alice.Client().MakeConnection(false), -1);
    NetworkClient& client = alice.Client();
    client.account.RegistrationName = "Alice Example";
    client.account.Email = "alice@example.org";
    ASSERT_TRUE(alice.Await(kOpCreateAccount, [&] { client.CreateAccount(); }));
    // Comparing the whole vector also shows that no other account screen was asked for up to here.
    ASSERT_EQ(alice.dialogs, std::vector<AccountDialogKind>{kCreateAccountStep2});

    client.account.Password = "secret-one";
    client.account.Phone = "555-0100";
    client.account.SecretQuestion = "What was the name of your first school?";
    client.account.SecretAnswer = "Hill";
    ASSERT_TRUE(alice.Await(kOpCreateAccountStep2, [&] { client.CreateAccountStep2(); }));
    EXPECT_TRUE(alice.services.WasSaid("Account created successfully"));

    // Emptied so that the name and phone number checked after the login can only have come from
    // the server.
    client.account = {};
    client.account.Email = "alice@example.org";
    // Await returns on a refusal as well as on success, so the outcome has to be read from the
    // spoken text.
    ASSERT_TRUE(alice.Await(kOpAccountSignIn,
                            [&] { client.AccountSignIn("alice@example.org", "wrong1"); }));
    EXPECT_TRUE(alice.services.WasSaid("Password error."));
    // The account information asked for before the login: the login screen first, then,
    // once the login is accepted, the account information.
    client.RequestAccountInformation();
    EXPECT_TRUE(alice.services.WasSaid("You must login to your account first"));
    EXPECT_EQ(alice.dialogs.back(), kAccountLogin);
    // The login screen is only recorded here, so nothing fills in the typed password and the test
    // does it.
    client.account.LastTypedPassword = "secret-one";
    // Waits for kOpAccountUpdate although it signs in: the accepted login sets off the information
    // request made earlier, and that reply is the last of the chain. Waiting for kOpAccountSignIn
    // could stop before the fields have arrived.
    ASSERT_TRUE(alice.Await(kOpAccountUpdate,
                            [&] { client.AccountSignIn("alice@example.org", "secret-one"); }));
    EXPECT_TRUE(alice.services.WasSaid("Logged in successfully"));
    EXPECT_EQ(client.session.LoggedInEmail, "alice@example.org");
    EXPECT_EQ(client.account.RegistrationName, "Alice Example");
    EXPECT_EQ(client.account.Phone, "555-0100");
    EXPECT_TRUE(client.account.Password.empty()) << "a password never comes back";
    EXPECT_EQ(alice.dialogs.back(), kAccountInformation);

    // The account information: asked, changed, asked again.
    client.account.Phone = "555-0199";
    // Changing the account and asking for it are answered under the same operation number. Await
    // clears the flag each time, which keeps the two replies apart.
    ASSERT_TRUE(alice.Await(kOpAccountUpdate, [&] { client.UpdateAccount(); }));
    EXPECT_TRUE(alice.services.WasSaid("Account updated successfully"));
    // Cleared locally, so the new number found below must come from the server.
    client.account.Phone.clear();
    ASSERT_TRUE(alice.Await(kOpAccountUpdate, [&] { client.RequestAccountInformation(); }));
    EXPECT_EQ(client.account.Phone, "555-0199");

    ASSERT_TRUE(alice.Await(kOpChangePassword, [&] {
        client.ChangePassword("alice@example.org", "secret-one", "secret-two");
    }));
    EXPECT_TRUE(alice.services.WasSaid(
        "Password changed successfully!  Please make note of the new password in your records"));
    ASSERT_TRUE(alice.Await(kOpAccountSignIn,
                            [&] { client.AccountSignIn("alice@example.org", "secret-one"); }));
    // Looks at the last text because "Password error." was already said after the first wrong
    // sign-in, so WasSaid would be true whatever happened here.
    EXPECT_EQ(alice.services.SpokenTexts().back(), "Password error.");
}

TEST_F(ServerSession, RecoverySendsAResetTokenThatReplacesThePassword) {
    ASSERT_EQ(alice.Client().MakeConnection(false), -1);
    NetworkClient& client = alice.Client();
    client.account.RegistrationName = "Alice Example";
    client.account.Email = "alice@example.org";
    client.account.Password = "secret-one";
    // The second step is called without the first; all the fields it needs are set above.
    ASSERT_TRUE(alice.Await(kOpCreateAccountStep2, [&] { client.CreateAccountStep2(); }));

    alice.services.AnswerMsgBox(kAnswerOk, "has been sent to the email address given");
    ASSERT_TRUE(
        alice.Await(kOpRecoverPassword, [&] { client.RecoverPassword("alice@example.org"); }));
    std::string mail;
    // Each pass replaces the text, and directory order is unspecified, so this counts on the
    // outbox holding just the recovery mail.
    for (const auto& entry : fs::directory_iterator(server.Data() / "outbox")) {
        std::ifstream in(entry.path());
        mail.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_NE(mail.find("alice@example.org"), std::string::npos);
    EXPECT_EQ(mail.find("secret-one"), std::string::npos) << "the password is never mailed";
    // Eight is the length of "code is ", so at points to the first character of the token, which
    // runs to the end of the line. With "code is abc" and a newline at the start of the mail, at
    // is 8, the newline is at 11, and the token is the 3 characters "abc".
    const auto at = mail.find("code is ") + 8;
    const std::string token = mail.substr(at, mail.find('\n', at) - at);

    ASSERT_TRUE(alice.Await(kOpChangePassword, [&] {
        // The token is passed where the old password otherwise goes; the real one, "secret-one",
        // is not needed.
        client.ChangePassword("alice@example.org", token, "secret-new");
    }));
    EXPECT_TRUE(alice.services.WasSaid(
        "Password changed successfully!  Please make note of the new password in your records"));
    // The token works once.
    ASSERT_TRUE(alice.Await(kOpChangePassword, [&] {
        client.ChangePassword("alice@example.org", token, "secret-other");
    }));
    EXPECT_EQ(alice.services.SpokenTexts().back(), "Old password error.");
}

TEST_F(ServerSession, UnknownOperationIsAnsweredWithItsNumber) {
    ASSERT_TRUE(alice.LogIn("Alice"));
    alice.services.AnswerMsgBox(kAnswerOk, "Operation code not found7");
    // A bare message of one byte, the operation number 7 and nothing else. The server appends that
    // number to its error text, hence the "found7" expected in the box.
    alice.Client().writeMessage(std::string(1, '\x07'));
    ASSERT_TRUE(
        PumpUntil([&] { return alice.services.AllAnswersUsed() && !alice.services.asked.empty(); },
                  "the server's error message"));
    EXPECT_EQ(alice.services.asked.back().heading, "Remote Error");
}

TEST_F(ServerSession, LoggingOutLeavesThePeopleList) {
    ASSERT_TRUE(alice.LogIn("Alice"));
    ASSERT_TRUE(bob.LogIn("Bob"));
    ASSERT_EQ(bob.People(kAllUsers).size(), 2u);
    alice.Client().CancelConnection();
    alice.Client().UnloadForm();
    // Alice's leaving and Bob's requests use different connections, and nothing tells Bob when she
    // is gone. The condition therefore asks the server again on each check until the count drops
    // from two to one.
    EXPECT_TRUE(
        PumpUntil([&] { return bob.People(kAllUsers).size() == 1u; }, "Alice to leave the list"));
}

TEST_F(ServerSession, KeepAliveGoesOutAfterAMinuteIdle) {
    ASSERT_TRUE(alice.LogIn("Alice"));
    const double before = alice.Client().session.LastWriteTime;
    // Moves the client's clock forward by 61 seconds, just over the minute, without the test
    // having to wait.
    alice.services.offset = 61;
    alice.Client().ProcessIncomingData(2);
    // A write time more than 60 seconds later is possible only if something was sent after the
    // clock was moved.
    EXPECT_GT(alice.Client().session.LastWriteTime, before + 60);
    // The server takes it without an answer and the connection stays up.
    EXPECT_EQ(alice.People(kAllUsers).size(), 1u);
}

TEST_F(ServerSession, AnUntrustedServerIsRefused) {
    NetworkSettings settings;
    settings.GameServerAddress = "127.0.0.1";
    settings.GameServerPort = std::to_string(server.Port());
    settings.AccountFilePath = server.Folder() / "eve" / kAccountFileName;
    // Limits how often the refused connection is tried again before the client gives up.
    settings.ConnectTries = 2;
    PumpingServices services;
    NetworkConnection connection(services, settings); // no trusted certificate
    // A connection that is made returns -1, one that fails returns 0. The player hears the same
    // message as for a server that is offline.
    EXPECT_EQ(connection.Client().MakeConnection(false), 0);
    EXPECT_TRUE(services.WasSaid("***No response from server. The server is most likely offline."));
}

} // namespace
} // namespace vellumar::test

int main(int argc, char** argv) {
    // Built before any test runs and destroyed after the last one, as Qt needs the application
    // object before the first widget. It keeps a reference to argc, which lives as long as main
    // does.
    QApplication application(argc, argv); // widgets: the account screens
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
