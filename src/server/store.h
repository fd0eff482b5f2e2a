// The server's lasting data in one SQLite file: game accounts, account-service records,
// password-reset tokens and games. The schema carries its version; every query binds its
// values, so no text from a client ever becomes SQL.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace vellumar::server {

constexpr int kSchemaVersion = 2; // 2: the players let into each game

struct GameAccount {
    std::string AccountName;
    std::string Handle;
    std::string PasswordHash;
};

struct ServiceAccount {
    std::string Email;
    std::string RegistrationName;
    std::string PasswordHash;
    std::string Phone;
    std::string SecretQuestion;
    std::string SecretAnswerHash;
    std::string Reserved1, Reserved2, Reserved3, ReservedTail;
};

struct StoredGame {
    std::string Name;
    std::string Product;
    std::string HostHandle;
    std::string Description;
    uint8_t Status = 0;
};

class Store {
  public:
    // Opens (creating on first start) the database; throws std::runtime_error on failure.
    explicit Store(const std::filesystem::path& file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::optional<GameAccount> FindGameAccount(const std::string& name);
    bool AddGameAccount(const GameAccount& account);
    void SetHandle(const std::string& name, const std::string& handle);

    std::optional<ServiceAccount> FindServiceAccount(const std::string& email);
    bool RegistrationNameTaken(const std::string& name);
    bool AddServiceAccount(const ServiceAccount& account);
    void UpdateServiceAccount(const ServiceAccount& account);
    void SetResetToken(const std::string& email, const std::string& tokenHash, int64_t expires);
    // The token hash and its expiry (unix seconds) of the account, when one was issued.
    std::optional<std::pair<std::string, int64_t>> ResetToken(const std::string& email);
    void ClearResetToken(const std::string& email);

    void PutGame(const StoredGame& game);
    std::optional<StoredGame> FindGame(const std::string& name);
    std::vector<StoredGame> Games();
    std::size_t GameCount();
    // The names of the games, the one stored (created or changed) longest ago first.
    std::vector<std::string> GameNamesOldestFirst();
    void DeleteGame(const std::string& name);
    void RenameGame(const std::string& name, const std::string& newName);

    // The accounts a host has let into his game: they may come back to it after a lost
    // connection or a restart of the server.
    void AdmitPlayer(const std::string& game, const std::string& account);
    bool Admitted(const std::string& game, const std::string& account);
    // The players let into a game become those of its new name.
    void MovePlayers(const std::string& game, const std::string& newGame);

  private:
    void Execute(const char* sql);
    sqlite3* db_ = nullptr;
};

} // namespace vellumar::server
