// The multi-player, people-list and chat menus opened through the menu engine and their
// items chosen as a player chooses them: what each sends to the server, says and shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../menus/fake_menu_view.h"
#include "capturing_link.h"
#include "dialogs/pick_list_spec.h"
#include "dialogs/select_list.h"
#include "net/account_file.h"
#include "net/network_menus.h"
#include "net/server_operations.h"
#include "support/recording_services.h"
#include "support/temp_folder.h"
#include "world/game.h"

namespace vellumar {
namespace {

using menus::MenuSystem;

constexpr char kTimedOut[] = "***A previous operation has timed out.  You may want to try again.";

// The capturing socket, whose connection a test can drop, and bring back when it is
// opened again.
struct SwitchedLink : test::CapturingLink {
    bool up = true;
    bool upOnOpen = false;
    bool Connected() const override { return up; }
    int Open(const std::string&, uint16_t) override {
        up = up || upOnOpen;
        return 0;
    }
};

// Ann in the lobby with a "|" in her description, a record without an account name, and Bob
// in Ann's game with a ":" in his: each stays one line of the list, Bob keeps number 3, and
// his game is named by its host's handle.
const std::vector<UserRecord> kUsers = {
    {"acc1", "Ann", "likes|pipes", 0, "", 0, ""},
    {"", "Ghost", "", 0, "", 0, ""},
    {"acc3", "Bob", "time: 5", 0, "", 0, "acc1"},
};
constexpr char kAnnLine[] = "1 Ann likes pipes In Lobby";
constexpr char kBobLine[] = "3 Bob time  5 Playing Ann";

class NetworkMenus : public ::testing::Test {
  protected:
    NetworkMenus() {
        std::filesystem::create_directories(folder);
        client.Settings().GameServerAddress = "127.0.0.1";
        client.Settings().AccountFilePath = folder / kAccountFileName;
        WriteAccountFile(client.Settings().AccountFilePath, {"acc0", "secret", "Me"});
        client.SetGame(&game);
        client.session.Online = true;
        client.session.OwnHandle = "Me";
        client.session.NetworkGameName = "host0";
        view.engine = &menus;
        NetworkMenuHooks hooks;
        hooks.ShowChatHistory = [this] { DisplayHistory(game, 1, history); };
        hooks.OpenGameMenu = [](MenuSystem& m) { m.SetupMenu({"Start"}, "GAME", 0); };
        menus.AddRoutes(NetworkMenuRoutes(client, hooks));
        menus::AddStandardMenus(menus); // the main menu that "MENU//MU" may fall back to
        InstallSelectList(game);
        // A refused login opens the main menu, as the program does.
        client.ShowMainMenu = [this] { menus.OpenRootMenu("MENU//01", 1); };
        AnswerLogin(""); // logged in to the game server
    }
    ~NetworkMenus() override { std::filesystem::remove_all(folder); }

    void InNetworkGame() { client.session.RemoteGame = client.session.GameInProgress = true; }

    // Opens a menu as its key does: one level deep.
    void Open(std::string_view id) {
        state.MenuDepth = 1;
        menus.MenuRoutine(id, 0);
    }
    // Enter on the line with this text in the menu on show.
    void Choose(const std::string& text) {
        const auto at = std::find(view.shownLines.begin(), view.shownLines.end(), text);
        ASSERT_NE(at, view.shownLines.end()) << "no line \"" << text << "\" in " << state.MenuName;
        view.SelectLine(static_cast<int>(at - view.shownLines.begin()));
        int16_t key = menus::kMenuKeyEnter;
        int16_t shift = 0;
        menus.ListMenuKeyDown(key, shift);
    }
    // The server's answer to the login: empty accepts it, a text refuses it.
    void AnswerLogin(const std::string& refusal) {
        client.SocketDataArrived(
            BuildServerFrame(std::string(1, char(kOpLogin)) + Masked(refusal)));
        client.ProcessIncomingData(1);
    }
    // From now on the server answers each login in the first wait after it.
    void ServerAnswersLogins(const std::string& refusal = "") {
        services.interrupt = [this, refusal] {
            if (client.LoginAwaited()) AnswerLogin(refusal);
            ServerAnswersLogins(refusal);
        };
    }
    // The server answers the next wait with these users.
    void ServerListsUsers(const std::vector<UserRecord>& users) {
        services.interrupt = [this, users] {
            client.SocketDataArrived(BuildServerFrame(std::string(1, char(kOpAskUserRecords)) +
                                                      EncodeUserRecordList(users)));
        };
    }
    // The operation of every payload written to the server.
    std::vector<int> OperationsSent() const {
        std::vector<int> ops;
        for (const std::string& payload : link.payloads)
            ops.push_back(payload.empty() ? -1 : static_cast<uint8_t>(payload[0]));
        return ops;
    }
    std::vector<std::string> Asked(test::DialogKind kind) const {
        std::vector<std::string> texts;
        for (const test::AskedDialog& d : services.asked)
            if (d.kind == kind) texts.push_back(d.heading.empty() ? d.text : d.heading);
        return texts;
    }

    const std::filesystem::path folder = test::TestTempFolder("vellumar-netmenus");
    test::RecordingServices services;
    SwitchedLink link;
    NetworkClient client{services, link, NetworkSettings{}};
    Game game{services};
    MenuState state;
    KeyMapTable keys;
    menus::FakeMenuView view;
    MenuSystem menus{state, game, keys, view, {}};
    MessageHistory history;
};

// ---------------------------------------------------------------- the item lists

TEST_F(NetworkMenus, RemoteMenuGainsTheReplyItemAfterAChat) {
    EXPECT_EQ(RemoteMenuItems(client).size(), 10u);
    client.session.ReplyLabel = "X";
    const auto items = RemoteMenuItems(client);
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(items[1], "Reply to X by Chat Control-Shift-R");
    client.session.GameInProgress = true; // a local game: no "Game..."
    EXPECT_EQ(RemoteMenuItems(client).front(), "Reply to X by Chat Control-Shift-R");
}

TEST_F(NetworkMenus, GameItemsOnlyInANetworkGame) {
    EXPECT_EQ(PeopleListItems(client),
              (std::vector<std::string>{"Lobby Lerkers", "Everyone on Game server"}));
    EXPECT_EQ(ChatMenuItems(client),
              (std::vector<std::string>{"One person", "Lobby Lerkers", "Everyone on Game server",
                                        "History", "Turn general chatting off"}));
    InNetworkGame();
    client.ChatOff = true;
    const auto chat = ChatMenuItems(client);
    ASSERT_EQ(chat.size(), 7u);
    EXPECT_EQ(chat.front(), "Fellow Game Players");
    EXPECT_EQ(chat.back(), "Turn chatting Completely on");
    EXPECT_EQ(PeopleListItems(client).size(), 4u);
}

// A player in a game is heard with the handle of its host, never the host's account name.
TEST_F(NetworkMenus, PeopleListLines) {
    const std::vector<UserRecord> users = {
        {"vlr-host", "Hanna", "", 0, "", 0, "vlr-host"},
        {"", "Ghost", "", 0, "", 0, ""},
        {"vlr-ann", "Ann", "here", 0, "", 0, ""},
        {"vlr-bob", "Bob", "", 0, "", 0, "vlr-host"},
        {"vlr-cy", "Cy", "", 0, "", 0, "vlr-gone"},
    };
    const std::vector<std::string> lines = {"1 Hanna  Playing Hanna", "", "3 Ann here In Lobby",
                                            "4 Bob  Playing Hanna", "5 Cy  Playing a game"};
    for (std::size_t i = 0; i < users.size(); ++i)
        EXPECT_EQ(PeopleListLine(users, i), lines[i]);
}

// ---------------------------------------------------------------- the multi-player menu

TEST_F(NetworkMenus, MultiPlayerMenuOpensOnlineFallsBackOfflineAndStaysShutWithoutServer) {
    client.session.ReplyLabel = "Ann";
    Open("MENU//MU");
    EXPECT_EQ(state.MenuName, "REMOTE");
    EXPECT_EQ(view.shownLines, RemoteMenuItems(client));
    EXPECT_TRUE(link.payloads.empty()) << "an open connection is not made again";

    // Connected but not online: the main menu, on its own level.
    client.session.Online = false;
    Open("MENU//MU");
    EXPECT_EQ(state.MenuName, "MENU");
    EXPECT_EQ(state.MenuDepth, 1);
    ASSERT_FALSE(view.shownLines.empty());
    EXPECT_EQ(view.shownLines.front(), "Single-Player Game");

    // No server answers: the connection code speaks, and no menu opens.
    menus.CloseListBox();
    link.up = false;
    Open("MENU//MU");
    EXPECT_TRUE(services.WasSaid("***No response from server. The server is most likely offline."));
    EXPECT_FALSE(menus.IsOpen());
}

struct RemoteCase {
    const char* item;
    const char* inputAnswer; // the answer to the one input box it asks, nullptr for none
    const char* said;        // a text it speaks, "" for none checked
    const char* menuAfter;   // the menu on show afterwards, "" for none
    std::vector<int> sent;   // the operations written to the server
};

// Every item of "REMOTE", online and outside a game (as after a game has ended), after a
// personal chat from Ann. With no game behind the menus an item that is done leaves its
// menu on show, unless it closes the connection.
TEST_F(NetworkMenus, EachRemoteItemDoesItsAction) {
    const RemoteCase cases[] = {
        {"Game...", nullptr, "", "GAME", {}},
        {"Reply to Ann by Chat Control-Shift-R", "hi Ann", "", "REMOTE", {kOpSendToGamer}},
        {"Chat...", nullptr, "Chat to\"", "CHAT", {}},
        {"People Lists", nullptr, "List of ", "PEOPLELISTS", {}},
        {"Server Connection Check", nullptr, "", "REMOTE", {kOpPing}},
        {"Disconnect from server", nullptr, "Disconnected", "", {}},
        // A new login with the account file kept, and its greeting to everybody.
        {"Clean/Refresh Connection", nullptr, "", "REMOTE", {kOpLogin, kOpSendToAll}},
        // A new account under the handle asked for; once made, the menu again.
        {"connect with different Handle/Account", "Newcomer", "Game...", "REMOTE", {kOpLogin}},
        // Not logged in to the account service: the login comes first.
        // The menu waits under the screen.
        {"Account Information", nullptr, "You must login to your account first", "REMOTE", {}},
    };
    for (const RemoteCase& c : cases) {
        SCOPED_TRACE(c.item);
        client.session.Online = true;
        client.session.ReplyLabel = "Ann";
        client.session.LastChatSender = "acc1";
        client.session.LastChatScope = kOpSendToGamer;
        ServerAnswersLogins();
        Open("MENU//MU"); // after "Disconnect from server" it logs in again
        link.payloads.clear();
        services.Clear();
        if (c.inputAnswer) services.AnswerInputBox(c.inputAnswer);
        Choose(c.item);
        EXPECT_TRUE(services.AllAnswersUsed());
        if (*c.said) {
            EXPECT_TRUE(services.WasSaid(c.said));
        }
        EXPECT_FALSE(services.WasSaid("No Connection"));
        EXPECT_EQ(menus.IsOpen() ? state.MenuName : "", c.menuAfter);
        EXPECT_EQ(OperationsSent(), c.sent);
    }
    // The ping carries no data; the reply went to Ann's account; the new account has the
    // handle typed.
    EXPECT_EQ(ReadAccountFile(client.Settings().AccountFilePath).Contents.Handle, "Newcomer");

    // In a game the menu gives way to it.
    client.session.Online = true;
    game.Combat.GameInProgress = game.Combat.GameKeysActive = -1;
    Open("MENU//MU");
    Choose("Server Connection Check");
    EXPECT_FALSE(menus.IsOpen());
}

// The account-information command: without a login it opens the login dialog (where the
// password recovery is one button away); logged in, it asks the server for the account.
TEST_F(NetworkMenus, AccountInformationAsksForTheLoginFirst) {
    std::vector<AccountDialogKind> opened;
    client.ShowAccountDialog = [&opened](AccountDialogKind kind) { opened.push_back(kind); };
    client.session.Online = true;
    Open("MENU//MU");
    Choose("Account Information");
    EXPECT_TRUE(services.WasSaid("You must login to your account first"));
    EXPECT_EQ(opened, std::vector<AccountDialogKind>{kAccountLogin});
    EXPECT_TRUE(link.payloads.empty());

    client.session.LoggedInEmail = "ann@example.org";
    Open("MENU//MU");
    Choose("Account Information");
    EXPECT_EQ(OperationsSent(), std::vector<int>{kOpAccountUpdate});
    EXPECT_EQ(opened.size(), 1u);
}

// The password change (whose third button leads on to the recovery) and the new account
// open their screens at once, logged in or not; the menu waits under them, so the player
// is still in it when the service answers.
TEST_F(NetworkMenus, PasswordChangeAndNewAccountOpenTheirScreens) {
    std::vector<AccountDialogKind> opened;
    client.ShowAccountDialog = [&opened](AccountDialogKind kind) { opened.push_back(kind); };
    client.session.Online = true;
    for (const char* item : {"Password Change", "Create Account", "Account Information"}) {
        Open("MENU//MU");
        Choose(item);
        EXPECT_TRUE(menus.IsOpen()) << item;
        EXPECT_EQ(state.MenuName, "REMOTE") << item;
        EXPECT_EQ(state.MenuDepth, 1) << item;
    }
    EXPECT_EQ(opened,
              (std::vector<AccountDialogKind>{kPasswordChange, kCreateAccount, kAccountLogin}));
    EXPECT_TRUE(link.payloads.empty()) << "the screens send nothing until their first button";
}

TEST_F(NetworkMenus, PingAndReplyCarryWhatTheServerNeeds) {
    client.session.ReplyLabel = "Ann";
    client.session.LastChatSender = "acc1";
    client.session.LastChatScope = kOpSendToGamer;
    Open("MENU//MU");
    Choose("Server Connection Check");
    EXPECT_EQ(link.payloads, (std::vector<std::string>{std::string(1, char(kOpPing))}));

    Open("MENU//MU");
    services.AnswerInputBox("hi Ann", "Chat Message");
    Choose("Reply to Ann by Chat Control-Shift-R");
    const auto chats = link.GameMessages();
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(DecodeOutgoingGameMessage(link.payloads.back())->Target, "acc1");
    EXPECT_EQ(chats[0].FromName, "Me");
    EXPECT_EQ(chats[0].Data, "hi Ann");
}

// Every item that reaches the server checks the connection first: with it down, "No
// Connection" is said and nothing is sent or asked. The people-list and chat menus open
// without the check.
TEST_F(NetworkMenus, ItemsThatNeedTheServerSayNoConnectionWhenItIsDown) {
    InNetworkGame();
    client.session.ReplyLabel = "Ann";
    const std::pair<const char*, std::vector<std::string>> menusAndItems[] = {
        {"MENU//MU", {"Reply to Ann by Chat Control-Shift-R", "Server Connection Check"}},
        {"REMOTE//PE", PeopleListItems(client)},
        {"REMOTE//CH", ChatMenuItems(client)},
    };
    for (const auto& [menu, items] : menusAndItems) {
        for (const std::string& item : items) {
            SCOPED_TRACE(item);
            link.up = true;
            Open(menu);
            link.up = false;
            services.Clear();
            Choose(item);
            EXPECT_EQ(services.SpokenTexts().back(), "No Connection");
            EXPECT_TRUE(services.asked.empty());
        }
    }
    EXPECT_TRUE(link.payloads.empty());
    EXPECT_TRUE(client.session.GameInProgress);
}

// "Clean/Refresh Connection" in a game asks before it checks the connection.
TEST_F(NetworkMenus, RefreshInAGameAsksFirst) {
    InNetworkGame();
    Open("MENU//MU");
    services.AnswerMsgBox(kAnswerNo, "You are currently playing a game.  Are you sure you would "
                                     "like to disconnect from the server?");
    Choose("Clean/Refresh Connection");
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_TRUE(link.payloads.empty());
    EXPECT_EQ(Asked(test::DialogKind::MsgBox), std::vector<std::string>{"Disconnect"});
}

// The server closed the connection for another login of the account: the switch connects
// again as a new account, asking for the handle, instead of answering "No Connection".
TEST_F(NetworkMenus, SwitchingAccountsConnectsWhenTheConnectionIsDown) {
    Open("MENU//MU");
    link.up = false;
    link.upOnOpen = true;
    client.session.LoggedInElsewhere = true;
    ServerAnswersLogins();
    services.AnswerInputBox("Me too", "What would you like to call yourself:");
    Choose("connect with different Handle/Account");
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_FALSE(services.WasSaid("No Connection"));
    EXPECT_TRUE(link.up);
    EXPECT_EQ(OperationsSent(), std::vector<int>{kOpLogin});
    const auto file = ReadAccountFile(client.Settings().AccountFilePath);
    EXPECT_NE(file.Contents.AccountName, "acc0");
    EXPECT_EQ(file.Contents.Handle, "Me too");
    EXPECT_FALSE(client.session.LoggedInElsewhere);
}

TEST_F(NetworkMenus, SwitchingAccountsInAGameIsRefused) {
    InNetworkGame();
    Open("MENU//MU");
    Choose("connect with different Handle/Account");
    EXPECT_TRUE(services.WasSaid("***This action is not allowed while playing a game."));
    EXPECT_TRUE(link.payloads.empty());
    EXPECT_EQ(ReadAccountFile(client.Settings().AccountFilePath).Contents.AccountName, "acc0");
    EXPECT_TRUE(client.session.RemoteGame);
}

// A new account the server refuses was never the player's: he hears why, the main menu
// comes, and the account file keeps the account he had. The multi-player menu offers no
// game to a program the server has not let in: it logs in with that account first.
TEST_F(NetworkMenus, ARefusedNewAccountLeavesThePlayerTheAccountHeHad) {
    const std::string refusal =
        "Too many new accounts were made from your address.  Please try again later.";
    Open("MENU//MU");
    services.Clear();
    ServerAnswersLogins(refusal);
    services.AnswerInputBox("Nora", "What would you like to call yourself:");
    Choose("connect with different Handle/Account");
    EXPECT_TRUE(services.WasSaid(refusal));
    EXPECT_EQ(state.MenuName, "MENU");
    EXPECT_FALSE(services.WasSaid("Game..."));
    const AccountFileResult kept = ReadAccountFile(client.Settings().AccountFilePath);
    ASSERT_EQ(kept.Status, AccountFileStatus::Read);
    EXPECT_EQ(kept.Contents.AccountName, "acc0");
    EXPECT_EQ(kept.Contents.Password, "secret");
    EXPECT_EQ(kept.Contents.Handle, "Me");

    link.payloads.clear();
    services.Clear();
    ServerAnswersLogins();
    Open("MENU//MU");
    ASSERT_FALSE(link.payloads.empty());
    const auto login = DecodeLogin(link.payloads.front().substr(1));
    ASSERT_TRUE(login);
    EXPECT_EQ(login->AccountName, "acc0");
    EXPECT_EQ(login->Password, "secret");
    EXPECT_EQ(state.MenuName, "REMOTE");
    EXPECT_TRUE(services.WasSaid("Game..."));
}

// Escape on the handle question makes no account: the player keeps the one he had, logged
// in again, and is back in the menu. With no account at all he is back in the main menu.
TEST_F(NetworkMenus, EscapeOnTheHandleQuestionMakesNoAccount) {
    Open("MENU//MU");
    services.Clear();
    ServerAnswersLogins();
    services.AnswerInputBox("", "What would you like to call yourself:");
    Choose("connect with different Handle/Account");
    ASSERT_FALSE(link.payloads.empty());
    const auto login = DecodeLogin(link.payloads.front().substr(1));
    ASSERT_TRUE(login);
    EXPECT_EQ(login->AccountName, "acc0");
    EXPECT_TRUE(login->HasVersion) << "the login of a known account, not a new one";
    EXPECT_EQ(ReadAccountFile(client.Settings().AccountFilePath).Contents.AccountName, "acc0");
    EXPECT_EQ(state.MenuName, "REMOTE");
    EXPECT_TRUE(services.WasSaid("Game..."));
    EXPECT_TRUE(client.LoggedIn());

    std::filesystem::remove(client.Settings().AccountFilePath);
    link.up = false;
    link.upOnOpen = true;
    link.payloads.clear();
    services.AnswerInputBox("", "What would you like to call yourself:");
    Open("MENU//MU");
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_TRUE(link.payloads.empty());
    EXPECT_FALSE(std::filesystem::exists(client.Settings().AccountFilePath));
    EXPECT_EQ(state.MenuName, "MENU");
}

// A player in a game who answers No to the last disconnection question stays connected
// and in his game; Yes lets him go.
TEST_F(NetworkMenus, NoToDisconnectingInAGameKeepsThePlayerInIt) {
    for (const int16_t answer : {kAnswerNo, kAnswerYes}) {
        InNetworkGame();
        services.Clear();
        Open("MENU//MU");
        services.AnswerMsgBox(kAnswerYes, "You are currently playing a game.  Are you sure you "
                                          "would like to disconnect from the server?");
        services.AnswerMsgBox(answer,
                              "You are currently in a game. Are you sure you wish to disconnect?");
        Choose("Disconnect from server");
        EXPECT_EQ(Asked(test::DialogKind::MsgBox),
                  (std::vector<std::string>{"Disconnect", "Warning"}));
        EXPECT_EQ(client.session.RemoteGame, answer == kAnswerNo);
        EXPECT_EQ(client.session.GameInProgress, answer == kAnswerNo);
        EXPECT_EQ(services.WasSaid("Disconnected"), answer == kAnswerYes);
    }
    EXPECT_TRUE(services.AllAnswersUsed());
}

// ---------------------------------------------------------------- the people lists

struct PeopleCase {
    const char* item;
    UserListRequest request;
};

TEST_F(NetworkMenus, EachPeopleListAsksForItsScopeAndShowsOneLinePerUser) {
    InNetworkGame();
    const PeopleCase cases[] = {
        {"Fellow Game Players", {kUsersOfGame, "host0"}},
        {"Vellumar Players", {kUsersOfProduct, "VLR"}},
        {"Lobby Lerkers", {kUsersInLobby, ""}},
        {"Everyone on Game server", {kAllUsers, ""}},
    };
    for (const PeopleCase& c : cases) {
        SCOPED_TRACE(c.item);
        link.payloads.clear();
        services.Clear();
        Open("MENU//MU");
        Choose("People Lists");
        EXPECT_TRUE(services.WasSaid("List of "));
        ServerListsUsers(kUsers);
        services.AnswerPickList("", "p:Gamer List");
        Choose(c.item);
        ASSERT_EQ(link.payloads.size(), 1u);
        const std::string& payload = link.payloads[0];
        ASSERT_GE(payload.size(), 2u);
        EXPECT_EQ(payload[0], char(kOpAskUserRecords));
        EXPECT_EQ(payload[1], char(c.request.Scope)) << "the filter byte comes first";
        const auto request = DecodeUserListRequest(payload.substr(1));
        ASSERT_TRUE(request);
        EXPECT_EQ(request->Scope, c.request.Scope);
        EXPECT_EQ(request->Filter, c.request.Filter);
        ASSERT_EQ(
            Asked(test::DialogKind::PickList),
            std::vector<std::string>{std::string("p:Gamer List|") + kAnnLine + "|" + kBobLine});
        EXPECT_TRUE(services.AllAnswersUsed());
    }
    // The server's "|" and ":" split no line and make no label: two lines, each its own value.
    const auto spec = dialogs::ParsePickListSpec(Asked(test::DialogKind::PickList).front());
    ASSERT_EQ(spec.lines.size(), 2u);
    EXPECT_EQ(spec.lines[0].value, kAnnLine);
    EXPECT_EQ(spec.lines[1].value, kBobLine);
}

TEST_F(NetworkMenus, PeopleListSaysWhyNothingIsShown) {
    Open("REMOTE//PE");
    Choose("Lobby Lerkers"); // no reply within the wait
    EXPECT_TRUE(services.WasSaid(kTimedOut));
    Open("REMOTE//PE");
    ServerListsUsers({});
    Choose("Lobby Lerkers");
    EXPECT_TRUE(services.WasSaid("No users to list"));
    // A reply that does not read is no list, and never the last one shown again.
    client.lists.Users = kUsers;
    Open("REMOTE//PE");
    services.interrupt = [this] {
        client.SocketDataArrived(
            BuildServerFrame(std::string(1, char(kOpAskUserRecords)) + "\x05"));
    };
    services.Clear();
    Choose("Lobby Lerkers");
    EXPECT_EQ(services.SpokenTexts().back(), "No users to list");
    EXPECT_TRUE(services.asked.empty());
}

// ---------------------------------------------------------------- the chat menu

struct ChatCase {
    const char* item;
    int operation;
    const char* target; // as the server reads it
    const char* heading;
};

TEST_F(NetworkMenus, EachChatAudienceSendsTheTypedLine) {
    InNetworkGame();
    const ChatCase cases[] = {
        {"Fellow Game Players", kOpSendToGame, "host0", "Send Chat to Game"},
        {"Vellumar Players", kOpSendToGameType, "VLR", "Send Chat to Vellumar Players"},
        {"Lobby Lerkers", kOpSendToLobby, "", "Send Chat to Lobby"},
        {"Everyone on Game server", kOpSendToAll, "", "Send Chat to All"},
        {"One person", kOpSendToGamer, "acc3", "Send Chat to Bob"},
    };
    for (const ChatCase& c : cases) {
        SCOPED_TRACE(c.item);
        link.payloads.clear();
        services.Clear();
        Open("MENU//MU");
        Choose("Chat...");
        EXPECT_TRUE(services.WasSaid("Chat to\""));
        if (c.operation == kOpSendToGamer) {
            ServerListsUsers(kUsers);
            services.AnswerPickList(kBobLine, "p:Send to");
        }
        services.AnswerInputBox("hello all", "Enter Chat:");
        Choose(c.item);
        EXPECT_TRUE(services.AllAnswersUsed());
        EXPECT_EQ(Asked(test::DialogKind::InputBox), std::vector<std::string>{c.heading});
        const std::string& sent = link.payloads.back();
        const auto out = DecodeOutgoingGameMessage(sent);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->Operation, c.operation);
        EXPECT_EQ(out->Target, c.target);
        const auto chats = link.GameMessages();
        ASSERT_EQ(chats.size(), 1u);
        EXPECT_EQ(chats[0].GameOperation, kSSChat);
        EXPECT_EQ(chats[0].FromName, "Me");
        EXPECT_EQ(chats[0].Data, "hello all");
        EXPECT_EQ(services.SpokenTexts().back(), "Sent");
    }
    // The person was chosen from the list of everybody.
    const std::string& ask = link.payloads.front();
    EXPECT_EQ(ask, std::string(1, char(kOpAskUserRecords)) + char(kAllUsers));
    EXPECT_EQ(Asked(test::DialogKind::PickList),
              std::vector<std::string>{std::string("p:Send to|") + kAnnLine + "|" + kBobLine});
}

TEST_F(NetworkMenus, ChatsThatEndBeforeSending) {
    struct Case {
        const char* name;
        std::vector<UserRecord> users; // the server's list for "One person"
        const char* pickAnswer;        // nullptr: no list is shown
        const char* said;
    };
    const Case cases[] = {
        {"an empty user list", {}, nullptr, "***No users to list"},
        {"a cancelled person list", kUsers, "", ""},
        {"an empty chat line", kUsers, kAnnLine, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.payloads.clear();
        services.Clear();
        Open("REMOTE//CH");
        ServerListsUsers(c.users);
        if (c.pickAnswer) services.AnswerPickList(c.pickAnswer, "p:Send to");
        if (c.pickAnswer && *c.pickAnswer) services.AnswerInputBox("", "Enter Chat:");
        Choose("One person");
        EXPECT_TRUE(services.AllAnswersUsed());
        EXPECT_EQ(OperationsSent(), std::vector<int>{kOpAskUserRecords}) << "no chat sent";
        EXPECT_FALSE(services.WasSaid("Sent"));
        if (*c.said) {
            EXPECT_TRUE(services.WasSaid(c.said));
        }
    }
    Open("REMOTE//CH");
    services.Clear();
    Choose("One person"); // no reply within the wait
    EXPECT_TRUE(services.WasSaid(kTimedOut));
    EXPECT_TRUE(services.asked.empty());
}

TEST_F(NetworkMenus, ChattingTurnsOffAndBackOn) {
    Open("REMOTE//CH");
    Choose("Turn general chatting off");
    EXPECT_TRUE(client.ChatOff);
    EXPECT_TRUE(services.WasSaid("***Chatting off"));
    Open("REMOTE//CH");
    Choose("Turn chatting Completely on");
    EXPECT_FALSE(client.ChatOff);
    EXPECT_TRUE(services.WasSaid("***chatting On"));
    EXPECT_TRUE(link.payloads.empty());
}

TEST_F(NetworkMenus, HistoryShowsOnlyTheChatsNewestCurrent) {
    for (const char* line : {"Chat from Ann to Lobby hi", "Game saved", "Chat from Bob to All yo",
                             "Armour 2 attacked at 5, 12 and won"})
        history.Add(line);
    Open("REMOTE//CH");
    Choose("History");
    const SelectListModel& list = SelectListOf(game);
    std::vector<std::string> shown;
    for (const SelectListRow& row : list.Rows)
        shown.push_back(row.Text);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Chat from Ann to Lobby hi", "Chat from Bob to All yo"}));
    EXPECT_EQ(list.Current, 1);
    EXPECT_TRUE(list.IsOpen());
}

} // namespace
} // namespace vellumar
