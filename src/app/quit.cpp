#include "app/quit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string>

#include "audio/cues.h"
#include "combat/game_result.h"
#include "gamestate/game_files.h"
#include "net/game_items.h"
#include "net/payloads.h"
#include "net/server_operations.h"
#include "reports/cell_report.h"
#include "world/game.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr std::string_view kHandOverChoice = "|Let the computer take over my game";
constexpr std::string_view kAbandonChoice = "|Abandon this not yet started game";
constexpr std::string_view kUseMultiPlayerMenus =
    "Use the MultiPlayer menus to end this game. Select 'Abandon this game' selection";
constexpr std::string_view kHandOverQuestion =
    "Are you sure you wish to give up your game to the computer?";
constexpr std::string_view kQuitHeading = "Quit Game";
constexpr std::string_view kSurrenderHeading = "Surrender";
constexpr std::string_view kSurrenderLocal =
    "Are you sure you would like to surrender and have the game deleted?";
constexpr std::string_view kSurrenderNetwork =
    "Are you sure you would like to surrender? You will not be able to continue this game at a "
    "later time.";
constexpr std::string_view kTransferHostingQuestion =
    "Would you like to transfer hosting on to another player so that they can continue?";
constexpr std::string_view kScheduledNotice = " is scheduled to quit at the end of this turn.";
constexpr std::string_view kQuittingNowNotice =
    " is quitting immediately from this game. A forced timeout and game save has been initiated.";
constexpr std::string_view kSurrenderingMessage = " is surrendering!";
constexpr std::string_view kCongratulations = "Congratulations! ";
constexpr std::string_view kSurrenderingNotice = " is surrendering. ";
constexpr std::string_view kToComputerNotice = " is assigning all of its units to the computer.";
constexpr std::string_view kServerName = "Server";
constexpr std::string_view kNullDefault = "null";
constexpr int16_t kHighPriority = -1;
constexpr int kUsersBesidesTheHost = 2; // more users than this: someone can take over hosting

bool NetworkGame(const Game& game) {
    return game.Announcements.RemoteGame != 0;
}
bool NotStarted(const Game& game) {
    return NetworkGame(game) && game.Movement.MoveLock != 0;
}
bool IsHost(const Game& game) {
    return NetworkGame(game) && game.LocalPlayer == 1;
}

bool Confirmed(Game& game, std::string_view question, std::string_view heading) {
    return game.services.MsgBox2(question, kMsgBoxYesNo, heading, kHighPriority) == kAnswerYes;
}

void SendToGame(Game& game, uint8_t gameOperation, std::string_view from, std::string_view data) {
    game.services.SendGameMessage(kOpSendToGame, gameOperation, game.UnitsOnMap.NetworkGameName,
                                  from, data);
}
// A notice the players hear as a chat line from the server.
void ServerNotice(Game& game, std::string_view text) {
    SendToGame(game, kSSChat, kServerName, text);
}
void SendItem(Game& game, const PlainItem& item) {
    SendToGame(game, kSSGameMessaging, "", EncodePlainItem(item));
}

std::string OwnHandle(const Game& game, const QuitHost& host) {
    return host.OwnHandle ? host.OwnHandle() : game.Players[game.LocalPlayer].DisplayName;
}
const std::string& LocalDisplayName(const Game& game) {
    return game.Players[game.LocalPlayer].DisplayName;
}

// One answer being carried out: the game, the connection, and how many users the server
// counted in the game (0 when it did not answer).
struct Quitting {
    Game& game;
    const QuitHost& host;
    int gameUsers = 0;
};

// Asks the server who plays the game, so that a surrendering host knows whether anyone is
// left to take the game over. No answer is said, and the question is asked all the same.
int CountGameUsers(Game& game, const QuitHost& host) {
    const UserListRequest request{kUsersOfGame, game.UnitsOnMap.NetworkGameName};
    game.services.QueueServerMessage(kOpAskUserRecords, EncodeUserListRequest(request), true);
    if (host.WaitForServerReply && host.WaitForServerReply(kOpAskUserRecords))
        return host.UserRecordCount ? host.UserRecordCount() : 0;
    if (host.SayOperationTimedOut) host.SayOperationTimedOut();
    return 0;
}

// Refuses the leaving answers while a network game has not started.
bool RefusedBeforeStart(Game& game) {
    if (!NotStarted(game)) return false;
    game.services.Say(kUseMultiPlayerMenus, 0);
    return true;
}

// A single player who surrenders was told his game goes: its saved game goes with it, so
// that it cannot be loaded and played on.
void DeleteSavedGame(const Game& game) {
    const std::filesystem::path saved = SavedGamePath(game, game.Period.Folders.SinglePlayerFolder);
    if (saved.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(saved, ignored);
}

// The surrendering host's own turn file goes. Another player keeps every file: none of his
// is known to be this game's alone, and the game's name comes from the host.
void DeleteOwnTurnFile(const Game& game, bool wasHost) {
    if (!wasHost) return;
    const std::filesystem::path turnFile = TurnFilePath(game, game.Period.Folders.Files);
    if (turnFile.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(turnFile, ignored);
}

void HandOverToComputer(Quitting& q) {
    Game& game = q.game;
    if (!NetworkGame(game) || game.LocalPlayer == 1) return;
    if (!Confirmed(game, kHandOverQuestion, kQuitHeading)) return;
    TransferPlayerToComputer(game, game.LocalPlayer);
    EndGameToMenu(game);
}

void Abandon(Quitting& q) {
    EndGameToMenu(q.game);
}

// Back in the game: the player hears where on the map he is, as a list left over the map
// says it.
void Stay(Quitting& q) {
    SayCursorPlace(q.game);
}

void NormalQuit(Quitting& q) {
    Game& game = q.game;
    if (RefusedBeforeStart(game)) return;
    game.Combat.QuitAtPeriodEnd = -1;
    if (NetworkGame(game)) {
        ServerNotice(game, LocalDisplayName(game) + std::string(kScheduledNotice));
        SendItem(game, {kQuitAtTurnEndItem, {}, {}});
    }
    game.services.Say(kQuitScheduledText, 0);
}

// In a game that is not a network game the next tick of the turn clock ends the period
// with its forced moves, and that end ends the game.
void EmergencyQuit(Quitting& q) {
    Game& game = q.game;
    if (RefusedBeforeStart(game)) return;
    game.Combat.QuitAtPeriodEnd = -1;
    game.Period.TurnSecondsElapsed = kForcedTimeOutSeconds;
    if (!NetworkGame(game)) return;
    const std::string notice = OwnHandle(game, q.host) + std::string(kQuittingNowNotice);
    if (game.LocalPlayer == 1) {
        ServerNotice(game, notice);
        SaveTurnFile(game, game.Period.Folders.Files);
        return EndGameToMenu(game);
    }
    if (game.Combat.GameInProgress == 0) return;
    if (game.Period.HandOvers.SaveLocalNetworkGame)
        game.Period.HandOvers.SaveLocalNetworkGame(game);
    ServerNotice(game, notice);
    SendItem(game, {kPlayerQuitItem, {}, {}});
    game.Combat.NetworkGameNumber = 0;
    EndGameToMenu(game);
}

// A host with someone left to play may hand the game over before he goes.
void OfferHosting(Quitting& q) {
    Game& game = q.game;
    if (game.LocalPlayer != 1 || q.gameUsers <= kUsersBesidesTheHost) return;
    if (Confirmed(game, kTransferHostingQuestion, kSurrenderHeading) && q.host.TransferHosting)
        q.host.TransferHosting();
    ServerNotice(game, std::string(kCongratulations) + OwnHandle(game, q.host) +
                           std::string(kSurrenderingNotice));
    PlayLostGameSound(game);
}

void Surrender(Quitting& q) {
    Game& game = q.game;
    if (RefusedBeforeStart(game)) return;
    if (!NetworkGame(game)) {
        if (!Confirmed(game, kSurrenderLocal, kSurrenderHeading)) return;
        DeleteSavedGame(game);
        PlayLostGameSound(game);
        return EndGameToMenu(game);
    }
    if (!Confirmed(game, kSurrenderNetwork, kSurrenderHeading)) return;
    SendToGame(game, kSSMessage, kServerName,
               LocalDisplayName(game) + std::string(kSurrenderingMessage));
    const bool wasHost = IsHost(game); // handing the game over gives up player 1's place
    OfferHosting(q);
    DeleteOwnTurnFile(game, wasHost);
    EndGameToMenu(game);
}

// The answers by their first two letters, upper-cased.
struct QuitAnswer {
    std::string_view Pair;
    void (*Act)(Quitting&);
};
constexpr std::array<QuitAnswer, 6> kAnswers = {{
    {"LE", HandOverToComputer},
    {"AB", Abandon},
    {"SO", Stay},
    {"NO", NormalQuit},
    {"EM", EmergencyQuit},
    {"SU", Surrender},
}};

std::string AnswerPair(const std::string& answer) {
    std::string pair = answer.substr(0, 2);
    for (char& c : pair)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return pair;
}

} // namespace

bool PlayingAGame(const Game& game) {
    return game.Combat.GameInProgress != 0 && game.MapBuilderActive == 0 &&
           game.MapBuilderMode == 0;
}

std::string QuitQuestion(const Game& game) {
    std::string spec(kQuitQuestion);
    if (NetworkGame(game) && game.LocalPlayer != 1) spec += kHandOverChoice;
    if (NotStarted(game)) spec += kAbandonChoice;
    return spec + std::string(kQuitChoices);
}

void quit(Game& game, const QuitHost& host) {
    if (!PlayingAGame(game)) return;
    Quitting q{game, host};
    if (NetworkGame(game)) q.gameUsers = CountGameUsers(game, host);
    const std::string pair =
        AnswerPair(game.services.picklist(QuitQuestion(game), 0, kNullDefault));
    const auto answer = std::find_if(kAnswers.begin(), kAnswers.end(),
                                     [&pair](const QuitAnswer& a) { return a.Pair == pair; });
    if (answer == kAnswers.end()) return Stay(q); // Cancel, Escape or the desktop's close
    answer->Act(q);
}

void TransferPlayerToComputer(Game& game, int16_t player) {
    if (player < 1 || player > kMaxPlayers) return;
    PlayerRecord& record = game.Players[player];
    record.IsComputer = -1;
    game.GameWide.HasComputerPlayers = -1;
    ServerNotice(game, record.DisplayName + std::string(kToComputerNotice));
    UnitTable& units = game.Units;
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit) {
        if (units.UnitType[unit] == 0 || units.Owner[unit] != player) continue;
        units.Mission[unit] = 0;
        ClearUnitOrders(game, unit);
    }
    // Both are cleared before the record is sent: the others learn that he has gone.
    game.Combat.PlayerConnectionState[player] = 0;
    record.GamerHandle.clear();
    SendItem(game,
             {kPlayerRecordItem,
              {player, record.Points, record.IsComputer, game.Combat.PlayerConnectionState[player]},
              {record.GamerHandle, record.DisplayName, record.PlayerName}});
}

} // namespace vellumar
