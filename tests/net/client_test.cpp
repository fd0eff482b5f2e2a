// The game's side of the connection over a fake socket: the receive ring, the dispatch,
// chat, the keep-alive, write retries and the account file at login.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "net/account_file.h"
#include "net/network_client.h"
#include "net/server_operations.h"
#include "support/recording_services.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;
using test::RecordingServices;

struct FakeLink : ServerLink {
    int Open(const std::string&, uint16_t) override {
        ++opens;
        connected = connectOnOpen;
        return 0;
    }
    bool Connected() const override { return connected; }
    int Write(std::string_view bytes, int& error, std::string& text) override {
        ++writes;
        if (failWith != 0) {
            error = failWith;
            text = "busy";
            return -1;
        }
        written += bytes;
        return static_cast<int>(bytes.size());
    }
    int Disconnect() override {
        connected = false;
        return 0;
    }
    void Cancel() override {}
    void Close() override { connected = false; }

    bool connectOnOpen = true;
    bool connected = false;
    int opens = 0;
    int writes = 0;
    int failWith = 0;
    std::string written;
};

class Client : public ::testing::Test {
  protected:
    Client() : client(services, link, Settings()) {
        client.LoadForm();
        client.SocketConnected();
        services.Clear();
    }
    NetworkSettings Settings() {
        NetworkSettings settings;
        settings.GameServerAddress = "127.0.0.1";
        settings.AccountFilePath = folder / kAccountFileName;
        fs::create_directories(folder);
        return settings;
    }
    ~Client() override { fs::remove_all(folder); }
    void Receive(const std::string& payload) {
        client.SocketDataArrived(BuildServerFrame(payload));
    }
    // A reply of the server, read as the read timer reads it.
    void Reply(uint8_t op, const std::string& data) {
        Receive(std::string(1, static_cast<char>(op)) + data);
        client.ProcessIncomingData(1);
    }

    fs::path folder = fs::temp_directory_path() / ("vellumar-client-" + std::to_string(getpid()));
    RecordingServices services;
    FakeLink link;
    NetworkClient client;
};

TEST_F(Client, UnknownOperationShowsItsNumber) {
    services.AnswerMsgBox(kAnswerOk, "Operation code not found7");
    Receive("\x07");
    client.ProcessIncomingData(1);
    ASSERT_EQ(services.asked.size(), 1u);
    EXPECT_EQ(services.asked[0].text, "Operation code not found7");
    EXPECT_EQ(services.asked[0].heading, "Remote Error");
}

TEST_F(Client, PayloadsWaitInTheRingUntilTheTimerDrainsThem) {
    const std::string chat = BuildGameMessage(kOpSendToAll, kSSChat, "", "Ann", 0, "hello");
    const std::string received = ForwardedGameMessage(kOpSendToAll, "ann-account", chat.substr(1));
    Receive(received + std::string()); // one frame
    EXPECT_EQ(client.Ring().Count(), 1);
    EXPECT_TRUE(services.spoken.empty());
    bool playing = true;
    client.AnnouncementPlaying = [&playing] { return playing; };
    client.ProcessIncomingData(1);
    EXPECT_EQ(client.Ring().Count(), 1) << "not over the last announcement";
    playing = false;
    client.ProcessIncomingData(1);
    EXPECT_TRUE(services.WasSaid("***Chat from Ann to all hello"));
    EXPECT_EQ(client.session.LastChatSender, "ann-account");
    EXPECT_EQ(client.session.ReplyLabel, "all");
}

// A chat line is heard before what came after it: the reading holds the rest for the
// line's time, or until a key ends it. The handler itself never waits, so that a key's own
// work (a question) does not run inside the reading.
TEST_F(Client, AChatLineHoldsWhatFollowsUntilItsTimeOrAKey) {
    const auto chat = [](const std::string& text) {
        return BuildServerFrame(
            ForwardedGameMessage(kOpSendToGamer, "x", std::string("\x04", 1) + Masked("X") + text));
    };
    client.SocketDataArrived(chat("one") + chat("two") + chat("three"));
    client.ProcessIncomingData(1);
    EXPECT_TRUE(services.WasSaid("***Chat from X to you one"));
    EXPECT_TRUE(services.pauses.empty()) << "the handler waited";
    EXPECT_EQ(client.Ring().Count(), 2);
    services.clock += 2;
    client.ProcessIncomingData(1);
    EXPECT_EQ(client.Ring().Count(), 2) << "the line is still being read";
    services.clock += 1;
    client.ProcessIncomingData(1);
    EXPECT_TRUE(services.WasSaid("***Chat from X to you two"));
    EXPECT_EQ(client.Ring().Count(), 1);
    client.ProcessIncomingData(2); // a key
    client.ProcessIncomingData(1);
    EXPECT_TRUE(services.WasSaid("***Chat from X to you three"));
}

TEST_F(Client, ChatOffSilencesGeneralChatsButKeepsTheScope) {
    client.ChatOff = true;
    Receive(ForwardedGameMessage(kOpSendToAll, "x", std::string("\x04", 1) + Masked("X") + "hi"));
    client.ProcessIncomingData(1);
    EXPECT_TRUE(services.spoken.empty());
    EXPECT_TRUE(services.sounds.empty());
    EXPECT_EQ(client.session.LastChatScope, kOpSendToAll);
    Receive(ForwardedGameMessage(kOpSendToGamer, "x", std::string("\x04", 1) + Masked("X") + "hi"));
    client.ProcessIncomingData(1);
    EXPECT_TRUE(services.WasSaid("***Chat from X to you hi"));
}

// A reply to the last chat goes back to its sender and is answered as a chat from the menu
// is; an empty line sends nothing and says nothing.
TEST_F(Client, AReplyToTheLastChatIsAnsweredSent) {
    Receive(ForwardedGameMessage(kOpSendToGamer, "ann-account",
                                 std::string("\x04", 1) + Masked("Ann") + "hi"));
    client.ProcessIncomingData(1);
    ASSERT_EQ(client.session.ReplyLabel, "Ann");
    services.Clear();
    link.written.clear();

    services.AnswerInputBox("", "Chat Message");
    client.ReplyToChat();
    EXPECT_TRUE(link.written.empty());
    EXPECT_TRUE(services.spoken.empty());

    services.AnswerInputBox("hello back", "Chat Message");
    client.ReplyToChat();
    EXPECT_NE(link.written.find(Masked("ann-account")), std::string::npos) << "to the sender";
    EXPECT_NE(link.written.find("hello back"), std::string::npos);
    EXPECT_TRUE(services.WasSaid("Sent"));
    EXPECT_TRUE(services.AllAnswersUsed());
}

// A list reply is read the moment it arrives and only then: read again when the ring is
// drained, it would answer the next request (whose waiter cleared the flag) with its old list.
TEST_F(Client, ListRepliesAreReadAtOnceAndOnlyOnce) {
    Receive(std::string(1, static_cast<char>(kOpAskUserRecords)) +
            EncodeUserRecordList({{"a", "A", "", 0, "", 0, ""}}));
    EXPECT_EQ(client.lists.Users.size(), 1u) << "at once";
    client.lists.Users.clear();
    client.ReceivedOperationFlags[kOpAskUserRecords] = false; // the next request waits
    client.ProcessIncomingData(1);
    EXPECT_TRUE(client.lists.Users.empty());
    EXPECT_FALSE(client.ReceivedOperationFlags[kOpAskUserRecords]);
}

TEST_F(Client, FramesSplitAnywhereAndAFullRingHoldBackLosingNothing) {
    std::string stream;
    for (int i = 0; i < 600; ++i) {
        stream += BuildServerFrame(std::string(1, static_cast<char>(kOpPing)) + std::to_string(i));
    }
    bool playing = true; // nothing is drained while the last announcement plays
    client.AnnouncementPlaying = [&playing] { return playing; };
    int full = 0;
    for (std::size_t at = 0; at < stream.size();) {
        if (!client.ReadyToRead()) {
            ++full;
            EXPECT_EQ(client.Ring().Count(), 499);
            playing = false;
            client.ProcessIncomingData(1);
            playing = true;
            continue;
        }
        client.SocketDataArrived(stream.substr(at, 5));
        at += 5;
    }
    playing = false;
    client.ProcessIncomingData(1);
    EXPECT_EQ(full, 1);
    EXPECT_TRUE(services.WasSaid("Incoming buffer full"));
    int pings = 0;
    for (const std::string& text : services.SpokenTexts()) {
        if (text.rfind("***", 0) == 0) {
            EXPECT_EQ(text, "***" + std::to_string(pings++));
        }
    }
    EXPECT_EQ(pings, 600);
}

// What arrived just before the server closed the connection is read after the reconnect,
// though the closing's own words held the reading meanwhile: in a game it may be the host's
// start of a period, without which the period never ends on this side. A player who leaves
// the server hears none of it.
TEST_F(Client, WhatArrivedBeforeTheConnectionFellIsReadAfterTheReconnect) {
    const std::string chat =
        ForwardedGameMessage(kOpSendToGamer, "x", std::string("\x04", 1) + Masked("X") + "hi");
    bool playing = true;
    client.AnnouncementPlaying = [&playing] { return playing; };
    Receive(chat);
    client.SocketClosed();
    client.ProcessIncomingData(1);
    ASSERT_EQ(client.Ring().Count(), 1) << "read over the closing's words";
    playing = false;
    // The read timer runs while the connection is being made: nothing is read before the
    // login, as what the reading sends would reach nobody.
    services.interrupt = [this] { client.ProcessIncomingData(1); };
    ASSERT_EQ(client.MakeConnection(false), -1);
    EXPECT_EQ(client.Ring().Count(), 1) << "read before the connection was made";
    client.ProcessIncomingData(1);
    EXPECT_TRUE(services.WasSaid("***Chat from X to you hi"));

    Receive(chat);
    client.UnloadForm();
    client.ForgetReceived();
    EXPECT_EQ(client.Ring().Count(), 0);
}

TEST_F(Client, KeepAliveAfterAMinuteWithoutWriting) {
    services.clock = 30;
    client.ProcessIncomingData(2);
    EXPECT_TRUE(link.written.empty());
    services.clock = 61;
    client.ProcessIncomingData(2);
    EXPECT_EQ(link.written, BuildServerFrame(std::string(1, static_cast<char>(kOpKeepAlive))));
}

TEST_F(Client, AWriteThatWouldBlockIsRetriedTenTimes) {
    link.failWith = kWouldBlock;
    services.AnswerMsgBox(kAnswerOk, "An error occurred during write.  Error 10035 busy");
    client.writeMessage("\x0b");
    EXPECT_EQ(link.writes, 11);
    EXPECT_EQ(services.pauses, std::vector<double>(10, 0.5));
    EXPECT_FALSE(client.session.Online);
}

TEST_F(Client, FirstLoginMakesAnAccountAndItsFile) {
    services.AnswerInputBox("Ann", "What would you like to call yourself:");
    EXPECT_EQ(client.MakeConnection(true), -1);
    EXPECT_FALSE(fs::exists(folder / kAccountFileName)) << "written once the server made it";
    Reply(kOpLogin, Masked(""));
    const auto file = ReadAccountFile(folder / kAccountFileName);
    ASSERT_EQ(file.Status, AccountFileStatus::Read);
    EXPECT_EQ(file.Contents.Handle, "Ann");
    EXPECT_EQ(fs::status(folder / kAccountFileName).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The short login: five strings, no version.
    FrameReader frames;
    frames.Feed(link.written);
    const auto payload = frames.Next();
    ASSERT_TRUE(payload);
    const auto login = DecodeLogin(payload->substr(1));
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->HasVersion);
    EXPECT_EQ(login->Password, file.Contents.Password);
    // The account name the program made is no e-mail: the login screen never shows it.
    EXPECT_EQ(client.account.Email, "");
    ASSERT_TRUE(client.MakeConnection(true));
    EXPECT_EQ(client.account.Email, "");
}

TEST_F(Client, AnUnreadableAccountFileIsNeverOverwritten) {
    const fs::path path = folder / kAccountFileName;
    {
        std::ofstream(path, std::ios::binary) << "\x30"
                                                 "cut";
    } // a string longer than the file
    services.AnswerMsgBox(kAnswerOk, "could not be read");
    EXPECT_EQ(client.MakeConnection(true), -1);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "\x30"
                                                                   "cut");
    EXPECT_TRUE(link.written.empty()) << "no login, no new account";
}

TEST_F(Client, ARefusedLoginForgetsTheAccountFile) {
    const fs::path path = folder / kAccountFileName;
    ASSERT_TRUE(WriteAccountFile(path, {"acct", "pw", "Ann"}));
    bool menu = false;
    client.ShowMainMenu = [&menu] { menu = true; };
    Receive(std::string(1, static_cast<char>(kOpLogin)) + Masked("Refused for a reason"));
    client.ProcessIncomingData(1);
    EXPECT_TRUE(services.WasSaid("Refused for a reason"));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(menu);
}

// A wrong password leaves the program logged out of the account service, whatever the game
// server answers a later login (a reconnection's): the account information asks for the
// login again. After the right password a reconnection keeps the player logged in.
TEST_F(Client, AWrongPasswordIsNeverTakenForALogin) {
    std::vector<AccountDialogKind> opened;
    client.ShowAccountDialog = [&opened](AccountDialogKind kind) { opened.push_back(kind); };
    client.account.Email = "ann@example.org"; // as the login screen's OK leaves them
    client.account.LastTypedPassword = "wrong123";
    Reply(kOpAccountSignIn, PackUnsigned(3, 1));
    EXPECT_TRUE(services.WasSaid("Password error."));
    Reply(kOpLogin, Masked(""));
    EXPECT_EQ(client.session.LoggedInEmail, "");
    client.RequestAccountInformation();
    EXPECT_TRUE(services.WasSaid("You must login to your account first"));
    EXPECT_EQ(opened, std::vector<AccountDialogKind>{kAccountLogin});
    EXPECT_TRUE(link.written.empty()) << "nothing asked with the wrong password";

    client.account.LastTypedPassword = "right123";
    Reply(kOpAccountSignIn, PackUnsigned(1, 1)); // the information asked for follows
    client.CancelConnection();
    EXPECT_EQ(client.session.LoggedInEmail, "");
    Reply(kOpLogin, Masked(""));
    EXPECT_EQ(client.session.LoggedInEmail, "ann@example.org");
    link.written.clear();
    client.RequestAccountInformation();
    FrameReader frames;
    frames.Feed(link.written);
    const auto payload = frames.Next();
    ASSERT_TRUE(payload);
    EXPECT_EQ(static_cast<uint8_t>((*payload)[0]), kOpAccountUpdate);
    EXPECT_EQ(opened.size(), 1u);
}

// The player's connect waits a second between tries, which a key of his cuts short. The
// reconnect the program makes on its own while a game is played waits as long, but takes
// none of his keys: the Return that closes a box open under it closes the box.
TEST_F(Client, ServerDownTriesTenTimesThenSaysSo) {
    link.connectOnOpen = false;
    EXPECT_EQ(client.MakeConnection(true), 0);
    EXPECT_EQ(link.opens, 1 + 10);
    EXPECT_TRUE(services.WasSaid("***No response from server. The server is most likely offline."));
    EXPECT_EQ(services.pausesTookKeys, std::vector<bool>(10, true));
    services.pausesTookKeys.clear();
    EXPECT_EQ(client.ReconnectBehindTheGame(), 0);
    EXPECT_EQ(link.opens, 1 + 2 * 10);
    EXPECT_EQ(services.pausesTookKeys, std::vector<bool>(10, false));
    services.pausesTookKeys.clear();
    EXPECT_EQ(client.MakeConnection(true), 0);
    EXPECT_EQ(services.pausesTookKeys, std::vector<bool>(10, true));
}

} // namespace
} // namespace vellumar
