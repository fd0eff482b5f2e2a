#include "net/network_menus.h"

#include <algorithm>

#include "audio/announce.h"
#include "net/net_text.h"
#include "net/server_operations.h"
#include "world/game.h"
#include "world/services.h"

namespace vellumar {

using menus::MenuCall;
using menus::MenuRoute;
using menus::MenuSystem;

namespace {

constexpr double kListTimeout = 5.0;
constexpr char kNoUsers[] = "No users to list";

bool InNetworkGame(const NetworkClient& client) {
    return client.session.RemoteGame && client.session.GameInProgress;
}

} // namespace

namespace {

// The menu steps back for an action that reaches the server.
void LeaveMenuForAction(MenuSystem& menus) {
    auto& state = menus.State();
    if (state.PreGameLock != 0) {
        if (state.MenuDepth > 0) --state.MenuDepth;
    } else {
        menus.CloseListBox();
    }
}

} // namespace

bool ConnectionCheck(MenuSystem& menus, NetworkClient& client) {
    LeaveMenuForAction(menus);
    if (client.Connected()) return true;
    menus.Say("No Connection", 0);
    return false;
}

namespace {

// False when a player in a game answered No: he stays connected and in his game.
bool DisconnectionSteps(MenuSystem& menus, NetworkClient& client) {
    Services& services = menus.GameState().services;
    const bool remote = client.session.RemoteGame; // the cancelled connection clears it
    if (InNetworkGame(client)) {
        if (services.MsgBox2("You are currently in a game. Are you sure you wish to disconnect?",
                             kMsgBoxYesNo, "Warning", -1) != kAnswerYes)
            return false;
        client.CancelConnection();
    }
    client.UnloadForm();
    client.ForgetReceived();
    if (remote) {
        client.session.GameInProgress = false;
        client.session.RemoteGame = false;
    }
    return true;
}

bool ConfirmDisconnectInGame(MenuSystem& menus, NetworkClient& client) {
    if (!InNetworkGame(client)) return true;
    return menus.GameState().services.MsgBox2(
               "You are currently playing a game.  Are you sure you would like to disconnect "
               "from the server?",
               kMsgBoxYesNo, "Disconnect", -1) == kAnswerYes;
}

// Asks for the users of a scope; nullopt (after saying why) when none can be listed.
std::optional<std::vector<UserRecord>> AskUsers(MenuSystem& menus, NetworkClient& client,
                                                const UserListRequest& request, bool announce) {
    // A reply that does not read leaves no list: the last one is never shown again as this.
    client.lists.Users.clear();
    client.ReceivedOperationFlags[kOpAskUserRecords] = false;
    client.QueueServerMessage(kOpAskUserRecords, EncodeUserListRequest(request), true);
    if (!client.WaitForServerReply(kListTimeout, kOpAskUserRecords)) {
        client.SayOperationTimedOut();
        return std::nullopt;
    }
    if (client.lists.Users.empty()) {
        if (announce) {
            AnnounceMessage(menus.GameState(), kNoUsers, -1);
        } else {
            menus.Say(kNoUsers, 0);
        }
        return std::nullopt;
    }
    return client.lists.Users;
}

// A game is known on the server by its host's account name, which the program made up and
// nobody should hear: the players hear the host's handle instead.
std::string WhereUserIs(const std::vector<UserRecord>& users, const UserRecord& user) {
    if (user.Game.empty()) return "In Lobby";
    const auto host = std::find_if(users.begin(), users.end(), [&user](const UserRecord& other) {
        return other.AccountName == user.Game;
    });
    if (host == users.end() || host->Handle.empty()) return "Playing a game";
    return "Playing " + host->Handle;
}

std::string PeopleSpec(const std::string& prompt, const std::vector<UserRecord>& users) {
    std::string spec = prompt;
    for (std::size_t i = 0; i < users.size(); ++i) {
        const std::string line = PeopleListLine(users, i);
        if (!line.empty()) spec += "|" + line;
    }
    return spec;
}

struct Audience {
    const char* Prefix; // first two letters of the item, upper case
    uint8_t Operation;
    const char* Name;
};
constexpr Audience kAudiences[] = {
    {"FE", kOpSendToGame, "Game"},
    {"VE", kOpSendToGameType, "Vellumar Players"},
    {"LO", kOpSendToLobby, "Lobby"},
    {"EV", kOpSendToAll, "All"},
};

// The menu offers the server's games and people only to a program the server has let in:
// it logs in when it is not, and waits for the answer before the menu opens.
void OpenRemoteMenu(MenuSystem& menus, MenuCall& call, NetworkClient& client) {
    const bool loggingIn = client.Connected() && (client.LoggedIn() || client.LoginAwaited());
    if (!loggingIn && client.MakeConnection(true) == 0) return;
    switch (client.AwaitLogin()) {
    case NetworkClient::LoginOutcome::LoggedIn:
        break;
    case NetworkClient::LoginOutcome::NotSent: // no handle given, or no account file to read
        --menus.State().MenuDepth;
        call.passTo = "MENU//01";
        return;
    case NetworkClient::LoginOutcome::Refused:
    case NetworkClient::LoginOutcome::TimedOut:
        return; // said, and the refusal has shown the main menu
    }
    if (!client.session.Online) {
        --menus.State().MenuDepth;
        call.passTo = "MENU//01";
        return;
    }
    menus.SetupMenu(RemoteMenuItems(client), "REMOTE", 0);
    menus.SetPreGameLock();
}

void PeopleList(MenuSystem& menus, MenuCall& call, NetworkClient& client) {
    if (!ConnectionCheck(menus, client)) return;
    const std::string which = call.id.substr(call.id.size() - 2);
    UserListRequest request{kUsersInLobby, ""};
    if (which == "FE") request = {kUsersOfGame, client.session.NetworkGameName};
    if (which == "VE") request = {kUsersOfProduct, kProductTag};
    if (which == "EV") request = {kAllUsers, ""};
    const auto users = AskUsers(menus, client, request, false);
    if (!users) return;
    menus.GameState().services.picklist(PeopleSpec("p:Gamer List", *users), 0, "null");
}

// The account screens talk to the account service, which needs the connection but no
// login to the game server. The menu waits under the screen and takes the focus back when
// it closes: the service's answers ("Password error.", "Account created successfully")
// come later, and the player is then still where he was.
void OverTheMenu(MenuSystem& menus, NetworkClient& client, const std::function<void()>& screen) {
    menus.HideListBox();
    if (client.Connected() || client.MakeConnection(false) != 0) screen();
    menus.ShowListBox();
    --menus.State().MenuDepth;
}

void OpenAccountScreen(MenuSystem& menus, NetworkClient& client, AccountDialogKind kind) {
    OverTheMenu(menus, client, [&] {
        if (client.ShowAccountDialog) {
            client.ShowAccountDialog(kind);
        } else {
            menus.NotAvailable();
        }
    });
}

void OpenChatMenu(MenuSystem& menus, NetworkClient& client) {
    menus.Say("Chat to\"", 0);
    menus.SetupMenu(ChatMenuItems(client), "CHAT", 0);
}

void ChatItem(MenuSystem& menus, MenuCall& call, NetworkClient& client) {
    if (!ConnectionCheck(menus, client)) return;
    Services& services = menus.GameState().services;
    const std::string which = call.id.substr(call.id.size() - 2);
    if (which == "TU") {
        client.ChatOff = !client.ChatOff;
        AnnounceMessage(menus.GameState(), client.ChatOff ? "Chatting off" : "chatting On", -1);
        return;
    }
    uint8_t op = 0;
    std::string target;
    std::string audience;
    if (which == "ON") {
        const auto users = AskUsers(menus, client, {kAllUsers, ""}, true);
        if (!users) return;
        const std::string answer = services.picklist(PeopleSpec("p:Send to", *users), 0, "");
        if (answer.empty()) return;
        const int number = std::atoi(answer.substr(0, answer.find(' ')).c_str());
        if (number < 1 || number > static_cast<int>(users->size())) return;
        op = kOpSendToGamer;
        target = (*users)[static_cast<std::size_t>(number) - 1].AccountName;
        audience = (*users)[static_cast<std::size_t>(number) - 1].Handle;
    } else {
        for (const Audience& a : kAudiences) {
            if (which == a.Prefix) {
                op = a.Operation;
                audience = a.Name;
            }
        }
        if (op == 0) return;
        if (op == kOpSendToGame) target = client.session.NetworkGameName;
        if (op == kOpSendToGameType) target = kProductTag;
    }
    const std::string text = services.InputBox2("Enter Chat:", "Send Chat to " + audience, "", "");
    if (text.empty()) return;
    client.SendGameMessage(op, kSSChat, target, client.session.OwnHandle, text);
    menus.Say(kChatSentText, 0);
}

} // namespace

std::string PeopleListLine(const std::vector<UserRecord>& users, std::size_t index) {
    const UserRecord& user = users[index];
    if (user.AccountName.empty()) return {};
    return ListSafe(std::to_string(index + 1) + " " + user.Handle + " " + user.Description + " " +
                    WhereUserIs(users, user));
}

std::vector<std::string> RemoteMenuItems(const NetworkClient& client) {
    std::vector<std::string> items;
    if (!client.session.GameInProgress || client.session.RemoteGame) items.push_back("Game...");
    if (!client.session.ReplyLabel.empty()) {
        items.push_back("Reply to " + client.session.ReplyLabel + " by Chat Control-Shift-R");
    }
    for (const char* item :
         {"Chat...", "People Lists", "Server Connection Check", "Disconnect from server",
          "Clean/Refresh Connection", "connect with different Handle/Account",
          "Account Information", "Password Change", "Create Account"}) {
        items.push_back(item);
    }
    return items;
}

std::vector<std::string> PeopleListItems(const NetworkClient& client) {
    std::vector<std::string> items;
    if (InNetworkGame(client)) {
        items.push_back("Fellow Game Players");
        items.push_back("Vellumar Players");
    }
    items.push_back("Lobby Lerkers");
    items.push_back("Everyone on Game server");
    return items;
}

std::vector<std::string> ChatMenuItems(const NetworkClient& client) {
    std::vector<std::string> items;
    if (InNetworkGame(client)) {
        items.push_back("Fellow Game Players");
        items.push_back("Vellumar Players");
    }
    for (const char* item : {"One person", "Lobby Lerkers", "Everyone on Game server", "History"}) {
        items.push_back(item);
    }
    items.push_back(client.ChatOff ? "Turn chatting Completely on" : "Turn general chatting off");
    return items;
}

std::vector<MenuRoute> NetworkMenuRoutes(NetworkClient& client, NetworkMenuHooks hooks) {
    NetworkClient* c = &client;
    auto only = [](const char* id, std::function<void(MenuSystem&, MenuCall&)> handler) {
        return MenuRoute{id, id, std::move(handler)};
    };
    return {
        only("MENU//MU", [c](MenuSystem& m, MenuCall& call) { OpenRemoteMenu(m, call, *c); }),
        only("REMOTE//GA",
             [hooks](MenuSystem& m, MenuCall&) {
                 if (hooks.OpenGameMenu) {
                     hooks.OpenGameMenu(m);
                 } else {
                     m.NotAvailable();
                 }
             }),
        only("REMOTE//RE",
             [c](MenuSystem& m, MenuCall&) {
                 if (ConnectionCheck(m, *c)) c->ReplyToChat();
             }),
        only("REMOTE//CH", [c](MenuSystem& m, MenuCall&) { OpenChatMenu(m, *c); }),
        only("REMOTE//PE",
             [c](MenuSystem& m, MenuCall&) {
                 m.Say("List of ", 0);
                 m.SetupMenu(PeopleListItems(*c), "PEOPLELISTS", 0);
             }),
        only("REMOTE//SE",
             [c](MenuSystem& m, MenuCall&) {
                 if (ConnectionCheck(m, *c)) c->QueueServerMessage(kOpPing, "", true);
             }),
        only("REMOTE//DI",
             [c](MenuSystem& m, MenuCall&) {
                 if (!ConfirmDisconnectInGame(m, *c)) return;
                 if (m.State().PreGameLock != 0) {
                     --m.State().MenuDepth;
                 } else {
                     m.CloseListBox();
                 }
                 if (!DisconnectionSteps(m, *c)) return;
                 m.CloseListBox();
                 m.Say("Disconnected", 0);
             }),
        only("REMOTE//CL",
             [c](MenuSystem& m, MenuCall&) {
                 if (!ConfirmDisconnectInGame(m, *c) || !ConnectionCheck(m, *c)) return;
                 c->ReconnectToServer();
             }),
        // The account screens are reached without a login: the login dialog is one of them.
        only("REMOTE//AC",
             [c](MenuSystem& m, MenuCall&) {
                 OverTheMenu(m, *c, [c] { c->RequestAccountInformation(); });
             }),
        only("REMOTE//PA",
             [c](MenuSystem& m, MenuCall&) { OpenAccountScreen(m, *c, kPasswordChange); }),
        only("REMOTE//CR",
             [c](MenuSystem& m, MenuCall&) { OpenAccountScreen(m, *c, kCreateAccount); }),
        only("REMOTE//CO",
             [c](MenuSystem& m, MenuCall& call) {
                 // Connecting is what this item is for: a connection the server closed
                 // (another login of the account) is made again, as a new account.
                 LeaveMenuForAction(m);
                 if (InNetworkGame(*c)) {
                     AnnounceMessage(m.GameState(),
                                     "This action is not allowed while playing a game.", -1);
                     return;
                 }
                 if (!DisconnectionSteps(m, *c)) return;
                 // The account file stays until the server has made the new account: a
                 // refused one leaves the player the account he had.
                 if (c->ConnectWithNewAccount() == 0) return;
                 // The login's answer is heard as after any login: the multi-player menu,
                 // or the refusal and the main menu.
                 if (!m.IsOpen()) m.State().MenuDepth = 1;
                 call.passTo = "MENU//MU";
             }),
        MenuRoute{"PEOPLELISTS//AA", "PEOPLELISTS//ZZ",
                  [c](MenuSystem& m, MenuCall& call) { PeopleList(m, call, *c); }},
        only("CHAT//HI",
             [c, hooks](MenuSystem& m, MenuCall&) {
                 if (!ConnectionCheck(m, *c)) return;
                 if (hooks.ShowChatHistory) {
                     hooks.ShowChatHistory();
                 } else {
                     m.NotAvailable();
                 }
             }),
        MenuRoute{"CHAT//AA", "CHAT//ZZ",
                  [c](MenuSystem& m, MenuCall& call) { ChatItem(m, call, *c); }},
    };
}

} // namespace vellumar
