/*
 * Puts the server's records into SQLite and reads them back, mostly through Statement, a local
 * object that prepares the SQL, takes its values in the order of the question marks, is stepped,
 * and is finalised when the method returns. The constructor opens the file and brings its tables
 * up to kSchemaVersion before another method can run; Execute serves there for SQL without values.
 * Lookups copy the columns into plain structs, so nothing returned depends on the statement. Where
 * a write may clash with a key, OR IGNORE or OR REPLACE in its SQL decides which row stays.
 */
#include "server/store.h"

#include <sqlite3.h>

#include <stdexcept>

namespace vellumar::server {

namespace {

// One prepared statement, its values bound by position from 1.
class Statement {
  public:
    // When preparing fails, SQLite leaves stmt_ null, so nothing is lost although the destructor
    // doesn't run after the throw.
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("SQL error: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Each call fills the next question mark, so the order of the calls must match the SQL.
    // SQLITE_TRANSIENT makes SQLite copy the text, which may then go away before the step. An
    // empty string is bound as empty text, not as NULL, and so satisfies the NOT NULL columns.
    Statement& Bind(const std::string& text) {
        sqlite3_bind_text(stmt_, ++index_, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int64_t number) {
        sqlite3_bind_int64(stmt_, ++index_, number);
        return *this;
    }
    // Steps once; a failed step reads the same as having no further row.
    bool Row() { return sqlite3_step(stmt_) == SQLITE_ROW; }
    bool Done() { return sqlite3_step(stmt_) == SQLITE_DONE; }
    // SQLite gives a null pointer for a NULL column and for a zero-length value, so both come back
    // as an empty string. The length is asked for after the pointer and used for the copy, so a
    // zero byte inside the text doesn't cut it short.
    std::string Text(int column) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return bytes ? std::string(bytes,
                                   static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                     : std::string();
    }
    int64_t Number(int column) { return sqlite3_column_int64(stmt_, column); }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int index_ = 0;
};

// The INSERT statements below name no columns, so their values must follow the column order here.
// Emails compare without regard to ASCII case, while account and game names are case-sensitive
// keys.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS game_accounts (
    account_name TEXT PRIMARY KEY, handle TEXT NOT NULL, password_hash TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS service_accounts (
    email TEXT PRIMARY KEY COLLATE NOCASE, registration_name TEXT NOT NULL,
    password_hash TEXT NOT NULL, phone TEXT NOT NULL, secret_question TEXT NOT NULL,
    secret_answer_hash TEXT NOT NULL, reserved1 TEXT NOT NULL, reserved2 TEXT NOT NULL,
    reserved3 TEXT NOT NULL, reserved_tail TEXT NOT NULL,
    reset_token_hash TEXT, reset_expires INTEGER);
CREATE TABLE IF NOT EXISTS games (
    name TEXT PRIMARY KEY, product TEXT NOT NULL, host_handle TEXT NOT NULL,
    description TEXT NOT NULL, status INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS game_players (
    game TEXT NOT NULL, account TEXT NOT NULL, PRIMARY KEY (game, account));
)sql";

} // namespace

Store::Store(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the message and must be closed.
        // The message is copied first, because closing frees it.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
    // With a write-ahead log, NORMAL may lose the latest commits in a power cut but keeps the
    // database consistent.
    Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    Statement version(db_, "PRAGMA user_version");
    // A new file reports 0, so it takes the same path as an older schema.
    const int64_t found = version.Row() ? version.Number(0) : 0;
    if (found > kSchemaVersion) {
        throw std::runtime_error("the database was written by a newer server (schema " +
                                 std::to_string(found) + ")");
    }
    if (found < kSchemaVersion) {
        // The tables and the version number are committed together, so a start cut short leaves
        // the old number and the next start repeats the work. For a file at version 1, IF NOT
        // EXISTS keeps the tables it has and adds those it lacks.
        Execute("BEGIN");
        Execute(kSchema);
        Execute(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
        Execute("COMMIT");
    }
}

Store::~Store() {
    sqlite3_close(db_);
}

void Store::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and then freed before the throw.
        const std::string message = error ? error : "unknown";
        sqlite3_free(error);
        throw std::runtime_error("SQL error: " + message);
    }
}

std::optional<GameAccount> Store::FindGameAccount(const std::string& name) {
    Statement s(db_, "SELECT account_name, handle, password_hash FROM game_accounts "
                     "WHERE account_name = ?");
    s.Bind(name);
    if (!s.Row()) return std::nullopt;
    return GameAccount{s.Text(0), s.Text(1), s.Text(2)};
}

bool Store::AddGameAccount(const GameAccount& account) {
    Statement s(db_, "INSERT OR IGNORE INTO game_accounts VALUES (?, ?, ?)");
    s.Bind(account.AccountName).Bind(account.Handle).Bind(account.PasswordHash);
    // A name already taken is ignored without an error, so the step still ends as done; only the
    // count of changed rows, 0 instead of 1, shows that nothing was added.
    return s.Done() && sqlite3_changes(db_) == 1;
}

void Store::SetHandle(const std::string& name, const std::string& handle) {
    Statement s(db_, "UPDATE game_accounts SET handle = ? WHERE account_name = ?");
    s.Bind(handle).Bind(name).Done();
}

std::optional<ServiceAccount> Store::FindServiceAccount(const std::string& email) {
    Statement s(db_, "SELECT email, registration_name, password_hash, phone, secret_question, "
                     "secret_answer_hash, reserved1, reserved2, reserved3, reserved_tail "
                     "FROM service_accounts WHERE email = ?");
    s.Bind(email);
    if (!s.Row()) return std::nullopt;
    return ServiceAccount{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4),
                          s.Text(5), s.Text(6), s.Text(7), s.Text(8), s.Text(9)};
}

bool Store::RegistrationNameTaken(const std::string& name) {
    // The column has no collation of its own, so the query asks for one: a name differing only in
    // ASCII case counts as taken.
    Statement s(db_, "SELECT 1 FROM service_accounts WHERE registration_name = ? COLLATE NOCASE");
    s.Bind(name);
    return s.Row();
}

bool Store::AddServiceAccount(const ServiceAccount& a) {
    Statement s(db_, "INSERT OR IGNORE INTO service_accounts VALUES "
                     "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, NULL)");
    s.Bind(a.Email).Bind(a.RegistrationName).Bind(a.PasswordHash).Bind(a.Phone);
    s.Bind(a.SecretQuestion).Bind(a.SecretAnswerHash).Bind(a.Reserved1).Bind(a.Reserved2);
    s.Bind(a.Reserved3).Bind(a.ReservedTail);
    // False when the email already has an account, in whatever ASCII case it was written.
    return s.Done() && sqlite3_changes(db_) == 1;
}

// The email picks the row; it, the registration name and any reset token stay as they are. An
// unknown email changes nothing.
void Store::UpdateServiceAccount(const ServiceAccount& a) {
    Statement s(db_, "UPDATE service_accounts SET password_hash = ?, phone = ?, "
                     "secret_question = ?, secret_answer_hash = ?, reserved1 = ?, reserved2 = ?, "
                     "reserved3 = ?, reserved_tail = ? WHERE email = ?");
    s.Bind(a.PasswordHash).Bind(a.Phone).Bind(a.SecretQuestion).Bind(a.SecretAnswerHash);
    s.Bind(a.Reserved1).Bind(a.Reserved2).Bind(a.Reserved3).Bind(a.ReservedTail).Bind(a.Email);
    s.Done();
}

void Store::SetResetToken(const std::string& email, const std::string& tokenHash, int64_t expires) {
    // An account has room for one token, so a new one replaces the last.
    Statement s(db_, "UPDATE service_accounts SET reset_token_hash = ?, reset_expires = ? "
                     "WHERE email = ?");
    s.Bind(tokenHash).Bind(expires).Bind(email).Done();
}

// Returns the expiry without comparing it with the clock, so the caller must do that. An unknown
// email and an account without a token both give nullopt.
std::optional<std::pair<std::string, int64_t>> Store::ResetToken(const std::string& email) {
    Statement s(db_, "SELECT reset_token_hash, reset_expires FROM service_accounts "
                     "WHERE email = ? AND reset_token_hash IS NOT NULL");
    s.Bind(email);
    if (!s.Row()) return std::nullopt;
    return std::make_pair(s.Text(0), s.Number(1));
}

void Store::ClearResetToken(const std::string& email) {
    Statement s(db_, "UPDATE service_accounts SET reset_token_hash = NULL, reset_expires = NULL "
                     "WHERE email = ?");
    s.Bind(email).Done();
}

void Store::PutGame(const StoredGame& g) {
    // Replacing deletes the old row and inserts a new one, which moves a changed game to the end
    // of GameNamesOldestFirst.
    Statement s(db_, "INSERT OR REPLACE INTO games VALUES (?, ?, ?, ?, ?)");
    s.Bind(g.Name).Bind(g.Product).Bind(g.HostHandle).Bind(g.Description).Bind(int64_t{g.Status});
    s.Done();
}

std::optional<StoredGame> Store::FindGame(const std::string& name) {
    Statement s(db_, "SELECT name, product, host_handle, description, status FROM games "
                     "WHERE name = ?");
    s.Bind(name);
    if (!s.Row()) return std::nullopt;
    return StoredGame{s.Text(0), s.Text(1), s.Text(2), s.Text(3),
                      static_cast<uint8_t>(s.Number(4))};
}

std::vector<StoredGame> Store::Games() {
    Statement s(db_, "SELECT name, product, host_handle, description, status FROM games "
                     "ORDER BY name");
    std::vector<StoredGame> games;
    while (s.Row()) {
        games.push_back(
            {s.Text(0), s.Text(1), s.Text(2), s.Text(3), static_cast<uint8_t>(s.Number(4))});
    }
    return games;
}

std::size_t Store::GameCount() {
    Statement s(db_, "SELECT COUNT(*) FROM games");
    return s.Row() ? static_cast<std::size_t>(s.Number(0)) : 0;
}

// A game stored again (INSERT OR REPLACE) takes a new row id, so row ids run oldest first.
std::vector<std::string> Store::GameNamesOldestFirst() {
    Statement s(db_, "SELECT name FROM games ORDER BY rowid");
    std::vector<std::string> names;
    while (s.Row())
        names.push_back(s.Text(0));
    return names;
}

void Store::DeleteGame(const std::string& name) {
    Statement s(db_, "DELETE FROM games WHERE name = ?");
    s.Bind(name).Done();
}

void Store::RenameGame(const std::string& name, const std::string& newName) {
    // An update keeps the row id, so a renamed game keeps its age. A different game already stored
    // under the new name is removed. The admitted players are keyed by game name and follow only
    // through MovePlayers.
    Statement s(db_, "UPDATE OR REPLACE games SET name = ? WHERE name = ?");
    s.Bind(newName).Bind(name).Done();
}

void Store::AdmitPlayer(const std::string& game, const std::string& account) {
    // Admitting the same account twice leaves the one row.
    Statement s(db_, "INSERT OR IGNORE INTO game_players VALUES (?, ?)");
    s.Bind(game).Bind(account).Done();
}

bool Store::Admitted(const std::string& game, const std::string& account) {
    Statement s(db_, "SELECT 1 FROM game_players WHERE game = ? AND account = ?");
    s.Bind(game).Bind(account);
    return s.Row();
}

void Store::MovePlayers(const std::string& game, const std::string& newGame) {
    // A player already let into the new game keeps that row; his old one goes.
    Statement move(db_, "UPDATE OR IGNORE game_players SET game = ? WHERE game = ?");
    // If the old game has players 1 and 2 and the new one has 2, player 1 moves, while the row for
    // 2 would break the primary key and is skipped. The delete below then removes that leftover,
    // and the new game has 1 and 2.
    move.Bind(newGame).Bind(game).Done();
    Statement left(db_, "DELETE FROM game_players WHERE game = ?");
    left.Bind(game).Done();
}

} // namespace vellumar::server
