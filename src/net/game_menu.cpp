/*
 * Builds the game menu of a network game and carries out what the player picks from it.
 * OpenGameMenu shows the list that GameMenuItems makes from the current state, and GameMenuRoutes
 * ties an id to the handler of each item. The last two letters of an id match the first two
 * letters of the item's text, so wording and ids have to change together. The handlers keep no
 * state of their own: they read and set the Game, the NetworkGame and its client. Server lists are
 * requested, waited for and only then read from client.lists.
 */
#include "net/game_menu.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>

#include "audio/announce.h"
#include "audio/cues.h"
#include "combat/game_result.h"
#include "gamestate/game_files.h"
#include "net/net_text.h"
#include "net/network_menus.h"
#include "net/server_operations.h"
#include "world/game.h"
#include "world/services.h"

namespace vellumar {

using menus::MenuCall;
using menus::MenuRoute;
using menus::MenuSystem;

namespace {

// How long a handler waits for a list from the server. When it runs out the handler says so and
// does not use the list.
constexpr double kListTimeout = 5.0;
constexpr int16_t kMsgBoxYesNoCancel = 3;
constexpr uint8_t kAllGames = 3;
constexpr int kGameNumberRange = 32767;
constexpr char kEndYourGame[] = "You must end the game you are in before joining  anew one.";

// Host of a running network game, with the connection up.
bool HostsRunningGame(const NetworkGame& network) {
    return network.Client().session.Online && network.IsHost();
}

// True tells the caller to stop, so that a new game, an abandon or a second request cannot cross a
// join request still unanswered. When nothing is pending it also resets JoinRequestTime, so a call
// that returns false still changes the network game.
bool RefuseWhileJoinPending(MenuSystem& menus, NetworkGame& network) {
    if (network.JoinPending()) {
        menus.GameState().services.MsgBox2(kStillWaitingText, kMsgBoxOk, "Waiting", -1);
        return true;
    }
    network.JoinRequestTime = 0;
    return false;
}

// Gives 1 to 32767 for a Rnd from 0 up to but not including 1, which just fits int16_t. For
// example 0.5 gives floor(16383.5) + 1 = 16384, and 0 gives 1.
int16_t NewGameNumber(Game& game) {
    return static_cast<int16_t>(1 + std::floor(kGameNumberRange * game.Rnd()));
}

void Announce(Game& game, std::string_view text) {
    AnnounceMessage(game, text, -1);
}

// Starts the game once no named player from 2 upwards is missing, and only for local player 1.
// Each call deals with one missing player at most and then returns, so the host picks the item
// again after each answer. With players 2 and 4 missing and both retired, the first call asks
// about 2, the second about 4, and the third starts the game.
void BeginGame(MenuSystem& menus, NetworkGame& network) {
    if (!ConnectionCheck(menus, network.Client())) return;
    Game& game = menus.GameState();
    if (game.LocalPlayer != 1) return;
    for (int16_t p = 2; p <= game.PlayerCount && p <= kMaxPlayers; ++p) {
        PlayerRecord& player = game.Players[p];
        // An empty handle marks a slot with nobody to wait for, and connection state 1 marks a
        // player who is already here.
        if (player.GamerHandle.empty() || game.Combat.PlayerConnectionState[p] == 1) continue;
        const int16_t answer =
            game.services.MsgBox2("Would you like to retire " + player.DisplayName + "?",
                                  kMsgBoxYesNoCancel, "Drop Player from Game", -1);
        if (answer == kAnswerNo)
            menus.Say("Please wait for this player to log in and join the game before beginning",
                      0);
        if (answer == kAnswerYes) {
            // The emptied handle is what lets the next call pass over this slot. PlayerCount stays
            // as it was, so a retired player still counts in the check for a lone player below.
            player.GamerHandle.clear();
            player.DisplayName.clear();
        }
        // Left on every answer, Cancel included, which changes nothing and says nothing.
        return;
    }
    if (game.PlayerCount < 2) {
        Announce(game, "You can not begin a game if you are the only player");
        return;
    }
    network.AnnounceGameStart();
    network.Client().SendGameMessage(kOpSendToGame, kSSBegin, game.UnitsOnMap.NetworkGameName, "",
                                     "");
}

void ChangeStatus(MenuSystem& menus, NetworkGame& network) {
    if (!ConnectionCheck(menus, network.Client())) return;
    Game& game = menus.GameState();
    // A picklist specification is a title followed by the choices, with "|" before each choice.
    std::string spec = "p:New Game Status:";
    for (const char* name : kGameStatusNames)
        spec += std::string("|") + name;
    const std::string answer = game.services.picklist(spec, -1, "null");
    // The answer starts with the 1-based position of the choice, while the server takes the
    // 0-based status. "Waiting for Players" is third in the list, so position 3 is sent as 2. An
    // answer without a leading number reads as 0 and leaves the status alone.
    const int position = std::atoi(answer.c_str());
    if (position < 1 || position > 4) return;
    network.Client().UpdateGameRecord(game.UnitsOnMap.NetworkGameName, "STATUS", "",
                                      static_cast<uint32_t>(position - 1));
}

void AbandonGame(MenuSystem& menus, NetworkGame& network) {
    if (!ConnectionCheck(menus, network.Client())) return;
    if (RefuseWhileJoinPending(menus, network)) return;
    Game& game = menus.GameState();
    // Cleared before the game is ended; the session is published last, when the game has already
    // been left.
    game.Combat.GameKeysActive = 0;
    EndGameToMenu(game);
    network.PublishSession();
}

void StartNewGame(MenuSystem& menus, NetworkGame& network) {
    if (!ConnectionCheck(menus, network.Client())) return;
    if (RefuseWhileJoinPending(menus, network)) return;
    Game& game = menus.GameState();
    // Checked before anything is set, so a refusal leaves the running game and its network name as
    // they were.
    if (game.Combat.GameInProgress != 0) {
        Announce(game, kEndYourGame);
        return;
    }
    // The name is passed on unchanged with a fresh number. This and the switch to remote play come
    // before the menus open, because the game is created from there, after this handler has handed
    // over control.
    network.SetGameName(game.UnitsOnMap.NetworkGameName, NewGameNumber(game));
    network.SetRemote(true, false);
    game.GameWide.InitialPlacement = 0;
    game.GameWide.PlacementPhase = 0;
    game.services.MsgBox2("You will now be asked to create your game from the menus", kMsgBoxOk,
                          "MultiPlayer Game", -1);
    // The depth is set by hand because the jump below enters the single-player menus directly
    // instead of by way of their parent menus.
    menus.State().MenuDepth = 2;
    menus.MenuRoutine("SINGLEUSER//NE", 0);
}

// Tells the host, for each former player, whether he is already back, elsewhere, invited
// or not on line.
void InviteFormerPlayers(NetworkGame& network) {
    Game& game = network.GameState();
    NetworkClient& client = network.Client();
    const NetworkSession& session = client.session;
    // Works on the user list as it stands, so the caller has to fetch all users first. The host's
    // own slot is skipped by its account name, not by its number.
    for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p) {
        const PlayerRecord& player = game.Players[p];
        if (player.GamerHandle.empty() || player.GamerHandle == session.AccountName) continue;
        const UserRecord* found = nullptr;
        for (const UserRecord& user : client.lists.Users) {
            if (user.AccountName == player.GamerHandle) {
                found = &user;
                break;
            }
        }
        if (found == nullptr) {
            // Slot 1 is passed over in silence when its account is not on line.
            if (p > 1) Announce(game, player.DisplayName + " is not yet online");
        } else if (found->Game == session.NetworkGameName) {
            Announce(game,
                     player.DisplayName + " appears to already be playing the game you host.");
        } else if (!found->Game.empty()) {
            Announce(game,
                     player.DisplayName + " appears to be playing someone else's hosted game");
        } else {
            Announce(game, player.DisplayName + " has been asked to rejoin your game.");
            client.SendGameMessage(kOpSendToGamer, kSSChat, player.GamerHandle, session.HostHandle,
                                   session.HostHandle +
                                       " invites you to rejoin the game. From the Games menu, "
                                       "Select the 'Request to Join a Game' selection");
        }
    }
}

// Loads a saved turn file and hosts it again. The order matters: the file is chosen and loaded
// first, hosting begins only after a successful load, and former players are invited last, once
// the user list has arrived. The early exits before the load leave the game unhosted.
void LoadPreviousGame(MenuSystem& menus, NetworkGame& network, const GameMenuHooks& hooks) {
    Game& game = menus.GameState();
    Services& services = game.services;
    if (network.RemoteGame() || game.Combat.GameInProgress != 0) {
        services.MsgBox2("You can not start another game until you exit the current game.",
                         kMsgBoxOk, "Game In Progress", -1);
        return;
    }
    NetworkClient& client = network.Client();
    if (!ConnectionCheck(menus, client)) return;
    const int16_t number = NewGameNumber(game);
    const std::filesystem::path folder =
        hooks.MultiPlayerFolder ? hooks.MultiPlayerFolder() : std::filesystem::path();
    std::error_code ignored;
    // The error code keeps a failure from throwing. A folder that could not be made then has no
    // turn files, and the player gets the message below.
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    game.GameWide.MapFileMode = 0;
    if (TurnFileNames(folder).empty()) {
        // An empty chooser would say its title and nothing more. No chooser opens, so the
        // game menu stays where it is, and Left goes back to the multi-player menu.
        menus.Say(kNoTurnFilesText, 0);
        return;
    }
    std::string path = hooks.ChooseFile
                           ? hooks.ChooseFile(folder, "*.sfm", "Select Game File to Load")
                           : std::string();
    // A path that ends in '/' names a folder, not a file, and counts as Cancel. The menu depth
    // goes back one level, as it does after a failed load.
    if (path.empty() || path.back() == '/') {
        --menus.State().MenuDepth;
        return;
    }
    // Set before the load, so that LoadTurnFile already runs with the game marked as remote. A
    // failed load has to take the mark back, and the session is then published again.
    game.Announcements.RemoteGame = -1;
    if (LoadTurnFile(game, path) != 0) {
        --menus.State().MenuDepth;
        game.Announcements.RemoteGame = 0;
        network.PublishSession();
        return;
    }
    network.MoveDelayOption =
        services.MsgBox2("Would you like 10 to 15 second delays after moves to give the opponent "
                         "retalliation time?",
                         kMsgBoxYesNo, "Move Delay", -1) == kAnswerYes
            ? 1
            : 0;
    // The same choice is kept in two forms: 1 or 0 in the network game, -1 or 0 in the combat
    // state.
    game.Combat.RetaliationDelays = network.MoveDelayOption != 0 ? -1 : 0;
    // Assigned after the load, so that the number drawn above stands whatever the load left there.
    game.Combat.NetworkGameNumber = number;
    // The game's own description, saved with it; the session's is only that of the last
    // game this program hosted, if any (a file older than the saved description has none).
    const std::string& saved = game.GameWide.GameTitle;
    network.BeginHosting(saved.empty() ? client.session.GameDescription : saved,
                         kGameWaitingForPlayer);
    menus.CloseListBox();
    // Asks for all users, not just those in this game, because InviteFormerPlayers must tell a
    // player who is elsewhere from one who is not on line.
    client.QueueServerMessage(kOpAskUserRecords, EncodeUserListRequest({kAllUsers, ""}), true);
    if (!client.WaitForServerReply(kListTimeout, kOpAskUserRecords)) {
        // The game stays loaded and hosted, so that the host can begin or abandon it.
        client.SayOperationTimedOut();
        // Both ways out after hosting has begun make this same call; a timeout only skips the
        // invitations and the report of the loaded game.
        network.SetRemote(true, true);
        return;
    }
    InviteFormerPlayers(network);
    ReportGameLoaded(game);
    menus.CloseListBox();
    network.SetRemote(true, true);
}

// The copy is made where the game ends, so that it holds the game as it was left.
void RequestSinglePlayerCopy(MenuSystem& menus, NetworkGame& network) {
    if (!network.InNetworkGame()) return;
    // Only a mark is set here; -1 stands for yes, as in the other flags of this state.
    network.GameState().Combat.SinglePlayerCopyPending = -1;
    menus.CloseListBox();
    menus.Say(kSinglePlayerCopyPendingText, 0);
}

// Asks a host to let the player in. It refreshes the player's own user record, refuses if a game
// is in progress, fetches the games, lets the player choose and sends the request. The host's
// answer is not awaited here; until it comes, RefuseWhileJoinPending blocks another request.
void RequestToJoin(MenuSystem& menus, NetworkGame& network) {
    NetworkClient& client = network.Client();
    if (!ConnectionCheck(menus, client)) return;
    if (RefuseWhileJoinPending(menus, network)) return;
    Game& game = menus.GameState();
    if (!client.RequestUserRecords(client.session.AccountName)) {
        Announce(game, "Time out error");
        return;
    }
    if (game.Combat.GameInProgress != 0) {
        // The request above was for this account alone, so the first record is the player's own.
        // It only decides which refusal is announced.
        const bool inGame = !client.lists.Users.empty() && !client.lists.Users.front().Game.empty();
        Announce(game, inGame ? "Already started or playing a game" : kEndYourGame);
        return;
    }
    game.GameWide.PlacementPhase = 0;
    game.GameWide.InitialPlacement = 0;
    client.QueueServerMessage(kOpAskGames, PackUnsigned(kAllGames, 1), true);
    if (!client.WaitForServerReply(kListTimeout, kOpAskGames)) {
        client.SayOperationTimedOut();
        return;
    }
    // The lines shown and the record each stands for (a copy: the list may be replaced by
    // a reply that arrives while the player chooses).
    std::vector<GameRecord> shown;
    std::string spec = "P:Select the game Host";
    const std::vector<GameRecord>& games = client.lists.Games;
    for (std::size_t i = 0; i < games.size(); ++i) {
        // Only games that wait for players are offered; closed ones and those in progress are left
        // out.
        if (games[i].Status != kGameWaitingForPlayers && games[i].Status != kGameWaitingForPlayer)
            continue;
        // The number shown is the place in the server's list, not in the picklist. If the first of
        // three games is in progress, the lines read 2 and 3, and picking the upper one answers 1,
        // which is shown[0], the second game.
        spec += "|" + GameListLine(games[i], static_cast<int>(i) + 1);
        shown.push_back(games[i]);
    }
    if (shown.empty()) {
        menus.Say("No games to list", 0);
        return;
    }
    const std::string answer = game.services.picklist(spec, -1, "null");
    const int chosen = std::atoi(answer.c_str());
    // Covers an answer that is no number, which atoi reads as 0, and keeps the index below inside
    // the vector.
    if (chosen < 1 || chosen > static_cast<int>(shown.size())) {
        PlayErrorSound(game);
        return;
    }
    const GameRecord& record = shown[static_cast<std::size_t>(chosen) - 1];
    network.SendJoinRequest(record.Name, record.HostHandle);
    menus.Say("Please wait while your request is being answered.", 0);
}

} // namespace

std::string GameListLine(const GameRecord& game, int number) {
    // A status beyond the four known names shows as blank instead of reading past the table.
    const char* status = game.Status < 4 ? kGameStatusNames[game.Status] : "";
    return ListSafe(std::to_string(number) + " " + game.Text1 + " " + game.HostHandle + " " +
                    game.Text2 + " " + status);
}

std::vector<std::string> TurnFileNames(const std::filesystem::path& folder) {
    constexpr std::string_view kExtension = ".sfm";
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that is missing or cannot be opened gives an empty list and no
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The ending is compared from the back, with the file's letters made small, so "Game1.SFM"
        // matches. The size test keeps the comparison inside the name and leaves out a file called
        // just ".sfm".
        if (entry.is_regular_file(error) && name.size() > kExtension.size() &&
            std::equal(kExtension.rbegin(), kExtension.rend(), name.rbegin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            }))
            names.push_back(name);
    }
    // Directory iteration promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> GameMenuItems(const NetworkGame& network) {
    std::vector<std::string> items;
    if (HostsRunningGame(network)) {
        // While the move lock is on, the host can begin or abandon the game; afterwards only the
        // status item remains of the three.
        const bool locked = network.GameState().Movement.MoveLock != 0;
        if (locked) items.push_back("Begin the game");
        items.push_back("Change the Status Description of the Game");
        if (locked) items.push_back("Abandon this recently loaded game ");
    } else {
        items = {"Start a new game", "Load a previous game", "Request to join or rejoin a game"};
    }
    if (network.InNetworkGame()) items.emplace_back(kSinglePlayerCopyItem);
    return items;
}

void OpenGameMenu(MenuSystem& menus, NetworkGame& network) {
    menus.Say("Game Menu", 0);
    // Published before the connection test and before the items are built, since both read the
    // network state.
    network.PublishSession();
    if (!network.Client().Connected()) {
        menus.Say("No connection with the server", 0);
        // Under the lock before a game the menu only steps back one level; otherwise the list is
        // closed.
        if (menus.State().PreGameLock != 0) {
            --menus.State().MenuDepth;
        } else {
            menus.CloseListBox();
        }
        return;
    }
    menus.SetupMenu(GameMenuItems(network), "GAME", 0);
}

std::vector<MenuRoute> GameMenuRoutes(NetworkGame& network, GameMenuHooks hooks) {
    // The handlers keep this pointer, while the file hooks are copied into the one handler that
    // uses them, so the caller's hooks need not live on.
    NetworkGame* n = &network;
    auto route = [](const char* id, std::function<void(MenuSystem&, MenuCall&)> handler) {
        return MenuRoute{id, id, std::move(handler)};
    };
    return {
        route("GAME//BE", [n](MenuSystem& m, MenuCall&) { BeginGame(m, *n); }),
        route("GAME//CH", [n](MenuSystem& m, MenuCall&) { ChangeStatus(m, *n); }),
        route("GAME//AB", [n](MenuSystem& m, MenuCall&) { AbandonGame(m, *n); }),
        route("GAME//ST", [n](MenuSystem& m, MenuCall&) { StartNewGame(m, *n); }),
        route("GAME//LO", [n, hooks](MenuSystem& m, MenuCall&) { LoadPreviousGame(m, *n, hooks); }),
        route("GAME//RE", [n](MenuSystem& m, MenuCall&) { RequestToJoin(m, *n); }),
        route("GAME//MA", [n](MenuSystem& m, MenuCall&) { RequestSinglePlayerCopy(m, *n); }),
    };
}

} // namespace vellumar
