#include "server/game_server.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <system_error>

#include "net/frame.h"
#include "net/payloads.h"
#include "net/server_operations.h"
#include "reports/report_text.h"

namespace vellumar::server {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMinPasswordLength = 6;
constexpr double kMaxLockHold = 60.0;
constexpr int64_t kResetTokenSeconds = 3600;
constexpr char kLoginAccepted[] = "";
constexpr double kHour = 3600;
constexpr double kDay = 24 * kHour;

// Wrong passwords: a few at once, then waits from five seconds up to a minute. A shorter
// wait is over before a player has typed his next try: he would never notice it.
LimitPolicy FailedPasswordPolicy(int freeAttempts) {
    return {freeAttempts, 5.0, 60.0, 15 * 60.0};
}
// New accounts of one address: a few, then each further one ten minutes after the last,
// twenty, forty and so on up to a day.
LimitPolicy NewAccountPolicy(int freeAccounts) {
    return {freeAccounts, 600.0, kDay, kDay};
}
// Reset mails: each replaces the last token, so a few are plenty.
constexpr LimitPolicy kRecoveryPolicy{3, 600.0, kDay, kDay};

constexpr char kWaitTitle[] = "Please wait";
constexpr char kLoggedInElsewhere[] =
    "Your account has just logged in on another connection.  This connection is closed.";
constexpr char kTooManyAccounts[] =
    "Too many new accounts were made from your address.  Please try again later.";
constexpr char kTooManyRecoveries[] =
    "Too many password recovery requests were made.  Please try again later.";

// "1 second", "5 seconds": a wait rounded up to whole seconds.
std::string WaitText(double wait) {
    const auto seconds = static_cast<long>(std::ceil(wait));
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// What a refused text is told: "<what> is longer than <limit> characters.<then>".
std::string LongerThan(std::string_view what, std::size_t limit, std::string_view then = "") {
    return std::string(what) + " is longer than " + std::to_string(limit) + " characters." +
           std::string(then);
}

int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Op(uint8_t op) {
    return std::string(1, static_cast<char>(op));
}

SharedFrame FrameOf(std::string_view payload) {
    return std::make_shared<const std::string>(BuildServerFrame(payload));
}

// Keys of the attempt limits: accounts of the game and of the account service are apart.
std::string GameAccountKey(const std::string& account) {
    return "game:" + account;
}
std::string ServiceAccountKey(const std::string& email) {
    return "mail:" + UpperCase(email);
}

// The first `count` texts of a payload that did not decode because the text after them is
// longer than the wire's texts carry (the game's own client never sends one; a changed
// client may); nullopt when it failed otherwise.
std::optional<std::vector<std::string>> TextsBeforeAnOverlongOne(std::string_view data, int count) {
    PackedReader reader(data, 1);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(reader.Text());
    if (reader.Failed()) return std::nullopt;
    int64_t length = reader.Unsigned(1);
    if (length == kLongTextLength) length = static_cast<uint32_t>(reader.Unsigned(4));
    if (reader.Failed() || length <= static_cast<int64_t>(kMaxGameDescriptionLength))
        return std::nullopt;
    return texts;
}

// Game operations anyone may send anyone: words between users, and a join request. Every
// other one (the whole game, a batch of changes, the start, a hand-over) is game data.
bool IsTalk(uint8_t gameOp) {
    return gameOp == kSSMessage || gameOp == kSSChat || gameOp == kSSJoinGame;
}

} // namespace

const GameServer::Operation GameServer::kOperations[] = {
    {kOpSendToGame, true, &GameServer::ForwardGameMessage},
    {kOpSendToGamer, true, &GameServer::ForwardGameMessage},
    {kOpSendToAll, true, &GameServer::ForwardGameMessage},
    {kOpSendToGameType, true, &GameServer::ForwardGameMessage},
    {kOpSendToZone, true, &GameServer::ForwardGameMessage},
    {kOpSendToLobby, true, &GameServer::ForwardGameMessage},
    {kOpLogin, false, &GameServer::Login},
    {kOpUserRecordUpdate, true, &GameServer::UserRecordUpdate},
    {kOpPing, false, &GameServer::Ping},
    {kOpAskUserRecords, true, &GameServer::AskUserRecords},
    {kOpCreateGame, true, &GameServer::CreateGame},
    {kOpAskGames, true, &GameServer::AskGames},
    {kOpGameRecordUpdate, true, &GameServer::GameRecordUpdate},
    {kOpGameRecordDelete, true, &GameServer::GameRecordDelete},
    {kOpLockKeys, true, &GameServer::LockKeys},
    {kOpUnlockKeys, true, &GameServer::UnlockKeys},
    {kOpKeepAlive, false, &GameServer::KeepAlive},
    {kOpRecoverPassword, false, &GameServer::RecoverPassword},
    {kOpAccountSignIn, false, &GameServer::AccountSignIn},
    {kOpCreateAccount, false, &GameServer::CreateAccount},
    {kOpAccountUpdate, false, &GameServer::AccountUpdate},
    {kOpChangePassword, false, &GameServer::ChangePassword},
    {kOpCreateAccountStep2, false, &GameServer::CreateAccountStep2},
};

GameServer::GameServer(asio::io_context& io, Store& store, ServerOptions options, Send send,
                       Resume resume, End end, Clock clock)
    : io_(io), store_(store), options_(std::move(options)), send_(std::move(send)),
      resume_(std::move(resume)), end_(std::move(end)), clock_(std::move(clock)),
      failedPasswords_(FailedPasswordPolicy(options_.Limits.FreeFailedAttempts)),
      newAccounts_(NewAccountPolicy(options_.Limits.FreeNewAccounts)),
      recoveryRequests_(kRecoveryPolicy), workers_(std::max(1u, options_.Limits.HashThreads)) {}

GameServer::~GameServer() {
    // Checks not yet begun are dropped; those under way finish before the rest goes.
    workers_.stop();
    workers_.join();
}

void GameServer::Connected(ClientId client, std::string address) {
    clients_[client] = Client{};
    clients_[client].Address = std::move(address);
}

bool GameServer::Waiting(ClientId client) const {
    const auto found = clients_.find(client);
    return found != clients_.end() && found->second.Waiting;
}

bool GameServer::LoggedIn(ClientId client) const {
    const auto found = clients_.find(client);
    return found != clients_.end() && found->second.LoggedIn;
}

void GameServer::Tick() {
    const double now = clock_();
    std::erase_if(locks_, [now](const auto& entry) { return entry.second.Expires <= now; });
    failedPasswords_.Forget(now);
    newAccounts_.Forget(now);
    recoveryRequests_.Forget(now);
}

void GameServer::Disconnected(ClientId id) {
    const auto found = clients_.find(id);
    if (found == clients_.end()) return;
    ReleaseLocks(id);
    const Client gone = std::move(found->second);
    clients_.erase(found);
    if (!gone.LoggedIn) return;
    if (const auto owner = byAccount_.find(gone.Account);
        owner != byAccount_.end() && owner->second == id) {
        byAccount_.erase(owner);
    }
    // The players of the game the user was in hear that he left.
    const std::string game = GameOf(gone);
    if (game.empty()) return;
    const SharedFrame left = FrameOf(Op(kOpServerMessage) + EncodeUserLeft(gone.Account));
    for (const auto& [other, client] : clients_) {
        if (client.LoggedIn && (client.Game == game || client.Account == game)) send_(other, left);
    }
}

void GameServer::Reply(ClientId client, uint8_t op, std::string_view data) {
    send_(client, FrameOf(Op(op) + std::string(data)));
}

void GameServer::Refuse(ClientId client, std::string_view text) {
    Reply(client, kOpMessageBox, EncodeMessageBox(text, "Error"));
}

GameServer::Client* GameServer::Online(const std::string& account) {
    const auto found = byAccount_.find(account);
    if (found == byAccount_.end()) return nullptr;
    const auto client = clients_.find(found->second);
    return client == clients_.end() ? nullptr : &client->second;
}

bool GameServer::HostsGame(const Client& client) const {
    return client.LoggedIn && store_.FindGame(client.Account).has_value();
}

// The game the client plays in: the one he joined, or his own while he hosts it.
std::string GameServer::GameOf(const Client& client) const {
    if (!client.LoggedIn) return {};
    if (!client.Game.empty()) return client.Game;
    return HostsGame(client) ? client.Account : std::string();
}

// Whether game data from `sender` may reach `receiver`: both play one game, or the sender
// hosts the game the receiver asked to join (a joiner gets the whole game and his own view
// before the host puts him into it).
bool GameServer::MayGetGameData(const Client& sender, const Client& receiver) const {
    const std::string game = GameOf(sender);
    if (game.empty()) return false;
    return (game == sender.Account && receiver.JoinRequest == game) || GameOf(receiver) == game;
}

// ---------------------------------------------------------------- password work

// Runs `work` on a worker thread and `done` on the event loop with its result, unless the
// client has gone by then. Until `done` has run the connection holds its further payloads,
// so a client has at most one password job at a time and its payloads keep their order.
void GameServer::Offload(ClientId id, Client& client, Work work, Done done) {
    client.Waiting = true;
    asio::post(workers_, [this, id, work = std::move(work), done = std::move(done)]() mutable {
        ++workBegun_;
        Hashed result = work();
        ++workEnded_;
        asio::post(io_, [this, id, result = std::move(result), done = std::move(done)] {
            const auto found = clients_.find(id);
            if (found == clients_.end()) return;
            found->second.Waiting = false;
            try {
                done(id, found->second, result);
            } catch (const std::exception& error) {
                std::cerr << "vellumar-server: connection " << id << ": failed: " << error.what()
                          << ", closed" << std::endl;
                return resume_(id, false);
            }
            resume_(id, true);
        });
    });
}

// Offload for a password check of `account` (a limit key): when the account or the
// address has failed too often lately, the check waits its turn, and the client hears
// how long. A check that proves right clears the account's count.
void GameServer::CheckPassword(ClientId id, Client& client, const std::string& account, Work work,
                               Done done) {
    const double now = clock_();
    const double wait =
        std::max(failedPasswords_.Wait(account, now), failedPasswords_.Wait(client.Address, now));
    failedPasswords_.Count(account, now);
    failedPasswords_.Count(client.Address, now);
    Done settle = [this, account, done = std::move(done)](ClientId id, Client& client,
                                                          const Hashed& result) {
        if (result.Proven) {
            failedPasswords_.Clear(account);
            failedPasswords_.Forgive(client.Address);
        }
        // A wrong password that makes the next attempt wait says so at once: the player
        // hears how long before he tries again, not only after he has.
        const double now = clock_();
        const double next = std::max(failedPasswords_.Wait(account, now),
                                     failedPasswords_.Wait(client.Address, now));
        done(id, client, result);
        if (!result.Proven && next > 0) {
            Reply(id, kOpMessageBoxLow,
                  EncodeMessageBox("Too many wrong passwords.  Please wait " + WaitText(next) +
                                       " before you try again.",
                                   kWaitTitle));
        }
    };
    if (wait <= 0) return Offload(id, client, std::move(work), std::move(settle));
    client.Waiting = true;
    Reply(id, kOpMessageBoxLow,
          EncodeMessageBox("Too many wrong passwords.  This attempt is checked in " +
                               WaitText(wait) + ".",
                           kWaitTitle));
    auto timer = std::make_shared<asio::steady_timer>(
        io_, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                 std::chrono::duration<double>(wait)));
    timer->async_wait([this, id, timer, work = std::move(work),
                       settle = std::move(settle)](const std::error_code& error) mutable {
        const auto found = clients_.find(id);
        if (error || found == clients_.end()) return;
        Offload(id, found->second, std::move(work), std::move(settle));
    });
}

// Counts a new account of the client's address, or says why there is none.
bool GameServer::NewAccountAllowed(Client& client) {
    const double now = clock_();
    if (newAccounts_.Wait(client.Address, now) > 0) return false;
    newAccounts_.Count(client.Address, now);
    return true;
}

void GameServer::Payload(ClientId id, std::string_view payload) {
    const auto found = clients_.find(id);
    if (found == clients_.end() || payload.empty()) return;
    Client& client = found->second;
    const auto op = static_cast<uint8_t>(payload[0]);
    for (const Operation& operation : kOperations) {
        if (operation.Op != op) continue;
        // Before a login is accepted nothing but the login, the ping, the keep-alive and the
        // account service is taken; the rest is dropped (a refused login already said why).
        if (operation.NeedsLogin && !client.LoggedIn) return;
        const std::string_view data = IsGameMessageOperation(op) ? payload : payload.substr(1);
        (this->*operation.Handle)(id, client, data);
        return;
    }
    Reply(id, kOpMessageBox,
          EncodeMessageBox("Operation code not found" + std::to_string(op), "Remote Error"));
}

// ---------------------------------------------------------------- login and records

void GameServer::Login(ClientId id, Client& client, std::string_view data) {
    const std::optional<LoginMessage> login = DecodeLogin(data);
    auto refuse = [&](const char* why) { Reply(id, kOpLogin, Masked(why)); };
    if (!login || login->AccountName.empty() || login->AccountName.size() > kMaxNameLength ||
        login->Product.size() > kMaxNameLength) {
        return refuse("The login was not understood.");
    }
    // Refused, the client forgets its account and asks for a handle again at the next login.
    if (login->Handle.size() > kMaxNameLength) {
        return Reply(
            id, kOpLogin,
            Masked(LongerThan("Your handle", kMaxNameLength, "  Please choose a shorter one.")));
    }
    if (login->Password.empty()) return refuse("This account has no password.");
    const std::optional<GameAccount> known = store_.FindGameAccount(login->AccountName);
    if (known) {
        CheckPassword(
            id, client, GameAccountKey(login->AccountName),
            [hash = known->PasswordHash, password = login->Password] {
                return Hashed{VerifyPassword(hash, password), {}, {}};
            },
            [this, login = *login](ClientId id, Client& client, const Hashed& result) {
                if (!result.Proven) {
                    Reply(id, kOpLogin, Masked("The password of this account is wrong."));
                    return;
                }
                FinishLogin(id, client, login);
            });
        return;
    }
    if (login->HasVersion) return refuse("There is no such account.");
    if (!NewAccountAllowed(client)) return refuse(kTooManyAccounts);
    Offload(
        id, client,
        [password = login->Password, cost = options_.Cost] {
            return Hashed{true, HashPassword(password, cost), {}};
        },
        [this, login = *login](ClientId id, Client& client, const Hashed& result) {
            if (!store_.AddGameAccount({login.AccountName, login.Handle, result.Hash})) {
                Reply(id, kOpLogin, Masked("The account could not be made."));
                return;
            }
            FinishLogin(id, client, login);
        });
}

void GameServer::FinishLogin(ClientId id, Client& client, const LoginMessage& login) {
    if (const std::optional<GameAccount> known = store_.FindGameAccount(login.AccountName);
        known && known->Handle != login.Handle) {
        store_.SetHandle(login.AccountName, login.Handle);
    }
    if (client.LoggedIn && client.Account != login.AccountName) {
        if (const auto owner = byAccount_.find(client.Account);
            owner != byAccount_.end() && owner->second == id) {
            byAccount_.erase(owner);
        }
    }
    // One account, one connection. The newer login wins: the older connection may be one
    // the network lost without the server noticing yet, and refusing the newer would make
    // its program forget the account.
    if (const auto older = byAccount_.find(login.AccountName);
        older != byAccount_.end() && older->second != id) {
        EndOlderLogin(older->second);
    }
    client.LoggedIn = true;
    client.Account = login.AccountName;
    client.Handle = login.Handle;
    client.Product = login.Product;
    byAccount_[client.Account] = id;
    Reply(id, kOpLogin, Masked(kLoginAccepted));
}

// The older connection hears why it ends and is closed once that has gone out. It is
// logged out at once: it gets no more messages, and its going tells no one that the user
// left, as he is still here.
void GameServer::EndOlderLogin(ClientId older) {
    const auto found = clients_.find(older);
    if (found == clients_.end()) return;
    ReleaseLocks(older);
    found->second.LoggedIn = false;
    Reply(older, kOpMessageBox, EncodeMessageBox(kLoggedInElsewhere, kLoggedInElsewhereTitle));
    end_(older);
}

void GameServer::ForwardGameMessage(ClientId id, Client& client, std::string_view payload) {
    const std::optional<OutgoingGameMessage> message = DecodeOutgoingGameMessage(payload);
    if (!message) return;
    const auto gameOp = static_cast<uint8_t>(message->Body[0]);
    const bool talk = IsTalk(gameOp);
    if (talk && message->Body.size() > kMaxTalkLength)
        return Refuse(id, LongerThan("Your message was not sent: it", kMaxTalkLength));
    const SharedFrame forwarded =
        FrameOf(ForwardedGameMessage(message->Operation, client.Account, message->Body));
    auto deliver = [&](auto&& wanted) {
        for (const auto& [other, receiver] : clients_) {
            if (other != id && receiver.LoggedIn && wanted(receiver)) send_(other, forwarded);
        }
    };
    if (message->Operation == kOpSendToGame) {
        const std::string& game = message->Target;
        const bool member = client.Account == game || client.Game == game;
        if (!member) return;
        deliver([&game](const Client& c) { return c.Account == game || c.Game == game; });
        return;
    }
    if (message->Operation == kOpSendToGamer) {
        // A join request is the user's consent to be put into that host's game.
        if (gameOp == kSSJoinGame) client.JoinRequest = message->Target;
        const Client* receiver = Online(message->Target);
        if (receiver == nullptr || (!talk && !MayGetGameData(client, *receiver))) return;
        send_(byAccount_.at(message->Target), forwarded);
        return;
    }
    // What goes to many users beyond one game is words, never game data.
    if (!talk) return;
    switch (message->Operation) {
    case kOpSendToAll:
        deliver([](const Client&) { return true; });
        return;
    case kOpSendToGameType:
        deliver([&message](const Client& c) { return c.Product == message->Target; });
        return;
    case kOpSendToZone:
        deliver([&client](const Client& c) { return c.Zone == client.Zone; });
        return;
    case kOpSendToLobby:
        deliver([](const Client& c) { return c.Game.empty(); });
        return;
    default:
        return;
    }
}

void GameServer::UserRecordUpdate(ClientId id, Client& client, std::string_view data) {
    const std::optional<RecordUpdate> update = DecodeRecordUpdate(RecordKind::User, data);
    if (!update) return;
    const std::string key = UpperCase(update->Key);
    if (update->Name != client.Account) {
        // A host puts into his own game a player who asked to join it (or whom he let in
        // before), or takes one of his players out of it; nothing else of another user's
        // record can be changed.
        Client* other = Online(update->Name);
        if (other == nullptr || key != "GAMEOWNER" || !HostsGame(client)) return;
        const std::string& game = client.Account;
        const bool asked = other->JoinRequest == game || other->Game == game ||
                           store_.Admitted(game, update->Name);
        const bool joins = update->Text == game && asked;
        const bool leaves = update->Text.empty() && other->Game == game;
        if (joins) {
            store_.AdmitPlayer(game, update->Name);
            other->JoinRequest.clear();
        }
        if (joins || leaves) other->Game = update->Text;
        return;
    }
    if (key == "HANDLE") {
        if (update->Text.size() > kMaxNameLength)
            return Refuse(id, LongerThan("Your handle", kMaxNameLength));
        client.Handle = update->Text;
        store_.SetHandle(client.Account, client.Handle);
    } else if (key == "DESCRIPTION") {
        if (update->Text.size() > kMaxUserDescriptionLength)
            return Refuse(id, LongerThan("Your description", kMaxUserDescriptionLength));
        client.Description = update->Text;
    } else if (key == "GAMEOWNER") {
        // A user leaves a game, hosts his own, or comes back to one whose host let him in;
        // he cannot make himself a member of anyone else's game (and hear its messages).
        const bool allowed = update->Text.empty() || update->Text == client.Account ||
                             store_.Admitted(update->Text, client.Account);
        if (allowed) client.Game = update->Text;
    } else if (key == "STATUS") {
        client.Status = static_cast<uint8_t>(update->Number);
    } else if (key == "GAMEZONE") {
        client.Zone = static_cast<uint16_t>(update->Number);
    }
}

void GameServer::Ping(ClientId id, Client&, std::string_view) {
    std::size_t online = 0;
    for (const auto& [other, client] : clients_)
        online += client.LoggedIn ? 1 : 0;
    Reply(id, kOpPing,
          "The game server is running.  " + std::to_string(online) + " users are on line.");
}

void GameServer::AskUserRecords(ClientId id, Client&, std::string_view data) {
    const std::optional<UserListRequest> request = DecodeUserListRequest(data);
    if (!request) return;
    std::vector<UserRecord> users;
    for (const auto& [other, c] : clients_) {
        if (!c.LoggedIn) continue;
        bool wanted = false;
        switch (request->Scope) {
        case kUsersOfGame:
            wanted = c.Game == request->Filter || c.Account == request->Filter;
            break;
        case kUserByAccount:
            wanted = c.Account == request->Filter;
            break;
        case kAllUsers:
            wanted = true;
            break;
        case kUsersOfProduct:
            wanted = c.Product == request->Filter;
            break;
        case kUsersInLobby:
            wanted = c.Game.empty();
            break;
        default:
            break;
        }
        if (wanted) {
            users.push_back(
                {c.Account, c.Handle, c.Description, c.Status, c.Fourth, c.Zone, c.Game});
        }
    }
    Reply(id, kOpAskUserRecords, EncodeUserRecordList(users));
}

// An account hosts one game, under its own name: creating it again replaces it. The server
// holds a bounded number of games; when they are all taken, the one whose host is not on
// line and that changed longest ago gives way (its host creates it again when he comes
// back), and when every host is on line the new game is refused.
void GameServer::CreateGame(ClientId id, Client& client, std::string_view data) {
    const std::optional<CreateGameMessage> game = DecodeCreateGame(data);
    if (!game && TextsBeforeAnOverlongOne(data, 2)) {
        return Refuse(
            id, LongerThan("The game was not created: its description", kMaxGameDescriptionLength));
    }
    if (!game || game->AccountName != client.Account || game->Product.size() > kMaxNameLength)
        return;
    if (!store_.FindGame(client.Account) && !RoomForAGame()) {
        return Refuse(id, "The game was not created: the server already has " +
                              std::to_string(options_.Limits.Games) +
                              " games.  Please try again later.");
    }
    store_.PutGame({client.Account, game->Product, client.Handle, game->Description, game->Status});
    gameList_.reset();
}

bool GameServer::RoomForAGame() {
    if (store_.GameCount() < options_.Limits.Games) return true;
    for (const std::string& name : store_.GameNamesOldestFirst()) {
        if (Online(name) != nullptr) continue;
        store_.DeleteGame(name);
        gameList_.reset();
        return true;
    }
    return false;
}

// The list is built once and shared by everyone who asks until a game changes, so a long
// list is held once however many ask for it.
void GameServer::AskGames(ClientId id, Client&, std::string_view data) {
    if (data.size() != 1) return;
    if (!gameList_) {
        std::vector<GameRecord> games;
        for (const StoredGame& game : store_.Games()) {
            games.push_back(
                {game.Product, game.Name, game.HostHandle, game.Status, game.Description, ""});
        }
        gameList_ = FrameOf(Op(kOpAskGames) + EncodeGameRecordList(games));
    }
    send_(id, gameList_);
}

void GameServer::GameRecordUpdate(ClientId id, Client& client, std::string_view data) {
    const std::optional<RecordUpdate> update = DecodeRecordUpdate(RecordKind::Game, data);
    if (!update) {
        const auto texts = TextsBeforeAnOverlongOne(data, 2); // the game's name, the key
        if (texts && (*texts)[0] == client.Account && UpperCase((*texts)[1]) == "DESCRIPTION") {
            Refuse(id, LongerThan("The game's description was not changed: it",
                                  kMaxGameDescriptionLength));
        }
        return;
    }
    if (update->Name != client.Account) return; // the host's own game only
    std::optional<StoredGame> game = store_.FindGame(update->Name);
    if (!game) return;
    const std::string key = UpperCase(update->Key);
    if (key == "STATUS") {
        game->Status = static_cast<uint8_t>(update->Number);
        store_.PutGame(*game);
        gameList_.reset();
    } else if (key == "DESCRIPTION") {
        game->Description = update->Text;
        store_.PutGame(*game);
        gameList_.reset();
    } else if (key == "OWNER") {
        // Hosting passes only to a player of this game who is on line.
        Client* heir = Online(update->Text);
        if (heir == nullptr || heir->Game != game->Name) return;
        store_.RenameGame(game->Name, update->Text);
        gameList_.reset();
        // The players let in stay let in, and the old host becomes one of them.
        store_.MovePlayers(game->Name, update->Text);
        store_.AdmitPlayer(update->Text, client.Account);
        for (auto& [other, c] : clients_) {
            if (c.Game == game->Name) c.Game = update->Text;
        }
        heir->Game.clear();
        client.Game = update->Text;
    }
}

void GameServer::GameRecordDelete(ClientId, Client& client, std::string_view data) {
    const std::optional<std::vector<std::string>> name = DecodeTexts(data, 1);
    if (!name || name->front() != client.Account) return;
    store_.DeleteGame(client.Account);
    gameList_.reset();
    // Its players are free at once, though each program tells of it only when its player
    // has heard that the host left: the host's next game may invite them meanwhile.
    for (auto& [other, c] : clients_) {
        if (c.Game == client.Account) c.Game.clear();
    }
}

// Locks belong to the game of the player who asks: a user in no game holds none, and the
// players of one game never stand in the way of another's. Each lock lasts its hold time
// at most, and one player holds no more than one request's worth of keys.
void GameServer::LockKeys(ClientId id, Client& client, std::string_view data) {
    const std::optional<LockRequest> request = DecodeLockRequest(data);
    if (!request) return;
    const double now = clock_();
    std::erase_if(locks_, [now](const auto& entry) { return entry.second.Expires <= now; });
    const std::string game = GameOf(client);
    bool refused = game.empty();
    std::size_t held = 0;
    for (const auto& [key, lock] : locks_)
        held += lock.Holder == id ? 1 : 0;
    refused = refused || held + request->Keys.size() > kMaxLockKeys;
    for (uint32_t key : request->Keys) {
        const auto found = locks_.find({game, request->GameNumber, key});
        if (found != locks_.end() && found->second.Holder != id) refused = true;
    }
    if (!refused) {
        const double hold = std::min<double>(request->HoldSeconds, kMaxLockHold);
        for (uint32_t key : request->Keys)
            locks_[{game, request->GameNumber, key}] = {id, now + hold};
    }
    Reply(id, kOpLockKeys, EncodeLockReply({request->RequestId, refused}));
}

void GameServer::UnlockKeys(ClientId id, Client&, std::string_view) {
    ReleaseLocks(id);
}

void GameServer::ReleaseLocks(ClientId id) {
    std::erase_if(locks_, [id](const auto& entry) { return entry.second.Holder == id; });
}

void GameServer::KeepAlive(ClientId, Client&, std::string_view) {}

// ---------------------------------------------------------------- the account service

std::string GameServer::RecordOf(const ServiceAccount& a) const {
    AccountDetails details;
    details.RegistrationName = a.RegistrationName;
    details.Email = a.Email;
    details.Phone = a.Phone;
    details.SecretQuestion = a.SecretQuestion;
    details.ReservedText1 = a.Reserved1;
    details.ReservedText2 = a.Reserved2;
    details.ReservedText3 = a.Reserved3;
    details.ReservedTail = a.ReservedTail;
    return WriteAccountRecord(details); // password and secret answer are never sent back
}

void GameServer::WriteResetMail(const std::string& email, const std::string& token) {
    if (options_.Outbox.empty()) return;
    std::error_code error;
    fs::create_directories(options_.Outbox, error);
    const fs::path file = options_.Outbox / ("reset-" + std::to_string(UnixSeconds()) + "-" +
                                             std::to_string(++mails_) + ".txt");
    {
        std::ofstream out(file, std::ios::binary);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace, error);
        out << "To: " << email << "\n\nYour Vellumar password reset code is " << token
            << "\nEnter it as the old password in the password change within an hour.\n";
    }
}

void GameServer::RecoverPassword(ClientId id, Client& client, std::string_view data) {
    const auto texts = DecodeTexts(data, 1);
    if (!texts) return;
    client.ServiceEmail.clear();
    const std::string& email = texts->front();
    const double now = clock_();
    const std::string account = ServiceAccountKey(email);
    if (recoveryRequests_.Wait(client.Address, now) > 0 ||
        recoveryRequests_.Wait(account, now) > 0) {
        return Refuse(id, kTooManyRecoveries);
    }
    recoveryRequests_.Count(client.Address, now);
    if (!store_.FindServiceAccount(email)) {
        Reply(id, kOpRecoverPassword, PackUnsigned(2, 1));
        return;
    }
    recoveryRequests_.Count(account, now);
    const std::string token = NewResetToken();
    Offload(
        id, client,
        [token, cost = options_.Cost] {
            return Hashed{true, HashPassword(token, cost), {}};
        },
        [this, email, token](ClientId id, Client&, const Hashed& result) {
            store_.SetResetToken(email, result.Hash, UnixSeconds() + kResetTokenSeconds);
            WriteResetMail(email, token);
            Reply(id, kOpRecoverPassword, PackUnsigned(1, 1));
        });
}

void GameServer::AccountSignIn(ClientId id, Client& client, std::string_view data) {
    const auto texts = DecodeTexts(data, 2);
    if (!texts) return;
    client.ServiceEmail.clear();
    const std::optional<ServiceAccount> account = store_.FindServiceAccount((*texts)[0]);
    if (!account) {
        Reply(id, kOpAccountSignIn, PackUnsigned(2, 1));
        return;
    }
    CheckPassword(
        id, client, ServiceAccountKey(account->Email),
        [hash = account->PasswordHash, password = (*texts)[1]] {
            return Hashed{VerifyPassword(hash, password), {}, {}};
        },
        [this, email = account->Email](ClientId id, Client& client, const Hashed& result) {
            const std::optional<ServiceAccount> account = store_.FindServiceAccount(email);
            if (!result.Proven || !account) {
                Reply(id, kOpAccountSignIn, PackUnsigned(3, 1));
                return;
            }
            client.ServiceEmail = account->Email;
            Reply(id, kOpAccountSignIn, PackUnsigned(1, 1) + RecordOf(*account));
        });
}

void GameServer::CreateAccount(ClientId id, Client&, std::string_view data) {
    AccountDetails details;
    int32_t position = 1;
    if (!ReadAccountRecord(data, position, details) || details.Email.empty()) return;
    const bool emailTaken = store_.FindServiceAccount(details.Email).has_value();
    const bool nameTaken = store_.RegistrationNameTaken(details.RegistrationName);
    Reply(id, kOpCreateAccount,
          PackUnsigned(emailTaken ? 1 : 0, 1) + PackUnsigned(nameTaken ? 1 : 0, 1));
}

void GameServer::CreateAccountStep2(ClientId id, Client& client, std::string_view data) {
    AccountDetails d;
    int32_t position = 1;
    if (!ReadAccountRecord(data, position, d) || d.Email.empty()) return;
    client.ServiceEmail.clear();
    if (d.Password.size() < kMinPasswordLength) {
        Refuse(id, "Password required and must be at least six characters");
        return;
    }
    if (store_.FindServiceAccount(d.Email)) {
        Reply(id, kOpCreateAccountStep2, PackUnsigned(2, 1));
        return;
    }
    if (!NewAccountAllowed(client)) return Refuse(id, kTooManyAccounts);
    Offload(
        id, client,
        [password = d.Password, answer = d.SecretAnswer, cost = options_.Cost] {
            return Hashed{true, HashPassword(password, cost),
                          answer.empty() ? "" : HashPassword(answer, cost)};
        },
        [this, d](ClientId id, Client&, const Hashed& result) {
            const ServiceAccount account{d.Email,         d.RegistrationName, result.Hash,
                                         d.Phone,         d.SecretQuestion,   result.SecondHash,
                                         d.ReservedText1, d.ReservedText2,    d.ReservedText3,
                                         d.ReservedTail};
            Reply(id, kOpCreateAccountStep2,
                  PackUnsigned(store_.AddServiceAccount(account) ? 1 : 2, 1));
        });
}

void GameServer::AccountUpdate(ClientId id, Client& client, std::string_view data) {
    PackedReader reader(data, 1);
    const int32_t code = reader.Unsigned(1);
    if (reader.Failed()) return;
    if (code == 1) {
        const auto texts = DecodeTexts(data.substr(1), 2);
        if (!texts) return;
        const std::optional<ServiceAccount> account = store_.FindServiceAccount((*texts)[0]);
        if (!account) return Refuse(id, "Password error.");
        auto answer = [this](ClientId id, Client&, const ServiceAccount& account) {
            Reply(id, kOpAccountUpdate, PackUnsigned(1, 1) + RecordOf(account));
        };
        if (client.ServiceEmail == account->Email) return answer(id, client, *account);
        CheckPassword(
            id, client, ServiceAccountKey(account->Email),
            [hash = account->PasswordHash, password = (*texts)[1]] {
                return Hashed{VerifyPassword(hash, password), {}, {}};
            },
            [this, answer, account = *account](ClientId id, Client& client, const Hashed& result) {
                if (!result.Proven) return Refuse(id, "Password error.");
                answer(id, client, account);
            });
        return;
    }
    AccountDetails d;
    int32_t position = 2;
    if (!ReadAccountRecord(data, position, d)) return;
    // Only the account signed in on this connection, and never its name or e-mail.
    const std::optional<ServiceAccount> account = store_.FindServiceAccount(client.ServiceEmail);
    if (client.ServiceEmail.empty() || !account || d.Email != account->Email) {
        Refuse(id, "You must login to your account first");
        return;
    }
    Offload(
        id, client,
        [answer = d.SecretAnswer, cost = options_.Cost] {
            return Hashed{true, answer.empty() ? "" : HashPassword(answer, cost), {}};
        },
        [this, d](ClientId id, Client& client, const Hashed& result) {
            std::optional<ServiceAccount> account = store_.FindServiceAccount(client.ServiceEmail);
            if (!account) return Refuse(id, "You must login to your account first");
            account->Phone = d.Phone;
            if (!d.SecretQuestion.empty()) account->SecretQuestion = d.SecretQuestion;
            if (!result.Hash.empty()) account->SecretAnswerHash = result.Hash;
            account->Reserved1 = d.ReservedText1;
            account->Reserved2 = d.ReservedText2;
            account->Reserved3 = d.ReservedText3;
            account->ReservedTail = d.ReservedTail;
            store_.UpdateServiceAccount(*account);
            Reply(id, kOpAccountUpdate, PackUnsigned(0, 1));
        });
}

void GameServer::ChangePassword(ClientId id, Client& client, std::string_view data) {
    const auto texts = DecodeTexts(data, 3);
    if (!texts) return;
    client.ServiceEmail.clear();
    const auto& [email, oldPassword, newPassword] = std::tie((*texts)[0], (*texts)[1], (*texts)[2]);
    const std::optional<ServiceAccount> account = store_.FindServiceAccount(email);
    if (!account) {
        Reply(id, kOpChangePassword, PackUnsigned(2, 1));
        return;
    }
    if (newPassword.size() < kMinPasswordLength) {
        Refuse(id, "Password required and must be at least six characters");
        return;
    }
    // A reset token from the recovery mail stands in for the old password once.
    std::optional<std::pair<std::string, int64_t>> token = store_.ResetToken(account->Email);
    if (token && token->second <= UnixSeconds()) token.reset();
    CheckPassword(
        id, client, ServiceAccountKey(account->Email),
        [hash = account->PasswordHash, token, oldPassword = std::string(oldPassword),
         newPassword = std::string(newPassword), cost = options_.Cost] {
            const bool proven = VerifyPassword(hash, oldPassword) ||
                                (token && VerifyPassword(token->first, oldPassword));
            return Hashed{proven, proven ? HashPassword(newPassword, cost) : "", {}};
        },
        [this, email = account->Email](ClientId id, Client& client, const Hashed& result) {
            std::optional<ServiceAccount> account = store_.FindServiceAccount(email);
            if (!result.Proven || !account) {
                Reply(id, kOpChangePassword, PackUnsigned(3, 1));
                return;
            }
            account->PasswordHash = result.Hash;
            store_.UpdateServiceAccount(*account);
            store_.ClearResetToken(account->Email);
            client.ServiceEmail = account->Email;
            Reply(id, kOpChangePassword, PackUnsigned(1, 1) + RecordOf(*account));
        });
}

} // namespace vellumar::server
