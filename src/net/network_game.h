// A network game on this program: the game operations the server forwards carried out on
// the game (pauses, finished turns, the end of a period, batches of items), the host's
// answer to a join request, the whole game sent to a joiner and read by him, the start of
// the game and the hand-over of hosting. Everything here runs on the game's thread; the
// sockets are the NetworkClient's.
//
// Who may send what: the host is the account the game is named after. Messages that only
// the host sends (the whole game, the start, the end, time is up, a period's batch) are
// carried out only when they come from the host, and the whole game only while this
// program's join request to that game is pending.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gamestate/packed_string.h"
#include "net/game_items.h"
#include "net/network_client.h"
#include "world/hook_list.h"

namespace vellumar {

struct Game;

inline constexpr int kGameFormatVersion = 46;
inline constexpr double kJoinRequestSeconds = 30.0; // a join request is pending this long
inline constexpr char kJoinLapsedText[] = "Your request to join has lapsed.  You may ask again.";

// What the network game needs of the program; each may be empty.
struct NetworkGameHooks {
    std::function<void()> CloseListBox;
    // The fast timer ends the period at its next tick.
    std::function<void()> RequestEndTurn;
    // The game ends and the menus come back.
    std::function<void()> EndGameToMenu;
    // A network game has begun on this program (hosted or joined).
    std::function<void()> NetworkGameStarted;
    // Where the local copies of network games are kept.
    std::filesystem::path MultiPlayerFolder;
};

inline HookList ListHooks(const NetworkGameHooks& hooks) {
    const auto& [CloseListBox, RequestEndTurn, EndGameToMenu, NetworkGameStarted,
                 MultiPlayerFolder] = hooks;
    return HookList("NetworkGameHooks")
        .Required("CloseListBox", CloseListBox)
        .Required("RequestEndTurn", RequestEndTurn)
        .Optional("EndGameToMenu", EndGameToMenu, "the game's own end-of-game return to the menus")
        .Required("NetworkGameStarted", NetworkGameStarted);
}

class NetworkGame {
  public:
    // Takes the client's game hooks (game operations, a user left, leaving the game).
    NetworkGame(NetworkClient& client, Game& game, NetworkGameHooks hooks = {});
    ~NetworkGame();
    NetworkGame(const NetworkGame&) = delete;
    NetworkGame& operator=(const NetworkGame&) = delete;

    NetworkClient& Client() { return client_; }
    const NetworkClient& Client() const { return client_; }
    Game& GameState() { return game_; }
    const Game& GameState() const { return game_; }
    NetworkGameHooks& Hooks() { return hooks_; }

    BatchState Batch;
    int16_t MoveDelayOption = 0;
    bool SideNamesFixed = false;
    bool GamePaused = false;
    std::string PausedBy;
    std::string JoinGameName;   // the game of the pending join request
    double JoinRequestTime = 0; // monotonic seconds; 0 when no request was sent

    // --- the state of the game on this program
    bool RemoteGame() const;
    bool InNetworkGame() const; // remote and in progress
    bool IsHost() const;        // the host of a network game in progress
    bool JoinPending() const;
    // The number of sides the game offers: at least PlayerCount.
    int16_t SlotCount() const;
    int16_t FindPlayerByHandle(std::string_view account) const;
    void SetPlayerStatus(int16_t player, int16_t status);
    // The server says that user has left (or the connection ended under our own account):
    // that player is gone.
    void UserLeft(std::string_view account);
    // The connection ends: a player of a network game in progress is gone from it and keeps
    // what he has (LeaveRemoteGame); the host keeps his turn file, any other player his
    // local copy (SaveRemoteGameState).
    void LeaveRemoteGame();
    void SaveRemoteGameState();
    // At a new period (the first step of the end of the one before): asks the server for the
    // game's users and marks each player connected (1) or not (0) by his account; a player
    // in another state stays so. A late reply changes nothing and says that the request
    // timed out.
    void RefreshConnectionMarks();
    // Names the game (the host's account) and its number on both the game and the client.
    // The name is taken by value: callers pass the game's own name back in.
    void SetGameName(std::string name, int16_t number);
    void SetRemote(bool remote, bool inProgress);
    // Copies the game's network values into the client's session (the menus read it) and
    // the players' places in the game into the batch state; a network game in progress
    // tells the program (NetworkGameStarted).
    void PublishSession();

    // --- received game operations (the client's OnGameOperation)
    void OnGameOperation(const IncomingGameMessage& message);
    // The fast timer: hands a kept join request to HandleJoinRequest, and tells this
    // program's player when his own request lapsed unanswered (LapseJoinRequest).
    void TakeDeferredJoin();
    void LapseJoinRequest();

    // --- the host
    void HandleJoinRequest(const std::string& account, const std::string& handle);
    void AnnounceGameStart();
    void TransferHosting();
    void SendEndOfTurn();
    // Starts hosting the game: creates it on the server under the own account. The
    // description is taken by value: reloading a game passes the session's own one back in.
    void BeginHosting(std::string description, uint8_t status);

    // --- every player
    // While this program takes part in a network game and the connection is down: connects
    // again (with the login) and tells the server where it was; a player whose moves are
    // done tells the game so again. The program's one-second tick calls it every reconnect
    // interval.
    void ReconnectToGame();
    // After any login with the account while the game is played: the player takes his
    // place in the game on the server again (a host offers it with `description`).
    void BackOnServer(std::string_view description);
    void SendTurnChanges();
    void SendJoinRequest(std::string_view gameName, std::string_view hostHandle);

    // The whole game as SSFormat1 carries it, and its reading. ReadGameFormat checks the
    // version before anything changes and reads every section into a stage first, so a
    // damaged message leaves the game as it was. 0 read; 1 damaged; 2 too new (said).
    PackedString EncodeGameFormat() const;
    int16_t ReadGameFormat(std::string_view data);

  private:
    // This player's local copy of the game, in the multi-player folder.
    std::filesystem::path LocalCopy() const;
    void SaveLocalCopy();
    bool FromHost(const IncomingGameMessage& message) const;
    void ForeignGameMessage(const IncomingGameMessage& message);
    void HostLeft();
    void FinishedTurn(const IncomingGameMessage& message);
    void ChangesCalled(const IncomingGameMessage& message);
    void TimeIsUp();
    void GameResult(const IncomingGameMessage& message);
    void ApplyBatch(const IncomingGameMessage& message);
    void Format1(const IncomingGameMessage& message);
    void Format2(const IncomingGameMessage& message);
    void TakeUpHomeCity(int16_t side, int16_t city);
    void TransferControl(const IncomingGameMessage& message);
    void EndGame();
    void AfterBatch();
    // Whether this player answered the host's call for a period whose opening has not
    // reached him yet.
    bool AwaitingPeriodOpening() const;
    // Whether this player's moves of the period are done.
    bool LocalMovesDone() const;
    void ReceivedAllRead();
    // The host: the opening of the period sent again, to the whole game or to one player
    // (once a period), for players who may have missed it while the server was away.
    void SendPeriodOpeningToGame();
    void SendPeriodOpeningTo(int16_t player);
    void SendPeriodOpeningAgain(uint8_t op, std::string_view target);
    int16_t ChooseSide(const std::string& account, const std::string& handle, bool& freeSide,
                       bool& handedOver);
    void SendToGame(uint8_t gameOp, std::string_view data);
    void ChatToGame(std::string_view text);

    NetworkClient& client_;
    Game& game_;
    NetworkGameHooks hooks_;
    bool reconnecting_ = false; // connecting waits and pumps events: no second attempt meanwhile
    int gameStarts_ = 0;        // the starts and restarts heard, to tell one that came meanwhile
    // The changes sent for the host's last call, and the period it called them for.
    PackedString answer_;
    int16_t answeredPeriod_ = -1;
    // The period this program last opened with the game: on the host the one its
    // end-of-period batch went out for, on any other player the one the host's batch began.
    int16_t openedPeriod_ = -1;
    // A player: the host called again for a period he has opened; the host's batch that
    // follows that call (the opening sent again) is not applied.
    bool skipOpeningAgain_ = false;
    // A player: the host's opening of a period was read, and the end of the period before
    // has not begun here yet (RefreshConnectionMarks comes first in it).
    bool openingRead_ = false;
    // A player back on the server with his moves done and data unread: the period whose
    // finish he owes the host once that data is read.
    std::optional<int16_t> finishOwedFor_;
    // The host: by player, the period whose opening was last sent to him alone.
    std::array<int16_t, kPlayerSlots> openingSentTo_{};
};

} // namespace vellumar
