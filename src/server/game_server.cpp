#include "server/game_server.h"

#include <chrono>
#include <fstream>
#include <system_error>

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

int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Op(uint8_t op) {
    return std::string(1, static_cast<char>(op));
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

GameServer::GameServer(Store& store, ServerOptions options, Send send, Clock clock)
    : store_(store), options_(std::move(options)), send_(std::move(send)),
      clock_(std::move(clock)) {}

void GameServer::Connected(ClientId client) {
    clients_[client] = Client{};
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
    const std::string game = gone.Game.empty() && HostsGame(gone) ? gone.Account : gone.Game;
    if (game.empty()) return;
    for (const auto& [other, client] : clients_) {
        if (client.LoggedIn && (client.Game == game || client.Account == game)) {
            Reply(other, kOpServerMessage, EncodeUserLeft(gone.Account));
        }
    }
}

void GameServer::Reply(ClientId client, uint8_t op, std::string_view data) {
    send_(client, Op(op) + std::string(data));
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
    if (!login || login->AccountName.empty()) return refuse("The login was not understood.");
    if (login->Password.empty()) return refuse("This account has no password.");
    const std::optional<GameAccount> known = store_.FindGameAccount(login->AccountName);
    if (known) {
        if (!VerifyPassword(known->PasswordHash, login->Password)) {
            return refuse("The password of this account is wrong.");
        }
        if (known->Handle != login->Handle) store_.SetHandle(login->AccountName, login->Handle);
    } else if (login->HasVersion) {
        return refuse("There is no such account.");
    } else if (!store_.AddGameAccount({login->AccountName, login->Handle,
                                       HashPassword(login->Password, options_.Cost)})) {
        return refuse("The account could not be made.");
    }
    if (client.LoggedIn && client.Account != login->AccountName) {
        if (const auto owner = byAccount_.find(client.Account);
            owner != byAccount_.end() && owner->second == id) {
            byAccount_.erase(owner);
        }
    }
    client.LoggedIn = true;
    client.Account = login->AccountName;
    client.Handle = login->Handle;
    client.Product = login->Product;
    byAccount_[client.Account] = id; // a newer connection of the account takes its messages
    Reply(id, kOpLogin, Masked(kLoginAccepted));
}

void GameServer::ForwardGameMessage(ClientId id, Client& client, std::string_view payload) {
    const std::optional<OutgoingGameMessage> message = DecodeOutgoingGameMessage(payload);
    if (!message) return;
    const std::string forwarded =
        ForwardedGameMessage(message->Operation, client.Account, message->Body);
    auto deliver = [&](auto&& wanted) {
        for (const auto& [other, receiver] : clients_) {
            if (other != id && receiver.LoggedIn && wanted(receiver)) send_(other, forwarded);
        }
    };
    switch (message->Operation) {
    case kOpSendToGame: {
        const std::string& game = message->Target;
        const bool member = client.Account == game || client.Game == game;
        if (!member) return;
        deliver([&game](const Client& c) { return c.Account == game || c.Game == game; });
        return;
    }
    case kOpSendToGamer:
        if (Client* receiver = Online(message->Target)) {
            send_(byAccount_[message->Target], forwarded);
            (void)receiver;
        }
        return;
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

void GameServer::UserRecordUpdate(ClientId, Client& client, std::string_view data) {
    const std::optional<RecordUpdate> update = DecodeRecordUpdate(RecordKind::User, data);
    if (!update) return;
    const std::string key = UpperCase(update->Key);
    if (update->Name != client.Account) {
        // A host puts players into his own game, or takes them out of it; nothing else of
        // another user's record can be changed.
        Client* other = Online(update->Name);
        if (other == nullptr || key != "GAMEOWNER" || !HostsGame(client)) return;
        const bool joins = update->Text == client.Account;
        const bool leaves = update->Text.empty() && other->Game == client.Account;
        if (joins) admitted_[client.Account].insert(update->Name);
        if (joins || leaves) other->Game = update->Text;
        return;
    }
    if (key == "HANDLE") {
        client.Handle = update->Text;
        store_.SetHandle(client.Account, client.Handle);
    } else if (key == "DESCRIPTION") {
        client.Description = update->Text;
    } else if (key == "GAMEOWNER") {
        // A user leaves a game, hosts his own, or comes back to one whose host let him in;
        // he cannot make himself a member of anyone else's game (and hear its messages).
        const auto admitted = admitted_.find(update->Text);
        const bool allowed =
            update->Text.empty() || update->Text == client.Account ||
            (admitted != admitted_.end() && admitted->second.count(client.Account));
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

void GameServer::CreateGame(ClientId, Client& client, std::string_view data) {
    const std::optional<CreateGameMessage> game = DecodeCreateGame(data);
    if (!game || game->AccountName != client.Account) return;
    store_.PutGame({client.Account, game->Product, client.Handle, game->Description, game->Status});
}

void GameServer::AskGames(ClientId id, Client&, std::string_view data) {
    if (data.size() != 1) return;
    std::vector<GameRecord> games;
    for (const StoredGame& game : store_.Games()) {
        games.push_back(
            {game.Product, game.Name, game.HostHandle, game.Status, game.Description, ""});
    }
    Reply(id, kOpAskGames, EncodeGameRecordList(games));
}

void GameServer::GameRecordUpdate(ClientId, Client& client, std::string_view data) {
    const std::optional<RecordUpdate> update = DecodeRecordUpdate(RecordKind::Game, data);
    if (!update || update->Name != client.Account) return; // the host's own game only
    std::optional<StoredGame> game = store_.FindGame(update->Name);
    if (!game) return;
    const std::string key = UpperCase(update->Key);
    if (key == "STATUS") {
        game->Status = static_cast<uint8_t>(update->Number);
        store_.PutGame(*game);
    } else if (key == "DESCRIPTION") {
        game->Description = update->Text;
        store_.PutGame(*game);
    } else if (key == "OWNER") {
        // Hosting passes only to a player of this game who is on line.
        Client* heir = Online(update->Text);
        if (heir == nullptr || heir->Game != game->Name) return;
        store_.RenameGame(game->Name, update->Text);
        // The players let in stay let in, and the old host becomes one of them.
        std::set<std::string> players = std::move(admitted_[game->Name]);
        admitted_.erase(game->Name);
        players.insert(client.Account);
        admitted_[update->Text].merge(players);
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
}

void GameServer::LockKeys(ClientId id, Client&, std::string_view data) {
    const std::optional<LockRequest> request = DecodeLockRequest(data);
    if (!request) return;
    const double now = clock_();
    bool refused = false;
    for (uint32_t key : request->Keys) {
        const auto held = locks_.find({request->GameNumber, key});
        if (held != locks_.end() && held->second.Holder != id && held->second.Expires > now) {
            refused = true;
        }
    }
    if (!refused) {
        const double hold = std::min<double>(request->HoldSeconds, kMaxLockHold);
        for (uint32_t key : request->Keys)
            locks_[{request->GameNumber, key}] = {id, now + hold};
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
    if (!store_.FindServiceAccount(email)) {
        Reply(id, kOpRecoverPassword, PackUnsigned(2, 1));
        return;
    }
    const std::string token = NewResetToken();
    store_.SetResetToken(email, HashPassword(token, options_.Cost),
                         UnixSeconds() + kResetTokenSeconds);
    WriteResetMail(email, token);
    Reply(id, kOpRecoverPassword, PackUnsigned(1, 1));
}

void GameServer::AccountSignIn(ClientId id, Client& client, std::string_view data) {
    const auto texts = DecodeTexts(data, 2);
    if (!texts) return;
    client.ServiceEmail.clear();
    const std::optional<ServiceAccount> account = store_.FindServiceAccount((*texts)[0]);
    if (!account) {
        Reply(id, kOpAccountSignIn, PackUnsigned(2, 1));
    } else if (!VerifyPassword(account->PasswordHash, (*texts)[1])) {
        Reply(id, kOpAccountSignIn, PackUnsigned(3, 1));
    } else {
        client.ServiceEmail = account->Email;
        Reply(id, kOpAccountSignIn, PackUnsigned(1, 1) + RecordOf(*account));
    }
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
    const ServiceAccount account{
        d.Email,
        d.RegistrationName,
        HashPassword(d.Password, options_.Cost),
        d.Phone,
        d.SecretQuestion,
        d.SecretAnswer.empty() ? "" : HashPassword(d.SecretAnswer, options_.Cost),
        d.ReservedText1,
        d.ReservedText2,
        d.ReservedText3,
        d.ReservedTail};
    Reply(id, kOpCreateAccountStep2, PackUnsigned(store_.AddServiceAccount(account) ? 1 : 2, 1));
}

void GameServer::AccountUpdate(ClientId id, Client& client, std::string_view data) {
    PackedReader reader(data, 1);
    const int32_t code = reader.Unsigned(1);
    if (reader.Failed()) return;
    if (code == 1) {
        const auto texts = DecodeTexts(data.substr(1), 2);
        if (!texts) return;
        const std::optional<ServiceAccount> account = store_.FindServiceAccount((*texts)[0]);
        const bool signedIn = account && client.ServiceEmail == account->Email;
        if (!account || (!signedIn && !VerifyPassword(account->PasswordHash, (*texts)[1]))) {
            Refuse(id, "Password error.");
            return;
        }
        Reply(id, kOpAccountUpdate, PackUnsigned(1, 1) + RecordOf(*account));
        return;
    }
    AccountDetails d;
    int32_t position = 2;
    if (!ReadAccountRecord(data, position, d)) return;
    // Only the account signed in on this connection, and never its name or e-mail.
    std::optional<ServiceAccount> account = store_.FindServiceAccount(client.ServiceEmail);
    if (client.ServiceEmail.empty() || !account || d.Email != account->Email) {
        Refuse(id, "You must login to your account first");
        return;
    }
    account->Phone = d.Phone;
    if (!d.SecretQuestion.empty()) account->SecretQuestion = d.SecretQuestion;
    if (!d.SecretAnswer.empty())
        account->SecretAnswerHash = HashPassword(d.SecretAnswer, options_.Cost);
    account->Reserved1 = d.ReservedText1;
    account->Reserved2 = d.ReservedText2;
    account->Reserved3 = d.ReservedText3;
    account->ReservedTail = d.ReservedTail;
    store_.UpdateServiceAccount(*account);
    Reply(id, kOpAccountUpdate, PackUnsigned(0, 1));
}

void GameServer::ChangePassword(ClientId id, Client& client, std::string_view data) {
    const auto texts = DecodeTexts(data, 3);
    if (!texts) return;
    client.ServiceEmail.clear();
    const auto& [email, oldPassword, newPassword] = std::tie((*texts)[0], (*texts)[1], (*texts)[2]);
    std::optional<ServiceAccount> account = store_.FindServiceAccount(email);
    if (!account) {
        Reply(id, kOpChangePassword, PackUnsigned(2, 1));
        return;
    }
    bool proven = VerifyPassword(account->PasswordHash, oldPassword);
    if (!proven) {
        // A reset token from the recovery mail stands in for the old password once.
        const auto token = store_.ResetToken(account->Email);
        proven =
            token && token->second > UnixSeconds() && VerifyPassword(token->first, oldPassword);
    }
    if (!proven) {
        Reply(id, kOpChangePassword, PackUnsigned(3, 1));
        return;
    }
    if (newPassword.size() < kMinPasswordLength) {
        Refuse(id, "Password required and must be at least six characters");
        return;
    }
    account->PasswordHash = HashPassword(newPassword, options_.Cost);
    store_.UpdateServiceAccount(*account);
    store_.ClearResetToken(account->Email);
    client.ServiceEmail = account->Email;
    Reply(id, kOpChangePassword, PackUnsigned(1, 1) + RecordOf(*account));
}

} // namespace vellumar::server
