// What vellumar-server does with each payload, apart from sockets: logins and accounts,
// the records of logged-in users and of games, forwarding game messages, and cell locks.
// Every operation is checked against the account logged in on that connection.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/passwords.h"
#include "server/store.h"

namespace vellumar::server {

using ClientId = uint64_t;

struct ServerOptions {
    HashCost Cost = HashCost::Interactive;
    // Where reset messages wait for the operator's mail system, one file each.
    std::filesystem::path Outbox;
};

class GameServer {
  public:
    using Send = std::function<void(ClientId, std::string payload)>;
    using Clock = std::function<double()>; // seconds, monotonic

    GameServer(Store& store, ServerOptions options, Send send, Clock clock);

    void Connected(ClientId client);
    void Payload(ClientId client, std::string_view payload);
    void Disconnected(ClientId client);
    std::size_t ClientCount() const { return clients_.size(); }

  private:
    struct Client {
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

    void Login(ClientId id, Client& client, std::string_view data);
    void ForwardGameMessage(ClientId id, Client& client, std::string_view payload);
    void UserRecordUpdate(ClientId id, Client& client, std::string_view data);
    void Ping(ClientId id, Client& client, std::string_view data);
    void AskUserRecords(ClientId id, Client& client, std::string_view data);
    void CreateGame(ClientId id, Client& client, std::string_view data);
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

    Store& store_;
    ServerOptions options_;
    Send send_;
    Clock clock_;
    std::unordered_map<ClientId, Client> clients_;
    std::unordered_map<std::string, ClientId> byAccount_;
    std::map<std::pair<uint16_t, uint32_t>, Lock> locks_; // by game number and cell key
    // By game: the accounts its host has let in (they may rejoin after a reconnect).
    std::map<std::string, std::set<std::string>> admitted_;
    uint64_t mails_ = 0;
};

} // namespace vellumar::server
