// The game's side of the game-server connection: frames out through writeMessage, frames
// in through the data event into the receive ring, the ring drained by the read timer into
// the operation dispatch, the keep-alive, logging in, chat replies and reconnecting. The
// socket itself and the timer are the front end's (a ServerLink and a 50 ms timer calling
// ProcessIncomingData); everything here is plain logic on the game's thread.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/account_file.h"
#include "net/frame.h"
#include "net/network_session.h"
#include "net/payloads.h"
#include "world/hook_list.h"

namespace vellumar {

class Services;
struct Game;

// The socket of the connection (a TLS socket in the program, a fake in tests).
class ServerLink {
  public:
    virtual ~ServerLink() = default;
    // Starts connecting ("loading the form"); the connect event follows. 0 or an error code.
    virtual int Open(const std::string& host, uint16_t port) = 0;
    virtual bool Connected() const = 0;
    // Writes every byte or fails: the number written, or -1 with the error set.
    virtual int Write(std::string_view bytes, int& error, std::string& errorText) = 0;
    virtual int Disconnect() = 0; // 0 or an error number
    virtual void Cancel() = 0;
    // Drops the socket and everything it held ("unloading the form").
    virtual void Close() = 0;
};

// What a host's game is offered as when his connection came back on its own.
inline constexpr char kRestartedGameDescription[] = "Restarted Vellumar";
// The answer to a chat that went out, from the chat menu or as a reply.
inline constexpr char kChatSentText[] = "Sent";

constexpr int kWouldBlock = 10035;
constexpr int kInProgress = 10036;

struct NetworkSettings {
    std::string GameServerAddress;
    std::string GameServerPort = "5555";
    std::string AddressSiteName = "vellumar"; // the web site that supplies the address
    std::string ContactEmail = "support@vellumar.invalid";
    std::filesystem::path AccountFilePath;
    std::filesystem::path ClientLogPath;
    double NetworkTimeout = 5.0;
    double ReconnectInterval = 5.0;
    int ConnectTries = 10;
};

// The account dialogs that replies open: the front end lays them out.
enum AccountDialogKind : int16_t {
    kAccountInformation = 1,
    kAccountLogin = 3,
    kPasswordChange = 9,
    kPasswordRecovery = 13,
    kCreateAccount = 14,
    kCreateAccountStep2 = 15,
};

class NetworkClient {
  public:
    NetworkClient(Services& services, ServerLink& link, NetworkSettings settings);

    // The settings, read when connecting (the program settles its folders after wiring).
    NetworkSettings& Settings() { return settings_; }

    // The game whose players and announcements the game messages reach (may be none).
    void SetGame(Game* game) { game_ = game; }

    NetworkSession session;
    AccountDetails account;
    ServerLists lists;
    CellLockState locks;
    bool ChatOff = false;
    std::array<bool, 128> ReceivedOperationFlags{};

    // Hooks the rest of the program fills; each may be empty.
    // Game operations carried out by the game's own rules (pause, finished turn, time is
    // up, move, joining, whole games, batches, transfer, result, game over).
    std::function<void(const IncomingGameMessage&)> OnGameOperation;
    // Operation 20: that user has left; also our own account when the server closes.
    std::function<void(std::string_view account)> OnUserLeft;
    // The connection ends: the network game in progress is left and kept locally.
    std::function<void()> OnLeaveRemoteGame;
    // A login with the account went out: a network game in progress takes its place on the
    // server again, whoever asked for the connection; a host offers it with `description`.
    std::function<void(std::string_view description)> OnLoggedIn;
    // What was received and waited unread has all been read.
    std::function<void()> OnReceivedAllRead;
    // Replies 44 and 45 open an account dialog; reply 47 with code 2 closes it.
    std::function<void(AccountDialogKind kind)> ShowAccountDialog;
    std::function<void()> CloseAccountDialog;
    // A refused login opens the main menu.
    std::function<void()> ShowMainMenu;
    // Whether the last announcement's sound still plays.
    std::function<bool()> AnnouncementPlaying;

    // The hooks above, by name.
    HookList ListHooks() const;

    // --- the connection window
    // Loading the form: delete the client log, connect to the configured server. Neither
    // loading nor unloading drops what was received and not yet read: a reconnect in the
    // middle of a game still reads what the server sent before the connection fell (the
    // host's start of a period among it).
    void LoadForm();
    void UnloadForm();
    // The player left the server: what it sent before is no longer his to hear.
    void ForgetReceived();
    int ConnectToServer(const std::string& host, uint16_t port);
    void CancelConnection();
    bool Connected() const { return link_.Connected(); }

    // Socket events.
    void SocketConnected();
    void SocketClosed();
    // Whether the data event may read now (not while the ring is full).
    bool ReadyToRead();
    void SocketDataArrived(std::string_view bytes);

    // Sends one frame carrying `payload`; retries a write that would block.
    void writeMessage(std::string_view payload);
    void QueueServerMessage(uint8_t op, std::string_view data, bool flush);
    void SendGameMessage(uint8_t op, uint8_t gameOp, std::string_view target,
                         std::string_view fromName, std::string_view data);

    // 1: the read timer (keep-alive and drain); 2: a key press (keep-alive, and the end of
    // a chat line's reading).
    void ProcessIncomingData(int calledFrom);
    // A chat line is being read: the payloads received after it wait.
    bool ChatBeingRead() const;
    void ParseInString(std::string_view payload);
    const IncomingMessageRing& Ring() const { return ring_; }
    // A received payload is being handled: the handler runs inside the connection's own
    // reading, which reads nothing more until it returns.
    bool HandlingReceived() const { return handling_ > 0; }

    // --- login and chat
    // -1 when connected, else 0. A login while a network game is played puts the game
    // back on the server (OnLoggedIn), a host's offered with `gameDescription`.
    int16_t MakeConnection(bool withLogin,
                           std::string_view gameDescription = kRestartedGameDescription);
    // The reconnect of a game in play that the program makes on its own (MakeConnection with
    // login): the player does not wait for it, so its waits take none of his keys; a key he
    // presses meanwhile (the Return that closes a box open under it) does its own work.
    int16_t ReconnectBehindTheGame();
    // Connects and sets up a new account under the handle the player gives. The account
    // file keeps the account it holds until the server has made the new one; without a
    // handle (Escape) no account is made and the file's account logs in again. -1 when
    // connected, else 0.
    int16_t ConnectWithNewAccount();
    // The server accepted the login of this connection.
    bool LoggedIn() const { return loggedIn_; }
    // A login went out on this connection and its answer has not come yet.
    bool LoginAwaited() const { return loginAwaited_; }
    // Refused: the refusal was said and the main menu shown, or the connection fell (said).
    enum class LoginOutcome { LoggedIn, Refused, NotSent, TimedOut };
    // Waits for the answer to the login that went out, half a minute at most (a time-out
    // is said).
    LoginOutcome AwaitLogin();
    void ReplyToChat();
    void ReconnectToServer();
    // After a new connection, puts a game in progress back on the server: the host offers
    // it again (with `description`) and takes his players back into it; another player
    // takes his place in it again.
    void RegisterGameAgain(std::string_view description);
    // Waits until the operation's reply came (true) or the time-out passed.
    bool WaitForServerReply(double seconds, uint8_t op);
    bool RequestUserRecords(std::string_view accountName);
    void SayOperationTimedOut();
    void UpdateUserRecord(std::string_view accountName, std::string_view key, std::string_view text,
                          uint32_t number = 0);
    void UpdateGameRecord(std::string_view gameName, std::string_view key, std::string_view text,
                          uint32_t number = 0);
    void SendCreateGame(std::string_view description, uint8_t status);

    // --- the account service requests
    void RecoverPassword(std::string_view email);
    void AccountSignIn(std::string_view email, std::string_view password);
    void CreateAccount();
    void CreateAccountStep2();
    void RequestAccountInformation(); // code 1
    void UpdateAccount();             // code 2
    void ChangePassword(std::string_view email, std::string_view oldPassword,
                        std::string_view newPassword);

  private:
    void Disconnect();
    void Announce(std::string_view text);
    void QueueFrame(std::string payload);
    void DispatchGameMessage(std::string_view payload);
    void HandleChat(const IncomingGameMessage& message);
    void HandleLoginReply(std::string_view payload);
    void HandleAccountReply(uint8_t op, std::string_view payload);
    void HandleServerMessage(std::string_view payload);
    void HandlePing(std::string_view payload);
    void HandleMessageBox(uint8_t op, std::string_view payload);
    void HandleLockReply(std::string_view payload);
    // The tries of connecting, then `login`; -1 when connected, else 0.
    int16_t Connect(const std::function<void()>& login);
    bool connectWaitTakesKeys_ = true; // a key ends a wait between the tries, and only that
    void LoginWithAccountFile(std::string_view gameDescription);
    void LogInWithAccount(const AccountFileContents& account, std::string_view gameDescription);
    // Asks the handle and sends the new account's login; false (nothing sent) without one.
    bool SetUpNewAccount();
    void ForgetLogin();

    Services& services_;
    ServerLink& link_;
    NetworkSettings settings_;
    Game* game_ = nullptr;
    IncomingMessageRing ring_;
    FrameReader frames_;
    std::string pendingServerBuffer_;
    bool formLoaded_ = false;
    // A connection is being made: what was received before waits for the login, as what its
    // handling sends before then would reach nobody.
    bool connecting_ = false;
    // The account information was asked for before the login to the account service.
    bool accountInformationAfterLogin_ = false;
    bool loggedIn_ = false;
    bool loginAwaited_ = false;
    // The new account whose login awaits its answer: it replaces the account file only
    // once the server has made it, as a refused one would otherwise cost the player his
    // account.
    std::optional<AccountFileContents> newAccount_;
    // The account-service e-mail whose password the service accepted (replies 41 and 46);
    // a login to the game server proves nothing of it, and must not pass off an e-mail
    // whose password was refused as logged in.
    std::string provenEmail_;
    int handling_ = 0;         // nested ParseInString calls
    double chatReadUntil_ = 0; // monotonic seconds: the last chat line's reading ends
};

} // namespace vellumar
