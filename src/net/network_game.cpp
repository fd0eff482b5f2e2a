#include "net/network_game.h"

#include <algorithm>
#include <utility>

#include "app/new_game.h"
#include "audio/announce.h"
#include "audio/cues.h"
#include "combat/game_result.h"
#include "combat/production_codes.h"
#include "gamestate/computer_side_section.h"
#include "gamestate/game_files.h"
#include "gamestate/general_game_data.h"
#include "gamestate/load_stage.h"
#include "gamestate/local_side_section.h"
#include "gamestate/map_sections.h"
#include "gamestate/rule_set_section.h"
#include "gamestate/unit_section.h"
#include "net/awaited_players.h"
#include "net/local_copy.h"
#include "net/net_text.h"
#include "net/server_operations.h"
#include "world/game.h"
#include "world/services.h"
#include "world/unit_creation.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

// The host's answer must leave the whole game time to reach the asker within his wait.
constexpr double kJoinAnswerSeconds = kJoinRequestSeconds - 5.0;
constexpr int32_t kFirstBuildPending = 0x10;
constexpr char kServerName[] = "Server";
constexpr char kKindOld[] = "OLD";
constexpr char kKindNew[] = "NEW";
constexpr int16_t kStatusInGame = 1;
constexpr int16_t kStatusGone = 4;

// Game operations only the host sends.
constexpr uint8_t kHostOnly[] = {kSSFormat1,  kSSFormat2, kSSBegin,          kSSGameOver,
                                 kSSTimeIsUp, kSSMove,    kSSTransferControl};

bool IsHostOnly(uint8_t gameOp) {
    return std::find(std::begin(kHostOnly), std::end(kHostOnly), gameOp) != std::end(kHostOnly);
}

// The city a side takes up as a new player does: his home city when it is no one's and he
// holds no city, or when the host's set-up handed it to his side and it builds nothing yet.
// A player let in again has his place in the game already: a home city another player took
// stays that player's. 0: none.
int16_t HomeCityToTakeUp(const Game& game, int16_t side) {
    const UnitTable& units = game.Units;
    const int16_t city = game.Players[side].StartingCity;
    if (!units.IsUnit(city)) return 0;
    if (units.Owner[city] == side && units.Production[city] == kProduceNothing) return city;
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit)
        if (units.UnitType[unit] != 0 && game.TypeOf(unit).CityType != 0 &&
            units.Owner[unit] == side)
            return 0;
    return units.Owner[city] == 0 ? city : 0;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

// The connection's news of the game comes here: nothing else may take these hooks.
NetworkGame::NetworkGame(NetworkClient& client, Game& game, NetworkGameHooks hooks)
    : client_(client), game_(game), hooks_(std::move(hooks)) {
    client_.OnGameOperation = [this](const IncomingGameMessage& message) {
        OnGameOperation(message);
    };
    client_.OnUserLeft = [this](std::string_view account) { UserLeft(account); };
    client_.OnLeaveRemoteGame = [this] { LeaveRemoteGame(); };
    client_.OnLoggedIn = [this](std::string_view description) { BackOnServer(description); };
    client_.OnReceivedAllRead = [this] { ReceivedAllRead(); };
}

NetworkGame::~NetworkGame() {
    client_.OnGameOperation = nullptr;
    client_.OnUserLeft = nullptr;
    client_.OnLeaveRemoteGame = nullptr;
    client_.OnLoggedIn = nullptr;
    client_.OnReceivedAllRead = nullptr;
}

// ---------------------------------------------------------------- state

bool NetworkGame::RemoteGame() const {
    return game_.Announcements.RemoteGame != 0;
}

bool NetworkGame::InNetworkGame() const {
    return RemoteGame() && game_.Combat.GameInProgress != 0;
}

bool NetworkGame::IsHost() const {
    return InNetworkGame() && game_.LocalPlayer == 1;
}

bool NetworkGame::JoinPending() const {
    return JoinRequestTime > 0 &&
           game_.services.MonotonicSeconds() - JoinRequestTime < kJoinRequestSeconds;
}

int16_t NetworkGame::SlotCount() const {
    const int16_t slots = std::max(game_.GameWide.MaxPlayers, game_.PlayerCount);
    return std::min<int16_t>(slots, kMaxPlayers);
}

int16_t NetworkGame::FindPlayerByHandle(std::string_view account) const {
    if (account.empty()) return 0;
    for (int16_t player = 1; player <= SlotCount(); ++player)
        if (game_.Players[player].GamerHandle == account) return player;
    return 0;
}

void NetworkGame::SetPlayerStatus(int16_t player, int16_t status) {
    if (!IsPlayerIndex(player)) return;
    Batch.PlayerStatus[player] = status;
    game_.Combat.PlayerConnectionState[player] = status;
}

void NetworkGame::UserLeft(std::string_view account) {
    const int16_t player = FindPlayerByHandle(account);
    if (player >= 1 && player <= game_.PlayerCount) SetPlayerStatus(player, kStatusGone);
}

void NetworkGame::LeaveRemoteGame() {
    if (!InNetworkGame()) return;
    SetPlayerStatus(game_.LocalPlayer, kStatusGone);
    SaveRemoteGameState();
}

void NetworkGame::SaveRemoteGameState() {
    if (!InNetworkGame()) return;
    if (IsHost()) {
        SaveTurnFile(game_, game_.Period.Folders.Files);
        return;
    }
    SaveLocalCopy();
}

void NetworkGame::RefreshConnectionMarks() {
    // The end of the period has begun here: the opening read before it is being opened.
    openingRead_ = false;
    // Off line there is nobody to ask: the marks stay as they are until the reconnect.
    if (!client_.session.Online) return;
    client_.lists.Users.clear();
    client_.QueueServerMessage(
        kOpAskUserRecords, EncodeUserListRequest({kUsersOfGame, game_.UnitsOnMap.NetworkGameName}),
        true);
    if (!client_.WaitForServerReply(client_.Settings().ReconnectInterval, kOpAskUserRecords)) {
        client_.SayOperationTimedOut();
        return;
    }
    const std::vector<UserRecord>& users = client_.lists.Users;
    for (int16_t player = 1; player <= game_.PlayerCount; ++player) {
        const std::string& account = game_.Players[player].GamerHandle;
        if (game_.Combat.PlayerConnectionState[player] == kStatusInGame) SetPlayerStatus(player, 0);
        const bool listed = std::any_of(users.begin(), users.end(), [&](const UserRecord& user) {
            return user.AccountName == account;
        });
        if (!account.empty() && listed) SetPlayerStatus(player, kStatusInGame);
    }
}

std::filesystem::path NetworkGame::LocalCopy() const {
    return LocalCopyPath(hooks_.MultiPlayerFolder, game_.GameWide.GameName);
}

void NetworkGame::SaveLocalCopy() {
    SaveLocalNetworkGame(game_, LocalCopy());
}

void NetworkGame::SetGameName(std::string name, int16_t number) {
    game_.UnitsOnMap.NetworkGameName = std::move(name);
    game_.Combat.NetworkGameNumber = number;
    PublishSession();
}

void NetworkGame::SetRemote(bool remote, bool inProgress) {
    game_.Announcements.RemoteGame = remote ? -1 : 0;
    game_.Combat.GameInProgress = inProgress ? -1 : 0;
    PublishSession();
}

void NetworkGame::PublishSession() {
    // The game's tables hold who is in the game and, on the host, whose changes came since
    // his call; the batches read and write a copy.
    Batch.PlayerStatus = game_.Combat.PlayerConnectionState;
    for (int16_t player = 0; player < kPlayerSlots; ++player)
        Batch.PlayerFinished[player] = game_.Period.PlayerFinishedMarks[player] != 0;
    Batch.ComputerPlayers = game_.GameWide.HasComputerPlayers != 0;
    NetworkSession& session = client_.session;
    session.RemoteGame = RemoteGame();
    session.GameInProgress = game_.Combat.GameInProgress != 0;
    session.GameNumber = game_.Combat.NetworkGameNumber;
    session.NetworkGameName = game_.UnitsOnMap.NetworkGameName;
    session.LocalPlayer = game_.LocalPlayer;
    game_.Combat.AccountName = session.AccountName;
    if (InNetworkGame() && hooks_.NetworkGameStarted) hooks_.NetworkGameStarted();
}

void NetworkGame::SendToGame(uint8_t gameOp, std::string_view data) {
    client_.SendGameMessage(kOpSendToGame, gameOp, game_.UnitsOnMap.NetworkGameName, "", data);
}

void NetworkGame::ChatToGame(std::string_view text) {
    client_.SendGameMessage(kOpSendToGame, kSSChat, game_.UnitsOnMap.NetworkGameName, kServerName,
                            text);
}

// ---------------------------------------------------------------- received operations

bool NetworkGame::FromHost(const IncomingGameMessage& message) const {
    return !game_.UnitsOnMap.NetworkGameName.empty() &&
           message.Sender == game_.UnitsOnMap.NetworkGameName;
}

void NetworkGame::OnGameOperation(const IncomingGameMessage& message) {
    PublishSession();
    const uint8_t op = message.GameOperation;
    // The whole game and its completion come to a joiner from the game he asked to join.
    const bool joinReply =
        (op == kSSFormat1 || op == kSSFormat2) && JoinPending() && message.Sender == JoinGameName;
    if (!joinReply && op != kSSFormat1 && message.GameNumber != game_.Combat.NetworkGameNumber &&
        game_.Combat.GameInProgress != 0) {
        ForeignGameMessage(message);
        return;
    }
    if (IsHostOnly(op) && !joinReply && !FromHost(message)) return;
    switch (op) {
    case kSSPause:
        if (FindPlayerByHandle(message.Sender) == 0) return;
        GamePaused = !message.Data.empty() && message.Data[0] != 0;
        PausedBy = message.Sender;
        game_.services.Say(GamePaused ? "paused by player" : "Unpaused by player", 0);
        return;
    case kSSFinishedTurn:
        FinishedTurn(message);
        return;
    case kSSGameOver:
        // The host ends the game for everyone when he leaves it; a player still in it
        // hears why his game closes.
        if (game_.LocalPlayer != 1 && game_.Combat.GameInProgress != 0) return HostLeft();
        EndGame();
        return;
    case kSSTimeIsUp:
        TimeIsUp();
        return;
    case kSSMove:
        ChangesCalled(message);
        return;
    case kSSGameMessaging:
        ApplyBatch(message);
        return;
    case kSSFormat1:
        Format1(message);
        return;
    case kSSFormat2:
        Format2(message);
        return;
    case kSSBegin:
        AnnounceGameStart();
        return;
    case kSSTransferControl:
        TransferControl(message);
        return;
    case kSSGameResult:
        GameResult(message);
        return;
    default:
        return;
    }
}

void NetworkGame::ForeignGameMessage(const IncomingGameMessage& message) {
    if (message.GameNumber == 0) return;
    if (game_.LocalPlayer == 1) {
        // The sender plays another game now: his side is free again.
        const int16_t player = FindPlayerByHandle(message.Sender);
        if (player == 0) return;
        SetPlayerStatus(player, 0);
        game_.Players[player].GamerHandle.clear();
        return;
    }
    // Only the host's own word that it left counts; anyone else's game is not ours.
    if (FromHost(message)) HostLeft();
}

// The local copy is kept, so that the player can take up the game again.
void NetworkGame::HostLeft() {
    game_.services.MsgBox2("Your host player is no longer playing this game. Shutting down.",
                           kMsgBoxOk, "Error", 0);
    SaveLocalCopy();
    EndGame();
}

void NetworkGame::FinishedTurn(const IncomingGameMessage& message) {
    const int16_t sender = FindPlayerByHandle(message.Sender);
    if (sender == 0) return;
    game_.Combat.TurnFinishedFlags[sender] = -1;
    // Only the host knows who is still to finish: the others never hear that he has.
    if (game_.LocalPlayer != 1) return;
    // The turn clock's word that a dialog of the host holds the period counts for the
    // minute too: the players hear one "Waiting for" a minute at most.
    const std::string waiting = AwaitedPlayersNotice(game_);
    if (waiting.empty() || !WaitingChatDue(game_)) return;
    ChatToGame(waiting);
    NoteWaitingChat(game_);
}

// The host's call for the changes of a period. A call for a period this player has opened
// already is the host's opening of it sent again for a player who missed it: neither the
// call nor the batch that follows it is for him. The host sends it when he is back on the
// server, and a player's word that his moves of the period are done, said while the host
// was away, went nowhere: a player who is done says so again. Not while the opening he read
// waits to be opened: the moves said done are those of the period before.
void NetworkGame::ChangesCalled(const IncomingGameMessage& message) {
    PackedReader in(message.Data, 1);
    const int16_t turn = in.S2();
    if (in.Failed()) return;
    const int16_t local = game_.LocalPlayer;
    if (local != 1 && turn <= openedPeriod_) {
        skipOpeningAgain_ = true;
        if (turn == openedPeriod_ && !openingRead_ && LocalMovesDone())
            SendToGame(kSSFinishedTurn, "");
        return;
    }
    game_.TurnNumber = turn;
    SendTurnChanges();
}

void NetworkGame::TimeIsUp() {
    game_.Period.TimeUpSelectedUnit = game_.SelectedUnit;
    game_.Period.TimeUpCursor = game_.MapCursor;
    game_.Movement.MoveLock = 0;
    game_.Period.TurnSecondsElapsed = 0;
    game_.Movement.AutoMove = -1;
    game_.Movement.ForcedPeriodEnd = -1;
    game_.Movement.MovementTickRequested = -1;
}

void NetworkGame::GameResult(const IncomingGameMessage& message) {
    if (game_.LocalPlayer == 1 || !FromHost(message)) return;
    const bool won = !message.Data.empty() && message.Data[0] == 1;
    game_.services.PlaySound(
        game_.Rules.General.Sound(won ? SoundRole::GameWonSound : SoundRole::GameLostSound), 0, -1,
        0, 0, 0);
    EndGame();
}

void NetworkGame::EndGame() {
    if (hooks_.EndGameToMenu) {
        hooks_.EndGameToMenu();
    } else {
        EndGameToMenu(game_);
    }
    PublishSession();
}

void NetworkGame::ApplyBatch(const IncomingGameMessage& message) {
    const int16_t player = FindPlayerByHandle(message.Sender);
    // A batch from someone who plays no side here changes nothing.
    if (player == 0 && !FromHost(message)) return;
    if (skipOpeningAgain_ && FromHost(message)) {
        skipOpeningAgain_ = false;
        return;
    }
    const ItemSender sender{player, FromHost(message)};
    game_.Announcements.NoticeQueueMode = 1;
    ApplyGameItems(game_, Batch, message.Data, 1, sender);
    game_.Announcements.NoticeQueueMode = 0;
    // An answer to a call the host has closed: the player may not have had the period's
    // opening, lost while the server was away; he is sent it again.
    if (game_.LocalPlayer == 1 && game_.Period.ChangesCalledFor == 0 && player > 1 &&
        Batch.PlayerFinished[player])
        SendPeriodOpeningTo(player);
    AfterBatch();
}

// What a batch asked of the program beyond the tables.
void NetworkGame::AfterBatch() {
    if (game_.LocalPlayer == 1 && game_.Period.ChangesCalledFor == 0) {
        // Changes that answer no call of the host (a repeated call answered after the first
        // answer came) count for no period.
        Batch.PlayerFinished.fill(false);
        Batch.EndTurnRequested = false;
    }
    for (int16_t player = 1; player < kPlayerSlots; ++player) {
        game_.Combat.PlayerConnectionState[player] = Batch.PlayerStatus[player];
        game_.Period.PlayerFinishedMarks[player] = Batch.PlayerFinished[player] ? -1 : 0;
    }
    game_.GameWide.HasComputerPlayers = Batch.ComputerPlayers ? -1 : 0;
    if (Batch.QuitAtTurnEnd) game_.Combat.QuitAtPeriodEnd = -1;
    if (Batch.TimeIsUp) {
        Batch.TimeIsUp = false;
        game_.GameWide.PlacementPhase = 0;
    }
    if (Batch.SaveLocalCopyRequested) {
        Batch.SaveLocalCopyRequested = false;
        SaveLocalCopy();
    }
    if (Batch.LeftGame) {
        Batch.LeftGame = false;
        game_.Combat.GameKeysActive = 0;
    }
    if (Batch.EndTurnRequested) {
        Batch.EndTurnRequested = false;
        // The host's call is answered: a later answer to it ends no period.
        if (game_.LocalPlayer == 1) game_.Period.ChangesCalledFor = 0;
        if (game_.LocalPlayer != 1) {
            openedPeriod_ = game_.TurnNumber;
            openingRead_ = true;
        }
        if (hooks_.RequestEndTurn) hooks_.RequestEndTurn();
    }
    PublishSession();
}

// ---------------------------------------------------------------- the whole game

PackedString NetworkGame::EncodeGameFormat() const {
    PackedString data = PackInteger(kGameFormatVersion, 1);
    data += PackUnitTypeTable(game_.Rules);
    data += PackGeneralGameData(game_);
    data += PackMapString(game_);
    data += PackMoveString(game_);
    data += PackTerrainTypes(game_);
    return data;
}

int16_t NetworkGame::ReadGameFormat(std::string_view data) {
    PackedReader in(data, 1);
    const int16_t version = in.U1();
    if (in.Failed()) return 1;
    if (version > kGameFormatVersion) {
        game_.services.MsgBox2("Please install a newer version of this game. ", kMsgBoxOk,
                               "Version ot of Date Error", -1);
        return 2;
    }
    LoadStage stage(game_);
    Game& staged = stage.Staged();
    staged.GameWide.LoadedFileVersion = version;
    int32_t position = in.Position();
    if (stage.ReadRuleSet(data, position) != 0) return 1;
    if (UnpackGeneralGameData(staged, data, position) != 0) return 1;
    staged.GameWide.InitialPlacement = 0;
    // A game to play, not a map: the map builder's mode, left on by a map saved before,
    // would make the side sections (the host's for this side, the player's own copy) be
    // read without the unit-name list they were written with.
    staged.GameWide.MapFileMode = 0;
    if (UnpackMapString(staged, data, position) != 0) return 1;
    if (UnpackMoveString(staged, data, position) != 0) return 1;
    if (UnpackTerrainTypes(staged, data, position) != 0) return 1;
    const int16_t localPlayer = game_.LocalPlayer;
    stage.Commit();
    game_.LocalPlayer = localPlayer;
    return 0;
}

void NetworkGame::Format1(const IncomingGameMessage& message) {
    if (ReadGameFormat(message.Data) != 0) return;
    const bool joining = JoinPending() && message.Sender == JoinGameName;
    // A joiner takes the game's number and name; a player of the game reading it again
    // after a hand-over addresses the new host. The heir himself still listens to the old
    // host until its transfer of control arrives.
    const std::string& newHost = game_.Players[1].GamerHandle;
    const bool heir = !joining && newHost == client_.session.AccountName;
    if (!heir) SetGameName(joining ? JoinGameName : newHost, message.GameNumber);
    SetRemote(true, game_.Combat.GameInProgress != 0);
}

void NetworkGame::Format2(const IncomingGameMessage& message) {
    PackedReader in(message.Data, 1);
    in.S2(); // the host's move lock: not used here
    MoveDelayOption = in.U1();
    const std::string kind = in.Text();
    if (in.Failed()) return;
    int16_t side = 0;
    if (kind != kKindOld) {
        side = in.U1();
        if (in.Failed() || side < 1 || side > kMaxPlayers) return;
    }
    JoinRequestTime = 0;
    if (hooks_.CloseListBox) hooks_.CloseListBox();
    if (!game_.GameWide.MapIntroText.empty())
        game_.services.MsgBox2(game_.GameWide.MapIntroText, kMsgBoxOk, "Game Notes", 0);
    AnnounceMessage(game_,
                    "You have joined the game. At this point you may want to just chat or review "
                    "the map while waiting for the game to begin .",
                    -1);
    game_.Movement.MoveLock = -1;
    SetRemote(true, true);
    if (kind == kKindOld) {
        LoadLocalNetworkGame(game_, LocalCopy());
        PublishSession();
        return;
    }
    game_.LocalPlayer = side;
    // Back in a game under way, the player takes up what only he knew of it (the names he
    // gave, his orders, his time played) from the copy he kept of that side.
    if (game_.TurnNumber > 0 && LocalCopySide(LocalCopy()) == side)
        LoadLocalNetworkGame(game_, LocalCopy());
    UnitTable& units = game_.Units;
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit)
        if (units.UnitType[unit] != 0 && game_.TypeOf(unit).CityType != 0 &&
            units.UnitName[unit].empty())
            units.UnitName[unit] = game_.TypeOf(unit).Name;
    // The player takes up his home city on his own machine, where he is asked its name and
    // first build.
    const int16_t city = HomeCityToTakeUp(game_, side);
    if (city != 0 && game_.GameWide.InitialPlacement == 0) TakeUpHomeCity(side, city);
    SetPlayerStatus(side, kStatusInGame);
    PublishSession();
    ChatToGame(game_.Players[side].DisplayName + " has joined the game");
    ReportGameLoaded(game_);
}

// The joiner names his home city, its first build and its land as the host did his own.
// The lock that holds his units until the game begins would keep the land unnamed, to be
// asked about at some later report: it is lifted for his answers, and set again unless the
// game began while he answered.
void NetworkGame::TakeUpHomeCity(int16_t side, int16_t city) {
    UnitTable& units = game_.Units;
    const int startsBefore = gameStarts_;
    game_.Movement.MoveLock = 0;
    // His home city is not a capture: it keeps the hits the game began it with, and the
    // others hear it so after the state the hand-over sent.
    const int16_t hits = units.Hits[city];
    SetUnitOwner(game_, side, city);
    if (units.Hits[city] != hits) {
        units.Hits[city] = hits;
        SendToGame(kSSGameMessaging, PackInteger(kUnitStateItem, 1) + PackUnitRecord(game_, city));
    }
    if (gameStarts_ == startsBefore) game_.Movement.MoveLock = -1;
}

// ---------------------------------------------------------------- joining

void NetworkGame::SendJoinRequest(std::string_view gameName, std::string_view hostHandle) {
    JoinGameName = std::string(gameName);
    client_.session.HostHandle = std::string(hostHandle);
    JoinRequestTime = std::max(game_.services.MonotonicSeconds(), 1e-3);
    client_.SendGameMessage(kOpSendToGamer, kSSJoinGame, gameName, "",
                            Masked(client_.session.OwnHandle));
    game_.Movement.MoveLock = -1;
}

void NetworkGame::LapseJoinRequest() {
    if (JoinRequestTime <= 0 || JoinPending()) return;
    JoinRequestTime = 0;
    AnnounceMessage(game_, kJoinLapsedText, -1);
}

void NetworkGame::TakeDeferredJoin() {
    LapseJoinRequest();
    NetworkSession& session = client_.session;
    if (session.DeferredJoinSender.empty()) return;
    const std::string account = std::move(session.DeferredJoinSender);
    const std::string handle = std::move(session.DeferredJoinHandle);
    session.DeferredJoinSender.clear();
    session.DeferredJoinHandle.clear();
    // Only the host of a game answers; anybody else's request is not for us.
    if (game_.LocalPlayer != 1 || !RemoteGame() || game_.Combat.GameInProgress == 0) return;
    HandleJoinRequest(account, handle);
}

// Steps 1 to 6 of a join: the side the joiner takes (0: none, the join is over).
int16_t NetworkGame::ChooseSide(const std::string& account, const std::string& handle,
                                bool& freeSide, bool& handedOver) {
    Services& services = game_.services;
    if (game_.PlayerCount > game_.GameWide.MaxPlayers)
        game_.GameWide.MaxPlayers = game_.PlayerCount;
    const int16_t slots = SlotCount();
    if (const int16_t known = FindPlayerByHandle(account); known != 0) return known;
    int16_t side = 0;
    for (int16_t p = 1; p <= slots && side == 0; ++p)
        if (game_.Players[p].GamerHandle.empty() && game_.Players[p].IsComputer == 0) side = p;
    freeSide = side != 0;
    if (side == 0) {
        for (int16_t p = 1; p <= slots && side == 0; ++p)
            if (game_.Players[p].IsComputer == 0 && Batch.PlayerStatus[p] != kStatusInGame)
                side = p;
        if (side != 0) {
            freeSide = true;
            return side;
        }
    }
    const bool computers = game_.GameWide.HasComputerPlayers != 0;
    if (side == 0 && !computers) {
        client_.SendGameMessage(kOpSendToGamer, kSSChat, account, kServerName, "This game is full");
        return 0;
    }
    // The account name the joiner's program made up means nothing to a listener: his handle
    // names him.
    const double askedAt = services.MonotonicSeconds();
    // An answer that comes after the asker stopped waiting would start the game without him.
    auto lapsed = [&] {
        if (services.MonotonicSeconds() - askedAt <= kJoinAnswerSeconds) return false;
        AnnounceMessage(game_, handle + "'s request to join has lapsed.", -1);
        return true;
    };
    if (services.MsgBox2(handle + " would like to join your game. Is this okay?", kMsgBoxYesNo,
                         "Join", -1) != kAnswerYes) {
        const std::string reason =
            services.InputBox2("Reason: ", "Enter Reason", "Waiting for someone else", "null");
        client_.SendGameMessage(kOpSendToGamer, kSSChat, account, client_.session.OwnHandle,
                                reason);
        return 0;
    }
    if (lapsed()) return 0;
    if (computers && side == 0 &&
        services.MsgBox2("Would you like to give the computer's units to this player?",
                         kMsgBoxYesNo, "Joining", -1) == kAnswerYes) {
        for (int16_t p = 1; p <= game_.PlayerCount; ++p) {
            PlayerRecord& record = game_.Players[p];
            if (record.IsComputer == 0) continue;
            if (services.MsgBox2("Would you like to assign " + record.PlayerName + "?",
                                 kMsgBoxYesNo, "Assign Computer Player", -1) != kAnswerYes)
                continue;
            if (lapsed()) return 0;
            record.IsComputer = 0;
            side = p;
            handedOver = true;
            for (int16_t unit = 1; unit <= game_.Units.UnitCount; ++unit)
                if (game_.Units.UnitType[unit] != 0 && game_.Units.Owner[unit] == p)
                    ClearUnitOrders(game_, unit);
            break;
        }
        bool anyComputer = false;
        for (int16_t p = 1; p <= game_.PlayerCount; ++p)
            anyComputer = anyComputer || game_.Players[p].IsComputer != 0;
        game_.GameWide.HasComputerPlayers = anyComputer ? -1 : 0;
        Batch.ComputerPlayers = anyComputer;
        if (side != 0) return side;
    }
    for (int16_t p = 1; p <= game_.PlayerCount; ++p) {
        const PlayerRecord& record = game_.Players[p];
        if (record.IsComputer != 0 || Batch.PlayerStatus[p] == kStatusInGame ||
            record.DisplayName.empty())
            continue;
        if (services.MsgBox2("Would you like to assign player " + record.PlayerName +
                                 "'s units to this player?",
                             kMsgBoxYesNo, "Transfer Player Control", -1) == kAnswerYes) {
            side = p;
            handedOver = true;
        }
    }
    if (side != 0 && lapsed()) return 0;
    // With no side chosen the joiner cannot be placed: he hears why and may ask again.
    if (side == 0) {
        client_.SendGameMessage(kOpSendToGamer, kSSChat, account, client_.session.OwnHandle,
                                "No side was given to you.");
        return 0;
    }
    if (game_.PlayerCount < side) game_.PlayerCount = side;
    for (int16_t p = kMaxPlayers; p >= 1; --p) {
        if (game_.Players[p].IsComputer != 0) {
            game_.PlayerCount = std::max(game_.PlayerCount, p);
            break;
        }
    }
    return side;
}

void NetworkGame::HandleJoinRequest(const std::string& account, const std::string& handle) {
    PublishSession();
    bool freeSide = false;
    bool handedOver = false;
    const int16_t side = ChooseSide(account, handle, freeSide, handedOver);
    if (side < 1 || side > kMaxPlayers || side == game_.LocalPlayer) return;
    PlayerRecord& record = game_.Players[side];
    record.DisplayName = handle;
    if (!SideNamesFixed) record.PlayerName = handle;
    record.GamerHandle = account;
    SetPlayerStatus(side, kStatusInGame);
    SendToGame(kSSGameMessaging, PlayerRecordItem(game_, Batch, side));

    const int16_t placement = game_.GameWide.InitialPlacement;
    if (game_.GameWide.PlacementPhase != 0) game_.GameWide.InitialPlacement = -1;
    client_.SendGameMessage(kOpSendToGamer, kSSFormat1, account, "", EncodeGameFormat());
    game_.GameWide.InitialPlacement = placement;

    // The city the joiner will take up, judged on the game as he receives it.
    const int16_t homeCity = HomeCityToTakeUp(game_, side);
    PackedString done = PackInteger(game_.Movement.MoveLock, 2) + PackInteger(MoveDelayOption, 1);
    if (game_.TurnNumber > 0 && freeSide) {
        client_.SendGameMessage(kOpSendToGamer, kSSFormat2, account, "", done + Masked(kKindOld));
    } else {
        const int16_t host = game_.LocalPlayer;
        game_.LocalPlayer = side;
        const PackedString own = PackInteger(kUserGameDataItem, 1) +
                                 PackUserGameData(game_, game_.services.SaveTimeText());
        game_.LocalPlayer = host;
        client_.SendGameMessage(kOpSendToGamer, kSSGameMessaging, account, "", own);
        client_.SendGameMessage(kOpSendToGamer, kSSFormat2, account, "",
                                done + Masked(kKindNew) + PackInteger(side, 1));
        // Only a city taken up anew waits for its first build; a player let in again keeps
        // his builds as they stand (and a home city another player took is not his).
        if (homeCity != 0) game_.Units.Status[homeCity] |= kFirstBuildPending;
    }
    client_.UpdateUserRecord(account, "GAMEOWNER", game_.Players[1].GamerHandle);
    client_.UpdateUserRecord(account, "STATUS", "", kGameWaitingForPlayers);
    if (game_.TurnNumber > 0) game_.GameWide.MaxPlayers = game_.PlayerCount;

    bool ready = true;
    if (game_.TurnNumber == 0) {
        ready = game_.PlayerCount == SlotCount();
        for (int16_t p = 1; p <= SlotCount(); ++p)
            ready = ready &&
                    (!game_.Players[p].GamerHandle.empty() || game_.Players[p].IsComputer != 0);
    } else {
        for (int16_t p = 1; p <= game_.PlayerCount; ++p)
            ready = ready && (game_.Players[p].GamerHandle.empty() ||
                              Batch.PlayerStatus[p] == kStatusInGame);
    }
    if (!ready) return;
    if (handedOver) {
        ChatToGame(record.PlayerName + " has joined the game.");
    } else {
        ChatToGame(game_.TurnNumber == 0 ? "The game is now starting.  Good Luck!"
                                         : "The game is now restarting.  Good Luck!");
    }
    SendToGame(kSSBegin, "");
    AnnounceGameStart();
}

void NetworkGame::AnnounceGameStart() {
    ++gameStarts_;
    AnnounceMessage(game_,
                    game_.TurnNumber == 0 ? "The game has begun." : "The game is restarting.", -1);
    // The game stays on the list of games taking players while it runs: a player who
    // leaves comes back through it.
    if (game_.PlayerCount == SlotCount() && game_.LocalPlayer == 1)
        client_.UpdateGameRecord(game_.UnitsOnMap.NetworkGameName, "STATUS", "",
                                 kGameWaitingForPlayers);
    game_.Movement.MoveLock = 0;
    game_.Period.GameStarting = -1;
    JoinRequestTime = 0;
    // Changes sent in a game played before answer no call of this one.
    answer_.clear();
    answeredPeriod_ = -1;
    openedPeriod_ = game_.TurnNumber;
    skipOpeningAgain_ = false;
    openingRead_ = false;
    openingSentTo_.fill(-1);
    // On a restart the players keep what they charted; the whole map is given out once.
    if (game_.TurnNumber == 0) SetMapKnown(game_);
    if (hooks_.RequestEndTurn) hooks_.RequestEndTurn();
}

void NetworkGame::BeginHosting(std::string description, uint8_t status) {
    NetworkSession& session = client_.session;
    session.GameDescription = std::move(description);
    SetGameName(session.AccountName, game_.Combat.NetworkGameNumber);
    session.HostHandle = session.OwnHandle;
    game_.LocalPlayer = 1;
    game_.Players[1].DisplayName = session.OwnHandle;
    if (!SideNamesFixed) game_.Players[1].PlayerName = session.OwnHandle;
    game_.Players[1].GamerHandle = session.AccountName;
    // A game hosted anew has nobody else in it until each joins: the states kept from the
    // game played before a reload would let the first joiner restart it without the others.
    for (int16_t player = 2; player < kPlayerSlots; ++player) {
        SetPlayerStatus(player, 0);
        game_.Combat.TurnFinishedFlags[player] = 0;
        game_.Period.PlayerFinishedMarks[player] = 0;
        Batch.PlayerFinished[player] = false;
    }
    SetPlayerStatus(1, kStatusInGame);
    client_.SendCreateGame(session.GameDescription, status);
    client_.UpdateUserRecord(session.AccountName, "GAMEOWNER", session.AccountName);
}

// ---------------------------------------------------------------- hand-over of hosting

void NetworkGame::TransferHosting() {
    Services& services = game_.services;
    if (game_.LocalPlayer != 1) {
        AnnounceMessage(game_, "Only the current host may transfer hosting", -1);
        PlayErrorSound(game_);
        return;
    }
    std::vector<std::string> candidates;
    for (int16_t p = 2; p <= game_.PlayerCount && p < kPlayerSlots; ++p)
        if (!game_.Players[p].GamerHandle.empty())
            candidates.push_back(game_.Players[p].DisplayName);
    if (candidates.empty()) {
        AnnounceMessage(game_, "There is noone available to host", -1);
        return;
    }
    std::string choice = candidates.front();
    if (candidates.size() > 1) {
        std::string spec = "p:Select who you would like to take over hosting this game";
        for (const std::string& name : candidates)
            spec += "|" + ListSafe(name);
        spec += "|Cancel (Escape)";
        choice = services.picklist(spec, 0, "null");
        if (choice.empty() || Upper(choice) == "CANCEL (ESCAPE)") return;
    }
    if (services.MsgBox2("Are you sure you would like to transfer hosting to " + choice + "?",
                         kMsgBoxYesNo, "Please Confirm", -1) != kAnswerYes)
        return;
    int16_t chosen = 0;
    for (int16_t p = 1; p <= game_.PlayerCount && chosen == 0; ++p)
        if (ListSafe(game_.Players[p].DisplayName) == choice) chosen = p;
    if (chosen == 0 || chosen == 1) {
        PlayErrorSound(game_);
        return;
    }
    PlayerRecord& host = game_.Players[1];
    PlayerRecord& other = game_.Players[chosen];
    NetworkSession& session = client_.session;
    if (other.PlayerName == other.DisplayName) {
        host.PlayerName = other.PlayerName;
        other.PlayerName = host.DisplayName;
    }
    host.DisplayName = other.DisplayName;
    other.DisplayName = session.OwnHandle;
    session.HostHandle = host.DisplayName;
    host.GamerHandle = other.GamerHandle;
    other.GamerHandle = session.AccountName;
    std::swap(host.StartingCity, other.StartingCity);
    const std::string newName = host.GamerHandle;
    client_.SendGameMessage(kOpSendToGame, kSSFormat1, session.AccountName, "", EncodeGameFormat());
    client_.UpdateGameRecord(session.AccountName, "OWNER", newName);
    for (int16_t p = 1; p <= game_.PlayerCount; ++p)
        if (!game_.Players[p].GamerHandle.empty())
            client_.UpdateUserRecord(game_.Players[p].GamerHandle, "GAMEOWNER", newName);
    const PackedString data =
        game_.GameWide.HasComputerPlayers != 0 ? PackComputerGameData(game_) : PackedString{};
    client_.SendGameMessage(kOpSendToGamer, kSSTransferControl, newName, "", data);
    // The old host now sits at the heir's former place, so leaving the game afterwards
    // gives up that place instead of ending the game for everyone.
    game_.LocalPlayer = chosen;
    SetGameName(newName, game_.Combat.NetworkGameNumber);
}

void NetworkGame::TransferControl(const IncomingGameMessage& message) {
    game_.LocalPlayer = 1;
    if (!message.Data.empty() && game_.GameWide.HasComputerPlayers != 0) {
        int32_t position = 1;
        UnpackComputerGameData(game_, message.Data, position);
    }
    client_.session.HostHandle = client_.session.OwnHandle;
    SetGameName(client_.session.AccountName, game_.Combat.NetworkGameNumber);
    game_.services.MsgBox2("You have been made the new host", kMsgBoxOk, "Set Host", -1);
}

// ---------------------------------------------------------------- reconnecting

void NetworkGame::ReconnectToGame() {
    if (reconnecting_ || !InNetworkGame() || client_.Connected() ||
        client_.session.LoggedInElsewhere)
        return;
    reconnecting_ = true;
    client_.UnloadForm();
    client_.ReconnectBehindTheGame(); // its login puts the player back (BackOnServer)
    reconnecting_ = false;
}

// A new login knows no game: the server keeps a player's place in a game with his
// connection, and loses it with a server restart or with a login of his account elsewhere.
// However the connection came back (the clock's reconnect, or the player's own by the
// menus), he takes his place again; what was said while he was away was lost:
// - the host sends the opening of his period again, which may have gone to no one;
// - a player who answered a call whose period he has not seen open answers it again: the
//   host may be waiting for it, or has moved on and sends him the opening again;
// - a player whose moves are done says so again, as the host may be waiting for it. While
//   what came before the fall is still unread, only once it is read and has begun no new
//   period, whose moves are not done.
void NetworkGame::BackOnServer(std::string_view description) {
    if (!InNetworkGame()) return;
    SetPlayerStatus(game_.LocalPlayer, kStatusInGame);
    PublishSession();
    client_.RegisterGameAgain(description);
    if (game_.LocalPlayer == 1) return SendPeriodOpeningToGame();
    if (AwaitingPeriodOpening()) return SendTurnChanges();
    if (!LocalMovesDone()) return;
    if (!client_.Ring().Empty()) {
        finishOwedFor_ = openedPeriod_;
        return;
    }
    SendToGame(kSSFinishedTurn, "");
}

bool NetworkGame::LocalMovesDone() const {
    return IsPlayerIndex(game_.LocalPlayer) &&
           game_.Combat.TurnFinishedFlags[game_.LocalPlayer] != 0;
}

// The data from before the fall is read: a finish owed since the player came back goes out
// if no new period has begun meanwhile and his moves are still done.
void NetworkGame::ReceivedAllRead() {
    const std::optional<int16_t> owed = std::exchange(finishOwedFor_, std::nullopt);
    if (owed && *owed == openedPeriod_ && !openingRead_ && LocalMovesDone())
        SendToGame(kSSFinishedTurn, "");
}

// ---------------------------------------------------------------- the batches of a period

void NetworkGame::SendTurnChanges() {
    if (game_.LocalPlayer == 1) return;
    PublishSession();
    // A call repeated for the same period gets the same answer: the first may have been
    // lost with the connection, and the changes it held are no longer marked to go.
    if (answeredPeriod_ != game_.TurnNumber || answer_.empty()) {
        answer_ = BuildTurnChangesBatch(game_, Batch);
        answeredPeriod_ = game_.TurnNumber;
    }
    client_.SendGameMessage(kOpSendToGamer, kSSGameMessaging, game_.UnitsOnMap.NetworkGameName, "",
                            answer_);
}

void NetworkGame::SendEndOfTurn() {
    if (game_.LocalPlayer != 1) return;
    PublishSession();
    openedPeriod_ = game_.TurnNumber;
    openingSentTo_.fill(-1);
    SendToGame(kSSGameMessaging, BuildEndOfTurnBatch(game_, Batch));
}

bool NetworkGame::AwaitingPeriodOpening() const {
    return answeredPeriod_ > openedPeriod_;
}

// Only a period the host has opened, and whose changes he is not calling for, is sent
// again: between his call and his opening, the players' answers are what he waits for.
void NetworkGame::SendPeriodOpeningToGame() {
    if (openedPeriod_ != game_.TurnNumber || game_.Period.ChangesCalledFor != 0) return;
    SendPeriodOpeningAgain(kOpSendToGame, game_.UnitsOnMap.NetworkGameName);
}

// A player's stray answers (a repeated call answered twice, or a player behind) get the
// opening once a period.
void NetworkGame::SendPeriodOpeningTo(int16_t player) {
    if (openedPeriod_ != game_.TurnNumber || openingSentTo_[player] == game_.TurnNumber) return;
    openingSentTo_[player] = game_.TurnNumber;
    SendPeriodOpeningAgain(kOpSendToGamer, game_.Players[player].GamerHandle);
}

// The period's call, whose number tells a player whether he has the period already, then the
// host's game as it stands, ending the period the player waits to see end.
void NetworkGame::SendPeriodOpeningAgain(uint8_t op, std::string_view target) {
    PublishSession();
    client_.SendGameMessage(op, kSSMove, target, "", PackInteger(game_.TurnNumber, 2));
    client_.SendGameMessage(op, kSSGameMessaging, target, "",
                            BuildPeriodOpeningAgain(game_, Batch));
}

} // namespace vellumar
