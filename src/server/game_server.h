// What vellumar-server does with each payload, apart from sockets: logins and accounts,
// the records of logged-in users and of games, forwarding game messages, and cell locks.
// Every operation is checked against the account logged in on that connection, and every
// game-scoped one against that account's game. Passwords are hashed and checked on a few
// worker threads; while a connection's check runs, its further payloads wait, so they are
// still handled in the order they came.
#pragma once

#include <asio.hpp>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "net/payloads.h"
#include "server/attempt_limiter.h"
#include "server/passwords.h"
#include "server/server_limits.h"
#include "server/store.h"

namespace vellumar::server {

using ClientId = uint64_t;

struct ServerOptions {
    HashCost Cost = HashCost::Interactive;
    // Where reset messages wait for the operator's mail system, one file each.
    std::filesystem::path Outbox;
    ServerLimits Limits;
};

// A whole frame, built once and shared by every connection it goes to.
using SharedFrame = std::shared_ptr<const std::string>;

class GameServer {
  public:
    using Send = std::function<void(ClientId, SharedFrame)>;
    // Its held payloads may go on; or, when `keep` is false, the connection is closed.
    using Resume = std::function<void(ClientId, bool keep)>;
    // Closes the connection once what was sent to it has gone; it takes nothing more.
    using End = std::function<void(ClientId)>;
    using Clock = std::function<double()>; // seconds, monotonic

    // Replies of the workers, and delayed attempts, run on `io`.
    GameServer(asio::io_context& io, Store& store, ServerOptions options, Send send, Resume resume,
               End end, Clock clock);
    ~GameServer();

    void Connected(ClientId client, std::string address);
    void Payload(ClientId client, std::string_view payload);
    void Disconnected(ClientId client);
    // True while a password check of the client runs: its next payloads must wait.
    bool Waiting(ClientId client) const;
    bool LoggedIn(ClientId client) const;
    // Drops expired locks and forgotten attempt counts; called every second or so.
    void Tick();
    std::size_t ClientCount() const { return clients_.size(); }
    // Password jobs the workers have begun and ended so far; safe to read from any thread.
    // That the loop went on while a job ran shows in them without timing anything.
    struct WorkCount {
        uint64_t Begun = 0;
        uint64_t Ended = 0;
    };
    WorkCount PasswordWork() const { return {workBegun_.load(), workEnded_.load()}; }

  private:
    struct Client {
        std::string Address;
        bool Waiting = false;    // a password check runs; the connection holds its payloads
        std::string JoinRequest; // the game this user last asked to join
        bool LoggedIn = false;
        std::string Account;
        std::string Handle;
        std::string Product;
        std::string Description;
        std::string Fourth;
        uint8_t Status = 0;
        uint16_t Zone = 0;
        std::string Game;
        std::string ServiceEmail; // signed in to the account service as this
    };
    struct Lock {
        ClientId Holder;
        double Expires;
    };
    using LockKey = std::tuple<std::string, uint16_t, uint32_t>; // game, its number, the cell
    // What a worker hands back: whether a password proved right, and new hashes.
    struct Hashed {
        bool Proven = false;
        std::string Hash;
        std::string SecondHash;
    };
    using Work = std::function<Hashed()>;
    using Done = std::function<void(ClientId, Client&, const Hashed&)>;
    using Handler = void (GameServer::*)(ClientId, Client&, std::string_view data);
    struct Operation {
        uint8_t Op;
        bool NeedsLogin;
        Handler Handle;
    };
    static const Operation kOperations[];

    void Reply(ClientId client, uint8_t op, std::string_view data);
    void Refuse(ClientId client, std::string_view text);
    Client* Online(const std::string& account);
    bool HostsGame(const Client& client) const;
    std::string GameOf(const Client& client) const;
    bool MayGetGameData(const Client& sender, const Client& receiver) const;

    void CheckPassword(ClientId id, Client& client, const std::string& account, Work work,
                       Done done);
    void Offload(ClientId id, Client& client, Work work, Done done);
    bool NewAccountAllowed(Client& client);

    void Login(ClientId id, Client& client, std::string_view data);
    void ForwardGameMessage(ClientId id, Client& client, std::string_view payload);
    void UserRecordUpdate(ClientId id, Client& client, std::string_view data);
    void Ping(ClientId id, Client& client, std::string_view data);
    void AskUserRecords(ClientId id, Client& client, std::string_view data);
    void CreateGame(ClientId id, Client& client, std::string_view data);
    // Whether a further game may be stored: one is free, or a game of a host gone gives way.
    bool RoomForAGame();
    void AskGames(ClientId id, Client& client, std::string_view data);
    void GameRecordUpdate(ClientId id, Client& client, std::string_view data);
    void GameRecordDelete(ClientId id, Client& client, std::string_view data);
    void LockKeys(ClientId id, Client& client, std::string_view data);
    void UnlockKeys(ClientId id, Client& client, std::string_view data);
    void KeepAlive(ClientId id, Client& client, std::string_view data);
    void RecoverPassword(ClientId id, Client& client, std::string_view data);
    void AccountSignIn(ClientId id, Client& client, std::string_view data);
    void CreateAccount(ClientId id, Client& client, std::string_view data);
    void AccountUpdate(ClientId id, Client& client, std::string_view data);
    void ChangePassword(ClientId id, Client& client, std::string_view data);
    void CreateAccountStep2(ClientId id, Client& client, std::string_view data);

    std::string RecordOf(const ServiceAccount& account) const;
    void ReleaseLocks(ClientId id);
    void WriteResetMail(const std::string& email, const std::string& token);
    void FinishLogin(ClientId id, Client& client, const LoginMessage& login);
    void EndOlderLogin(ClientId older);

    asio::io_context& io_;
    Store& store_;
    ServerOptions options_;
    Send send_;
    Resume resume_;
    End end_;
    Clock clock_;
    std::unordered_map<ClientId, Client> clients_;
    std::unordered_map<std::string, ClientId> byAccount_;
    std::map<LockKey, Lock> locks_;
    SharedFrame gameList_; // the list of games as last sent; empty once a game changed
    uint64_t mails_ = 0;
    AttemptLimiter failedPasswords_;  // by account and by address
    AttemptLimiter newAccounts_;      // by address
    AttemptLimiter recoveryRequests_; // by account and by address
    std::atomic<uint64_t> workBegun_ = 0;
    std::atomic<uint64_t> workEnded_ = 0;
    // Last, so that it stops (and no worker touches this object) before the rest goes.
    asio::thread_pool workers_;
};

} // namespace vellumar::server
