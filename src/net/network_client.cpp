/*
 * Carries the program's talk with the game server: it opens the link, logs the player in, writes
 * requests and carries out what comes back. Received bytes go from SocketDataArrived through the
 * frame cutter into a ring of payloads, and ProcessIncomingData(1) takes them out one by one for
 * ParseInString, which chooses a handler by the first byte; list and lock replies go round the
 * ring. Waiting methods poll a flag that a handler sets during their pauses, so they need the
 * socket events to go on meanwhile. Connect must bring the link up before a login is sent, and the
 * login's answer is handled later, after Connect has returned. What the game rules or the dialogs
 * must do is called through hooks.
 */
#include "net/network_client.h"

#include <system_error>
#include <utility>

#include "audio/announce.h"
#include "net/account_file.h"
#include "net/server_operations.h"
#include "world/game.h"
#include "world/services.h"

namespace vellumar {

namespace {

// With the wait below, a blocked write is tried eleven times with ten pauses between, so it gives
// up after about five seconds.
constexpr int kMaxWriteRetries = 10;
constexpr double kWriteRetryWait = 0.5;
// Counted from the last write and not from the last byte received, so a player who only listens
// still sends something about once a minute.
constexpr double kKeepAliveSeconds = 60.0;
// ReadyToRead empties the ring itself once more than this many payloads wait: 250 are left alone,
// 251 are worked off before more is read.
constexpr int kDrainFromDataEvent = 250;
constexpr int kFromKeyPress = 2; // ProcessIncomingData called by a key press
constexpr double kPollSeconds = 0.05;
// The server checks a login's password on a worker thread, and makes a login from an
// address with wrong passwords behind it wait, up to a minute: the menu waits for the
// answer longer than for a list.
constexpr double kLoginAnswerSeconds = 30.0;
constexpr double kChatPauseSeconds = 2.5;
constexpr double kReconnectPause = 2.0;
constexpr char kDefaultHandle[] = "Player";
// The server has made the account of the second step.
constexpr char kAccountCreated[] = "Account created successfully";

// Scope names of a game message by server operation: for a message, for a chat.
struct ScopeNames {
    uint8_t Operation;
    // Completes the title of the message box in DispatchGameMessage.
    const char* Message;
    // Spoken after the sender's name in HandleChat, and the name of the addressee when the chat is
    // answered.
    const char* Chat;
};
constexpr ScopeNames kScopes[] = {
    {kOpSendToGame, "Game", "Game"},      {kOpSendToGamer, "you", "you"},
    {kOpSendToAll, "Server", "all"},      {kOpSendToGameType, "Game Type", "Vellumar gamers"},
    {kOpSendToZone, "Zone", "your Zone"}, {kOpSendToLobby, "Lobby", "Lobby"},
};

// Null for an operation outside the table; both callers then put an empty text in its place.
const ScopeNames* ScopeOf(uint8_t op) {
    for (const ScopeNames& scope : kScopes) {
        if (scope.Operation == op) return &scope;
    }
    return nullptr;
}

// Game operations that no one sends: they are refused as unknown.
bool IsUnknownGameOperation(int gameOp) {
    // The last test refuses everything numbered above kSSGameResult, so an operation added after
    // it stays unknown until this bound moves with it.
    return gameOp == 0 || gameOp == kSSLock || gameOp == kSSGameInformation ||
           gameOp == kSSGameInfo || gameOp == kSSFormat3 || gameOp > kSSGameResult;
}

// Game operations carried out whatever game number they bear.
bool IgnoresGameNumber(int gameOp) {
    // Without this exemption a chat or a join request bearing another game's number would go to
    // OnGameOperation while a game is in progress, and never reach its own case in
    // DispatchGameMessage.
    return gameOp == kSSMessage || gameOp == kSSJoinGame || gameOp == kSSChat ||
           gameOp == kSSFormat1;
}

} // namespace

NetworkClient::NetworkClient(Services& services, ServerLink& link, NetworkSettings settings)
    : services_(services), link_(link), settings_(std::move(settings)) {}

// With a game attached the text goes through that game's announcements; before that it is spoken
// directly, with three asterisks in front.
void NetworkClient::Announce(std::string_view text) {
    if (game_ != nullptr) {
        AnnounceMessage(*game_, text, -1);
    } else {
        services_.Say("***" + std::string(text), 0);
    }
}

// ---------------------------------------------------------------- the connection window

void NetworkClient::LoadForm() {
    if (!settings_.ClientLogPath.empty()) {
        // With an error code given, remove reports a failure there and does not throw, so a log
        // that cannot be deleted does not stop the connection.
        std::error_code ignored;
        std::filesystem::remove(settings_.ClientLogPath, ignored);
    }
    // Set before connecting: when the link cannot be opened, ConnectToServer calls UnloadForm,
    // which would return early without this flag and leave the link unclosed.
    formLoaded_ = true;
    if (!settings_.GameServerAddress.empty() && !settings_.GameServerPort.empty()) {
        const int port = std::atoi(settings_.GameServerPort.c_str());
        ConnectToServer(settings_.GameServerAddress, static_cast<uint16_t>(port));
        return;
    }
    services_.MsgBox2("Error connecting to server.  You may not have an internet connection or "
                      "the " +
                          settings_.AddressSiteName + " website may be down.",
                      kMsgBoxOk, "Connection Error", -1);
}

// Each hook is tested before it is called, so one left unset passes in silence where it is used. A
// hook added to the class belongs in this list too.
HookList NetworkClient::ListHooks() const {
    return HookList("NetworkClient")
        .Required("OnGameOperation", OnGameOperation)
        .Required("OnUserLeft", OnUserLeft)
        .Required("OnLeaveRemoteGame", OnLeaveRemoteGame)
        .Required("OnLoggedIn", OnLoggedIn)
        .Required("OnReceivedAllRead", OnReceivedAllRead)
        .Required("ShowAccountDialog", ShowAccountDialog)
        .Required("CloseAccountDialog", CloseAccountDialog)
        .Required("ShowMainMenu", ShowMainMenu)
        .Required("AnnouncementPlaying", AnnouncementPlaying);
}

void NetworkClient::UnloadForm() {
    // Done even when no form is loaded, so that AwaitLogin stops waiting and no half-made account
    // is left for the answer to a later login.
    ForgetLogin();
    if (!formLoaded_) return;
    if (link_.Connected()) {
        const int result = link_.Disconnect();
        if (result != 0) services_.Say("Unable to disconnect.  Error " + std::to_string(result), 0);
    }
    link_.Close();
    // A frame begun on this connection never ends on the next; the payloads in the ring stay.
    frames_.Reset();
    formLoaded_ = false;
}

// UnloadForm keeps the payloads in the ring, so a caller who wants nothing more from the old
// connection must call this as well. Bytes of a frame not yet whole are not touched here.
void NetworkClient::ForgetReceived() {
    ring_.Clear();
}

// A result of 0 is not yet taken as a connection: Connect waits a second and then asks the link
// itself. Any other result has already closed the link and unloaded the form on return.
int NetworkClient::ConnectToServer(const std::string& host, uint16_t port) {
    frames_.Reset();
    const int result = link_.Open(host, port);
    if (result != 0) {
        link_.Disconnect();
        UnloadForm();
    }
    return result;
}

void NetworkClient::CancelConnection() {
    link_.Cancel();
    ForgetLogin();
    session.RemoteGame = false;
    session.LoggedInEmail.clear();
}

void NetworkClient::SocketConnected() {
    services_.Say("Connected", 0);
    // QueueServerMessage drops everything while this is false, the login included, so this event
    // has to arrive before Connect runs its login step.
    session.Online = true;
    session.ConnectTime = services_.MonotonicSeconds();
}

void NetworkClient::Disconnect() {
    // The hook runs before the link is cut and while Online is still as it was, so that leaving
    // the game comes before the loss of the connection. Online is not changed by this method;
    // SocketClosed clears it afterwards.
    if (OnLeaveRemoteGame) OnLeaveRemoteGame();
    const int result = link_.Disconnect();
    if (result != 0) {
        services_.Say("Unable to disconnect from the server.  Error " + std::to_string(result), 0);
    }
}

void NetworkClient::SocketClosed() {
    Disconnect();
    services_.Say("The remote server has closed the connection", 0);
    session.Online = false;
    session.LoggedInEmail.clear();
    // Ends a running AwaitLogin, which then reports Refused because no login was accepted.
    ForgetLogin();
    if (OnUserLeft) OnUserLeft(session.AccountName);
}

// False means that nothing should be read now: either there is no connection or the ring has no
// room.
bool NetworkClient::ReadyToRead() {
    if (!session.Online) {
        services_.MsgBox2("There is no connection with the server", kMsgBoxOk, "Error", -1);
        return false;
    }
    if (ring_.Count() > kDrainFromDataEvent) ProcessIncomingData(1);
    // Tested again after the draining, which may have taken nothing out: ProcessIncomingData
    // leaves the ring alone while a connection is being made, an announcement plays or a chat line
    // is being read.
    if (ring_.Full()) {
        services_.Say("Incoming buffer full", 0);
        return false;
    }
    return true;
}

void NetworkClient::QueueFrame(std::string payload) {
    // The cast to an unsigned byte matters where char is signed: a code above 127 would otherwise
    // turn negative and match no operation. An empty payload counts as 0, goes into the ring and
    // is skipped when it is taken out.
    const auto op = payload.empty() ? 0 : static_cast<uint8_t>(payload[0]);
    // List and lock replies are wanted at once by whoever waits for them, and only then:
    // dispatched again from the ring, an old reply would answer the next request.
    if (op == kOpAskUserRecords || op == kOpAskGames || op == kOpLockKeys) {
        ParseInString(payload);
        return;
    }
    // The result need not be looked at: SocketDataArrived, the caller, asks for a free slot before
    // it takes each frame.
    ring_.Push(std::move(payload));
}

// The bytes may hold a piece of a frame or several frames; the cutter keeps what is not yet whole
// for the next call. When the ring is full, whole frames stay there too, and ProcessIncomingData
// calls this with no bytes to fetch them once there is room.
void NetworkClient::SocketDataArrived(std::string_view bytes) {
    frames_.Feed(bytes);
    while (!ring_.Full()) {
        std::optional<std::string> payload = frames_.Next();
        if (!payload) break;
        QueueFrame(std::move(*payload));
    }
    // Looked at only after the loop, so frames cut before the fault have been queued already and
    // are not lost with it.
    switch (frames_.Error()) {
    case FrameError::None:
        return;
    case FrameError::NoMarker:
        services_.MsgBox2("Packet without start of packet marker", kMsgBoxOk, "Error", -1);
        break;
    case FrameError::TooLong:
        services_.MsgBox2("Packet is longer than size value stated", kMsgBoxOk, "Error", -1);
        break;
    }
    // After a fault the place where the next frame begins is unknown, so what the cutter still
    // holds is thrown away and reading starts afresh with the next bytes.
    frames_.Reset();
}

void NetworkClient::writeMessage(std::string_view payload) {
    // Noted before the write and whether or not it succeeds, so the minute until the next
    // keep-alive counts from the last attempt.
    session.LastWriteTime = services_.MonotonicSeconds();
    if (!link_.Connected()) {
        services_.MsgBox2("There is no connection with the server", kMsgBoxOk, "Error", -1);
        return;
    }
    const std::string frame = BuildServerFrame(payload);
    int error = 0;
    std::string errorText;
    for (int retry = 0;; ++retry) {
        if (link_.Write(frame, error, errorText) != -1) return;
        // Only a link that would block is worth another try, and the whole frame is then written
        // again. Any other error ends the loop at once.
        if (error != kWouldBlock || retry >= kMaxWriteRetries) break;
        services_.PauseWithInterrupt(kWriteRetryWait, true, true, true);
    }
    services_.MsgBox2("An error occurred during write.  Error " + std::to_string(error) + " " +
                          errorText,
                      kMsgBoxOk, "Error", -1);
    // A write that failed for good ends the connection for the rest of the program: with Online
    // cleared later server messages are dropped quietly, and with the login forgotten nobody goes
    // on waiting for its answer.
    link_.Disconnect();
    session.Online = false;
    session.LoggedInEmail.clear();
    ForgetLogin();
}

// Each message is its operation byte followed by its data. One queued without flush is held and
// goes out in front of the next flushed one, in the same payload. While offline a message is
// dropped and not kept for later.
void NetworkClient::QueueServerMessage(uint8_t op, std::string_view data, bool flush) {
    if (!session.Online) return;
    pendingServerBuffer_ += static_cast<char>(op);
    pendingServerBuffer_ += data;
    if (!flush) return;
    // The buffer is emptied before the write because writeMessage may pause between tries; a
    // message queued during such a pause must begin a new buffer and not join the one being sent.
    const std::string payload = std::move(pendingServerBuffer_);
    pendingServerBuffer_.clear();
    writeMessage(payload);
}

// Goes straight to the link, without the pending buffer and without the test of Online, so with no
// connection the player gets an error box where QueueServerMessage would stay silent. The
// session's game number travels along, and DispatchGameMessage compares it on the receiving side.
void NetworkClient::SendGameMessage(uint8_t op, uint8_t gameOp, std::string_view target,
                                    std::string_view fromName, std::string_view data) {
    writeMessage(BuildGameMessage(op, gameOp, target, fromName, session.GameNumber, data));
}

// Only a call with 1 takes payloads from the ring. Other values still serve the keep-alive, and a
// key press also cuts short the time a chat line holds the ring.
void NetworkClient::ProcessIncomingData(int calledFrom) {
    const double now = services_.MonotonicSeconds();
    // With the last write at second 100, second 160 sends nothing and second 161 sends a
    // keep-alive. A clock reading behind the noted time also sends one, since the difference would
    // otherwise stay negative until the clock caught up.
    if (now - session.LastWriteTime > kKeepAliveSeconds || now < session.LastWriteTime) {
        session.LastWriteTime = now;
        if (link_.Connected()) writeMessage(std::string(1, static_cast<char>(kOpKeepAlive)));
    }
    // A key ends the reading of a chat line, and then does its own work.
    if (calledFrom == kFromKeyPress) chatReadUntil_ = 0;
    // While Connect is at work, its login step included, payloads stay in the ring. A login's
    // answer is therefore handled only after Connect has returned, and a wait for it inside the
    // login step could not succeed.
    if (ring_.Empty() || calledFrom != 1 || connecting_) return;
    if (AnnouncementPlaying && AnnouncementPlaying()) return;
    // Asked before every payload, because the one just handled may have been a chat: the rest then
    // stay in the ring until its time is over or a key is pressed.
    while (!ring_.Empty() && !ChatBeingRead()) {
        // Taken out of the ring before it is handled, so if a handler's pause leads back here the
        // next payload is taken and not this one again.
        const std::string payload = ring_.Pop();
        if (!payload.empty()) ParseInString(payload);
    }
    // The loop can also end because a chat is being read, so the ring is asked again: the hook may
    // run only when nothing is left in it.
    if (ring_.Empty() && OnReceivedAllRead) OnReceivedAllRead();
    // Frames held back while the ring was full.
    if (frames_.Pending() > 0) SocketDataArrived({});
}

// ---------------------------------------------------------------- dispatch

void NetworkClient::ParseInString(std::string_view payload) {
    if (payload.empty()) return;
    const auto op = static_cast<uint8_t>(payload[0]);
    // Set before the data is decoded, so a waiting WaitForServerReply learns that an answer came
    // and not that it was well formed. The test keeps a code beyond the table from being written
    // outside it.
    if (op < ReceivedOperationFlags.size()) ReceivedOperationFlags[op] = true;
    const std::string_view data = payload.substr(1);
    // A depth and not a flag, because a handler that shows a box or pauses may let another payload
    // be handled inside it. The small struct counts down again on every way out, the many returns
    // of the switch included.
    ++handling_;
    struct Done {
        int& depth;
        ~Done() { --depth; }
    } done{handling_};
    switch (op) {
    case kOpSendToGame:
    case kOpSendToGamer:
    case kOpSendToAll:
    case kOpSendToGameType:
    case kOpSendToZone:
    case kOpSendToLobby:
        DispatchGameMessage(payload);
        return;
    case kOpServerMessage:
        HandleServerMessage(data);
        return;
    case kOpIgnored:
        return;
    case kOpLockKeys:
        HandleLockReply(data);
        return;
    case kOpLogin:
        HandleLoginReply(data);
        return;
    case kOpPing:
        HandlePing(data);
        return;
    case kOpAskUserRecords:
        // The list is replaced only when the whole reply decodes; a damaged one leaves the former
        // list standing. The games list follows the same rule.
        if (auto users = DecodeUserRecordList(data)) lists.Users = std::move(*users);
        return;
    case kOpAskGames:
        if (auto games = DecodeGameRecordList(data)) lists.Games = std::move(*games);
        return;
    case kOpRecoverPassword:
    case kOpAccountSignIn:
    case kOpCreateAccount:
    case kOpAccountUpdate:
    case kOpChangePassword:
    case kOpCreateAccountStep2:
        HandleAccountReply(op, data);
        return;
    case kOpMessageBoxLow:
    case kOpMessageBox:
        HandleMessageBox(op, data);
        return;
    default:
        services_.MsgBox2("Operation code not found" + std::to_string(op), kMsgBoxOk,
                          "Remote Error", -1);
    }
}

// The first byte is the kind of notice. Only kind 1, an account that has left, is acted on, and
// only when its name could be read.
void NetworkClient::HandleServerMessage(std::string_view data) {
    PackedReader reader(data, 1);
    if (reader.Unsigned(1) != 1) return;
    const std::string account = reader.Text();
    if (!reader.Failed() && OnUserLeft) OnUserLeft(account);
}

void NetworkClient::HandlePing(std::string_view data) {
    Announce(data);
    services_.PlaySound("Chat.wav", 0, -1, 0, 0, 8192);
}

void NetworkClient::HandleMessageBox(uint8_t op, std::string_view data) {
    PackedReader reader(data, 1);
    const std::string text = reader.Text();
    const std::string title = reader.Text();
    // Noted before the box opens, so the flag is already up while the player reads it. It stays up
    // until the player asks for a login again, where MakeConnection or ConnectWithNewAccount
    // lowers it.
    if (title == kLoggedInElsewhereTitle) session.LoggedInElsewhere = true;
    services_.MsgBox2(text, kMsgBoxOk, title, op == kOpMessageBoxLow ? 0 : -1);
}

void NetworkClient::HandleLockReply(std::string_view data) {
    const std::optional<LockReply> reply = DecodeLockReply(data);
    // The number indexes the lock table, so anything outside 1 to 100 is dropped. A refusal of
    // request 7 puts -1 into entry 7 and makes 7 the last one answered; a granted one puts 1
    // there.
    if (!reply || reply->RequestId < 1 || reply->RequestId > 100) return;
    locks.Table[reply->RequestId] = reply->Refused ? -1 : 1;
    locks.LastRepliedId = static_cast<int16_t>(reply->RequestId);
}

// The order of the tests matters: unknown operations are refused first, then another game's
// messages are parted off, and only then are the operations told apart. Without a game in progress
// the number is not compared at all.
void NetworkClient::DispatchGameMessage(std::string_view payload) {
    const std::optional<IncomingGameMessage> message = DecodeIncomingGameMessage(payload);
    if (!message) return;
    const int gameOp = message->GameOperation;
    if (IsUnknownGameOperation(gameOp)) {
        services_.MsgBox2("second opcode not found " + std::to_string(gameOp), kMsgBoxOk, "Error",
                          -1);
        return;
    }
    // With game 12 in progress, a game operation for game 15 goes to the hook here, and one for
    // game 12 reaches the same hook through the switch below. The hook must therefore compare the
    // numbers itself to tell the two apart.
    if (!IgnoresGameNumber(gameOp) && message->GameNumber != session.GameNumber &&
        session.GameInProgress) {
        // Another game's message: its consequences (a player gone, the host gone) are the
        // game rules' to carry out; a number of 0 changes nothing.
        if (message->GameNumber != 0 && OnGameOperation) OnGameOperation(*message);
        return;
    }
    switch (gameOp) {
    case kSSMessage: {
        const ScopeNames* scope = ScopeOf(message->Operation);
        services_.PlaySound("message.wav", 0, -1, 0, 0, 8192);
        services_.MsgBox2(
            message->Data, kMsgBoxOk,
            "Message from " + message->FromName + " to " + (scope ? scope->Message : ""), 0);
        return;
    }
    case kSSChat:
        HandleChat(*message);
        return;
    case kSSJoinGame: {
        PackedReader reader(message->Data, 1);
        const std::string handle = reader.Text();
        // Nothing is stored until the name has been read whole, so a damaged request leaves the
        // session as it was. The request is only noted here, and there is one place for it: a
        // later one replaces an earlier one.
        if (reader.Failed()) return;
        session.DeferredJoinSender = message->Sender;
        session.DeferredJoinHandle = handle;
        return;
    }
    default:
        if (OnGameOperation) OnGameOperation(*message);
    }
}

void NetworkClient::HandleChat(const IncomingGameMessage& message) {
    // Scope, sender and label are stored before the test of ChatOff, so ReplyToChat also answers
    // the last general chat that was not read out.
    session.LastChatScope = message.Operation;
    session.LastChatSender = message.Sender;
    session.ReplyLabel.clear();
    const ScopeNames* scope = ScopeOf(message.Operation);
    const std::string scopeText = scope ? scope->Chat : "";
    if (message.Operation == kOpSendToGamer) session.ReplyLabel = message.FromName;
    // A private chat is labelled with its sender's name. Any other chat, or a private one without
    // a name, takes the scope's name, for example "your Zone".
    if (session.ReplyLabel.empty()) session.ReplyLabel = scopeText;
    // ChatOff silences only these three scopes; chats to the player himself, to his game and to
    // his zone are still heard.
    const bool general = message.Operation == kOpSendToAll ||
                         message.Operation == kOpSendToGameType ||
                         message.Operation == kOpSendToLobby;
    if (general && ChatOff) return;
    services_.PlaySound("Chat.wav", 0, -1, 0, 0, 8192);
    Announce("Chat from " + message.FromName + " to " + scopeText + " " + message.Data);
    // The line is heard before anything else received: the reading holds the next payloads
    // for its time, or until a key ends it. It waits outside this handler, so the key's own
    // work (the quitting question, a sentry) never runs inside the connection's reading,
    // which would read nothing more until that work is over.
    chatReadUntil_ = services_.MonotonicSeconds() + kChatPauseSeconds;
}

// A key press sets the limit to 0, which the clock has passed, so the ring is free again at once.
bool NetworkClient::ChatBeingRead() const {
    return services_.MonotonicSeconds() < chatReadUntil_;
}

// ---------------------------------------------------------------- login

int16_t NetworkClient::MakeConnection(bool withLogin, std::string_view gameDescription) {
    return Connect([this, withLogin, gameDescription] {
        if (!withLogin) return;
        session.LoggedInElsewhere = false; // the player asked for this login
        LoginWithAccountFile(gameDescription);
    });
}

int16_t NetworkClient::ReconnectBehindTheGame() {
    // Keeps Connect's one-second waits from taking keys meant for the game. The former setting is
    // put back afterwards, whatever it was.
    const bool taking = std::exchange(connectWaitTakesKeys_, false);
    const int16_t result = MakeConnection(true);
    connectWaitTakesKeys_ = taking;
    return result;
}

int16_t NetworkClient::ConnectWithNewAccount() {
    return Connect([this] {
        session.LoggedInElsewhere = false;
        // False only when the player left the name box without a name.
        if (SetUpNewAccount()) return;
        // No new account: the player keeps the one he had, logged in again as it was.
        const AccountFileResult file = ReadAccountFile(settings_.AccountFilePath);
        if (file.Status == AccountFileStatus::Read)
            LogInWithAccount(file.Contents, kRestartedGameDescription);
    });
}

int16_t NetworkClient::Connect(const std::function<void()>& login) {
    if (settings_.GameServerAddress.empty() || settings_.GameServerPort.empty()) {
        services_.MsgBox2("Error connecting to server.  You may not have an internet connection or "
                          "the " +
                              settings_.AddressSiteName + " website may be down.",
                          kMsgBoxOk, "Connection Error", -1);
        return 0;
    }
    // Lowers the flag on every way out; if it stayed up, ProcessIncomingData would never empty the
    // ring again.
    struct Connecting {
        bool& flag;
        ~Connecting() { flag = false; }
    } connecting{connecting_};
    connecting_ = true;
    bool connected = false;
    for (int attempt = 1; attempt <= settings_.ConnectTries && !connected; ++attempt) {
        // Closes what an earlier connection or the previous try left behind and forgets its login,
        // so each try starts from nothing. With three tries allowed, the player waits about three
        // seconds before hearing that the server does not answer.
        UnloadForm();
        LoadForm();
        services_.PauseWithInterrupt(1.0, true, connectWaitTakesKeys_, connectWaitTakesKeys_);
        connected = link_.Connected();
    }
    if (!connected) {
        Announce("No response from server. The server is most likely offline.");
        return 0;
    }
    login();
    return -1;
}

void NetworkClient::LoginWithAccountFile(std::string_view gameDescription) {
    const AccountFileResult file = ReadAccountFile(settings_.AccountFilePath);
    if (file.Status == AccountFileStatus::Unreadable) {
        // Setting up a new account here would write over an account that still exists.
        services_.MsgBox2("The account file " + settings_.AccountFilePath.string() +
                              " could not be read.  It has been left as it is.",
                          kMsgBoxOk, "Error", -1);
        return;
    }
    if (file.Status == AccountFileStatus::Read) {
        LogInWithAccount(file.Contents, gameDescription);
        return;
    }
    // Reached when the file was neither read nor unreadable, so there is no account that a new one
    // could write over.
    SetUpNewAccount();
}

void NetworkClient::LogInWithAccount(const AccountFileContents& file,
                                     std::string_view gameDescription) {
    // The account name is the program's own make, not an address: the account service's
    // e-mail is the one on record, or none.
    session.AccountName = file.AccountName;
    session.AccountPassword = file.Password;
    session.OwnHandle = file.Handle;
    LoginMessage login;
    login.AccountName = session.AccountName;
    login.Handle = session.OwnHandle;
    login.Password = session.AccountPassword;
    login.Major = kProgramMajor;
    login.Minor = kProgramMinor;
    login.Revision = kProgramRevision;
    QueueServerMessage(kOpLogin, EncodeLogin(login), true);
    loginAwaited_ = true;
    // Sent right behind the login without waiting for its answer, as is the call of the hook
    // below. A refusal is dealt with later, in HandleLoginReply.
    SendGameMessage(kOpSendToAll, kSSChat, "", "Server", session.OwnHandle + " has just logged in");
    session.Online = true;
    if (OnLoggedIn) OnLoggedIn(gameDescription);
}

// The session keeps its old name and password for now: the new account waits in newAccount_, and
// HandleLoginReply takes it over and writes the file once the server has accepted it. True means
// that a login was sent, not that the account exists.
bool NetworkClient::SetUpNewAccount() {
    account.Password = session.AccountPassword;
    const std::string handle =
        services_.InputBox2("What would you like to call yourself:", "Handle",
                            session.OwnHandle.empty() ? kDefaultHandle : session.OwnHandle, "null");
    // Escape: no account at all, rather than one nobody can be told by its handle.
    if (handle.empty()) return false;
    AccountFileContents made{NewAccountName(), session.AccountPassword, handle};
    // The account's secret: only this installation knows it.
    if (made.Password.empty()) made.Password = NewAccountSecret();
    LoginMessage login;
    login.AccountName = made.AccountName;
    login.Handle = made.Handle;
    login.Password = made.Password;
    login.HasVersion = false;
    QueueServerMessage(kOpLogin, EncodeLogin(login), true);
    loginAwaited_ = true;
    newAccount_ = std::move(made);
    return true;
}

void NetworkClient::ForgetLogin() {
    loggedIn_ = false;
    loginAwaited_ = false;
    newAccount_.reset();
}

// Must be called after Connect has returned, since the answer is handled during the pauses here
// and stays in the ring while connecting. A timeout leaves the login awaited, so a late answer
// still counts and another call waits afresh.
NetworkClient::LoginOutcome NetworkClient::AwaitLogin() {
    if (loggedIn_) return LoginOutcome::LoggedIn;
    if (!loginAwaited_) return LoginOutcome::NotSent;
    const double start = services_.MonotonicSeconds();
    // The answer, or the connection's end (said where it ends), ends the wait.
    while (loginAwaited_) {
        if (services_.MonotonicSeconds() - start > kLoginAnswerSeconds) {
            SayOperationTimedOut();
            return LoginOutcome::TimedOut;
        }
        services_.PauseWithInterrupt(kPollSeconds, true, false, false);
    }
    // Refused also covers a connection that ended during the wait, because ForgetLogin clears both
    // flags.
    return loggedIn_ ? LoginOutcome::LoggedIn : LoginOutcome::Refused;
}

void NetworkClient::HandleLoginReply(std::string_view data) {
    PackedReader reader(data, 1);
    const std::string refusal = reader.Text();
    loginAwaited_ = false;
    // Taken out in one step, so a waiting new account is used for exactly one answer, whether
    // accepted or refused.
    const std::optional<AccountFileContents> made = std::exchange(newAccount_, std::nullopt);
    // An empty text means that the login was accepted; anything else is the reason for the refusal
    // and is spoken to the player.
    if (refusal.empty()) {
        loggedIn_ = true;
        // A lost connection clears the session's e-mail but not the proven one, so a player who
        // had signed in to the account service is signed in again after reconnecting.
        session.LoggedInEmail = provenEmail_;
        if (made) {
            session.AccountName = made->AccountName;
            session.AccountPassword = made->Password;
            session.OwnHandle = made->Handle;
            WriteAccountFile(settings_.AccountFilePath, *made);
        }
        return;
    }
    services_.Say(refusal, 0);
    loggedIn_ = false;
    session.RemoteGame = false;
    session.LoggedInEmail.clear();
    // A refused new account never was the player's: the file keeps the account it holds.
    if (!made) DeleteAccountFile(settings_.AccountFilePath);
    if (ShowMainMenu) ShowMainMenu();
}

void NetworkClient::ReplyToChat() {
    if (!session.Online || session.ReplyLabel.empty()) return;
    const std::string text =
        services_.InputBox2("Chat Message", "To " + session.ReplyLabel, "", "");
    if (text.empty()) return;
    // Stays empty for the server-wide, zone and lobby scopes, where the operation alone says who
    // is meant.
    std::string target;
    switch (session.LastChatScope) {
    case kOpSendToGame:
        target = session.NetworkGameName;
        break;
    case kOpSendToGamer:
        target = session.LastChatSender;
        break;
    case kOpSendToGameType:
        target = kProductTag;
        break;
    default:
        break;
    }
    SendGameMessage(static_cast<uint8_t>(session.LastChatScope), kSSChat, target, session.OwnHandle,
                    text);
    services_.Say(kChatSentText, 0);
}

void NetworkClient::ReconnectToServer() {
    const bool remoteGame = session.RemoteGame;
    CancelConnection();
    UnloadForm();
    services_.PauseWithInterrupt(kReconnectPause, false, false, false);
    // Its login puts a game in progress back on the server, offered as it was (OnLoggedIn).
    MakeConnection(true, session.GameDescription);
    session.RemoteGame = remoteGame;
}

void NetworkClient::RegisterGameAgain(std::string_view description) {
    if (!session.RemoteGame || !session.GameInProgress) return;
    // Player 1 puts the game itself back on the server and then names it in the records of the
    // others; everyone else renews only his own record. In a four-player game the loop below runs
    // over players 2 to 4 and passes over those without a handle.
    if (session.LocalPlayer != 1) {
        UpdateUserRecord(session.AccountName, "GAMEOWNER", session.NetworkGameName);
        return;
    }
    SendCreateGame(description, kGameWaitingForPlayers);
    UpdateUserRecord(session.AccountName, "GAMEOWNER", session.NetworkGameName);
    if (game_ == nullptr) return;
    // A player not back yet takes his place himself when he comes back.
    for (int player = 2; player <= game_->PlayerCount && player < kPlayerSlots; ++player) {
        const std::string& handle = game_->Players[player].GamerHandle;
        if (!handle.empty()) UpdateUserRecord(handle, "GAMEOWNER", session.NetworkGameName);
    }
}

// Only a reply handled after the flag is lowered counts. The operation indexes the flag table
// directly, so it must lie inside it. List replies do not pass through the ring, so a chat being
// read does not hold them up.
bool NetworkClient::WaitForServerReply(double seconds, uint8_t op) {
    ReceivedOperationFlags[op] = false;
    const double start = services_.MonotonicSeconds();
    while (!ReceivedOperationFlags[op]) {
        if (services_.MonotonicSeconds() - start > seconds) return false;
        services_.PauseWithInterrupt(kPollSeconds, true, false, false);
    }
    return true;
}

void NetworkClient::SayOperationTimedOut() {
    Announce("A previous operation has timed out.  You may want to try again.");
}

// True means that an answer came; the records are then in lists.Users. After a timeout the player
// has already been told, so the caller need not say it again.
bool NetworkClient::RequestUserRecords(std::string_view accountName) {
    ReceivedOperationFlags[kOpAskUserRecords] = false;
    QueueServerMessage(kOpAskUserRecords,
                       EncodeUserListRequest({kUserByAccount, std::string(accountName)}), true);
    if (WaitForServerReply(settings_.NetworkTimeout, kOpAskUserRecords)) return true;
    SayOperationTimedOut();
    return false;
}

void NetworkClient::UpdateUserRecord(std::string_view accountName, std::string_view key,
                                     std::string_view text, uint32_t number) {
    const auto data = EncodeRecordUpdate(
        RecordKind::User, {std::string(accountName), std::string(key), std::string(text), number});
    // An update that cannot be encoded is not sent, and no answer is awaited for one that is.
    if (data) QueueServerMessage(kOpUserRecordUpdate, *data, true);
}

void NetworkClient::UpdateGameRecord(std::string_view gameName, std::string_view key,
                                     std::string_view text, uint32_t number) {
    const auto data = EncodeRecordUpdate(
        RecordKind::Game, {std::string(gameName), std::string(key), std::string(text), number});
    if (data) QueueServerMessage(kOpGameRecordUpdate, *data, true);
}

void NetworkClient::SendCreateGame(std::string_view description, uint8_t status) {
    QueueServerMessage(
        kOpCreateGame,
        EncodeCreateGame({session.AccountName, kProductTag, std::string(description), status}),
        true);
}

// ---------------------------------------------------------------- the account service

void NetworkClient::RecoverPassword(std::string_view email) {
    QueueServerMessage(kOpRecoverPassword, EncodeTexts({std::string(email)}), true);
}

void NetworkClient::AccountSignIn(std::string_view email, std::string_view password) {
    QueueServerMessage(kOpAccountSignIn, EncodeTexts({std::string(email), std::string(password)}),
                       true);
}

void NetworkClient::CreateAccount() {
    QueueServerMessage(kOpCreateAccount, WriteAccountRecord(account), true);
}

// Sends the same record as the first step; only the operation differs. HandleAccountReply opens
// the dialog for it after the first step's answer.
void NetworkClient::CreateAccountStep2() {
    QueueServerMessage(kOpCreateAccountStep2, WriteAccountRecord(account), true);
}

void NetworkClient::RequestAccountInformation() {
    if (session.LoggedInEmail.empty()) {
        services_.Say("You must login to your account first", 0);
        // The player asked for his account: once the login is accepted, it opens.
        accountInformationAfterLogin_ = true;
        if (ShowAccountDialog) ShowAccountDialog(kAccountLogin);
        return;
    }
    // The leading 1 asks for the account's record, while UpdateAccount sends a 2 followed by the
    // record to store. Both use the same operation, so HandleAccountReply tells their answers
    // apart by the code.
    QueueServerMessage(kOpAccountUpdate,
                       PackUnsigned(1, 1) + EncodeTexts({account.Email, account.LastTypedPassword}),
                       true);
}

void NetworkClient::UpdateAccount() {
    QueueServerMessage(kOpAccountUpdate, PackUnsigned(2, 1) + WriteAccountRecord(account), true);
}

void NetworkClient::ChangePassword(std::string_view email, std::string_view oldPassword,
                                   std::string_view newPassword) {
    QueueServerMessage(
        kOpChangePassword,
        EncodeTexts({std::string(email), std::string(oldPassword), std::string(newPassword)}),
        true);
}

void NetworkClient::HandleAccountReply(uint8_t op, std::string_view data) {
    PackedReader reader(data, 1);
    const int32_t code = reader.Unsigned(1);
    if (reader.Failed()) return;
    // Every other account operation first ends the sign-in, even when it then fails; only code 1
    // of a sign-in or a password change sets it again below.
    if (op != kOpCreateAccount && op != kOpAccountUpdate) {
        session.LoggedInEmail.clear();
        provenEmail_.clear();
    }
    // The account record, where there is one, begins right behind the code byte.
    int32_t position = reader.Position();
    switch (op) {
    case kOpRecoverPassword:
        if (code == 1) {
            services_.MsgBox2("Account name and new password has been sent to the email address "
                              "given",
                              kMsgBoxOk, "Password Change Request", -1);
        } else if (code == 2) {
            services_.MsgBox2("Email address does not match any Account in database", kMsgBoxOk,
                              "Error", -1);
        }
        return;
    case kOpAccountSignIn:
    case kOpChangePassword: {
        const bool showInformation = op == kOpAccountSignIn && accountInformationAfterLogin_;
        // Lowered whatever the answer is, so a failed sign-in does not make the account window
        // open after some later one.
        accountInformationAfterLogin_ = false;
        if (code == 1) {
            services_.Say(op == kOpAccountSignIn
                              ? "Logged in successfully"
                              : "Password changed successfully!  Please make note of the new "
                                "password in your records",
                          0);
            // Must come before the request for the account information below, which would open the
            // login dialog again while this e-mail is empty.
            session.LoggedInEmail = account.Email;
            provenEmail_ = account.Email;
            ReadAccountRecord(data, position, account);
            if (showInformation) RequestAccountInformation();
        } else if (code == 2) {
            services_.Say("Account Name is invalid", 0);
        } else if (code == 3) {
            services_.Say(op == kOpAccountSignIn ? "Password error." : "Old password error.", 0);
        }
        return;
    }
    case kOpCreateAccount: {
        // The second byte tells whether the registration name is found in another account. Unlike
        // a name already in use, which ends the matter, it only leads to a question, and any
        // answer but No goes on to the second step.
        const int32_t second = reader.Unsigned(1);
        if (code > 0) {
            services_.MsgBox2("Account name is already in use. Select another name.", kMsgBoxOk,
                              "Existing Account/Email", -1);
            return;
        }
        if (second > 0) {
            const int16_t answer = services_.MsgBox2(
                "The registration name is  already associated with another account. If you think "
                "this might be yours, contact Harkwell Games at " +
                    settings_.ContactEmail +
                    " for help. Would you like to continue creating your account even though "
                    "there is another name matching yours in the database?",
                kMsgBoxYesNo, "Create Account", -1);
            if (answer == kAnswerNo) return;
        }
        if (ShowAccountDialog) ShowAccountDialog(kCreateAccountStep2);
        return;
    }
    case kOpAccountUpdate:
        // Code 1 brings the record asked for by RequestAccountInformation; any other code is taken
        // as the answer to UpdateAccount.
        if (code == 1) {
            ReadAccountRecord(data, position, account);
            if (ShowAccountDialog) ShowAccountDialog(kAccountInformation);
        } else {
            services_.Say("Account updated successfully", 0);
        }
        return;
    case kOpCreateAccountStep2:
        if (code == 1) services_.Say(kAccountCreated, 0);
        if (code == 2) {
            services_.MsgBox2("Account Name already exists. Either someone is using that name or "
                              "you have already created this account.",
                              kMsgBoxOk, "Error", -1);
            if (CloseAccountDialog) CloseAccountDialog();
        }
        return;
    default:
        return;
    }
}

} // namespace vellumar
