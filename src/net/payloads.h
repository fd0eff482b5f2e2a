// The payloads of the game-server protocol, built and read the same way by the game and by
// vellumar-server. Every number is big-endian and unsigned, every text a masked string with
// the one-byte length. Readers are strict: a payload that ends early or holds a value out
// of range gives nullopt, never a read outside the payload.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamestate/packed_string.h"

namespace vellumar {

// Field writers shared by the payloads.
std::string PackUnsigned(uint32_t value, int width);
std::string Masked(std::string_view text);

// Operation 6, "login". A new account's login carries no version.
struct LoginMessage {
    std::string AccountName;
    std::string Handle;
    std::string Password;
    std::string Product = "VLR";
    bool HasVersion = true;
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
};
std::string EncodeLogin(const LoginMessage& login); // data after the operation byte
std::optional<LoginMessage> DecodeLogin(std::string_view data);

// Operation 15, "create game".
struct CreateGameMessage {
    std::string AccountName;
    std::string Product = "VLR";
    std::string Description;
    uint8_t Status = 0;
};
std::string EncodeCreateGame(const CreateGameMessage& game);
std::optional<CreateGameMessage> DecodeCreateGame(std::string_view data);

// A game message as a client sends it: the target only for operations 1, 2 and 4 (dropped
// for the others), the from-name for game operations 1 and 4, else the game number.
std::string BuildGameMessage(uint8_t op, uint8_t gameOp, std::string_view target,
                             std::string_view fromName, int16_t gameNumber, std::string_view data);

// What the server reads of a client's game message: the operation, the target (empty when
// the operation has none) and everything after it, which it forwards unchanged.
struct OutgoingGameMessage {
    uint8_t Operation = 0;
    std::string Target;
    std::string Body; // game operation onwards
};
std::optional<OutgoingGameMessage> DecodeOutgoingGameMessage(std::string_view payload);
// The payload the receivers get: the operation, the sender's account name, the body.
std::string ForwardedGameMessage(uint8_t op, std::string_view sender, std::string_view body);

// A game message as received: sender, game operation, then from-name or game number, then
// the data.
struct IncomingGameMessage {
    uint8_t Operation = 0;
    std::string Sender;
    uint8_t GameOperation = 0;
    std::string FromName;
    int16_t GameNumber = 0;
    std::string Data;
};
std::optional<IncomingGameMessage> DecodeIncomingGameMessage(std::string_view payload);

// Operation 12: one user's record, and the request for a list.
struct UserRecord {
    std::string AccountName;
    std::string Handle;
    std::string Description;
    uint8_t Status = 0;
    std::string Fourth;
    uint16_t Zone = 0;
    std::string Game;
    bool operator==(const UserRecord&) const = default;
};
std::string EncodeUserRecordList(const std::vector<UserRecord>& users);
std::optional<std::vector<UserRecord>> DecodeUserRecordList(std::string_view data);

struct UserListRequest {
    uint8_t Scope = 0;
    std::string Filter; // scopes 1, 2 and 4
};
constexpr bool UserScopeHasFilter(int scope) {
    return scope == 1 || scope == 2 || scope == 4;
}
std::string EncodeUserListRequest(const UserListRequest& request);
std::optional<UserListRequest> DecodeUserListRequest(std::string_view data);

// Operation 16: one game's record.
struct GameRecord {
    std::string Product;
    std::string Name;
    std::string HostHandle;
    uint8_t Status = 0;
    std::string Text1;
    std::string Text2;
    bool operator==(const GameRecord&) const = default;
};
std::string EncodeGameRecordList(const std::vector<GameRecord>& games);
std::optional<std::vector<GameRecord>> DecodeGameRecordList(std::string_view data);

// Operations 8 and 17: a keyed field of a user's or a game's record. The key is
// recognised in any letter case and sent as given; its value is a text or a number by the
// key. A key outside the table has no encoding.
enum class RecordKind { User, Game };
struct RecordUpdate {
    std::string Name; // the account or the game
    std::string Key;
    std::string Text;
    uint32_t Number = 0;
};
std::optional<std::string> EncodeRecordUpdate(RecordKind kind, const RecordUpdate& update);
std::optional<RecordUpdate> DecodeRecordUpdate(RecordKind kind, std::string_view data);

// Operation 25: the lock request and its reply.
struct LockRequest {
    uint16_t HoldSeconds = 0;
    uint16_t RequestId = 0;
    uint16_t GameNumber = 0;
    std::vector<uint32_t> Keys;
};
constexpr std::size_t kMaxLockKeys = 64;
std::string EncodeLockRequest(const LockRequest& request);
std::optional<LockRequest> DecodeLockRequest(std::string_view data);
struct LockReply {
    uint16_t RequestId = 0;
    bool Refused = false;
};
std::string EncodeLockReply(const LockReply& reply);
std::optional<LockReply> DecodeLockReply(std::string_view data);

// The account values the account dialogs edit and AccountRecord carries.
struct AccountDetails {
    std::string RegistrationName;
    std::string Email;
    std::string Password;
    std::string Phone;
    std::string SecretQuestion;
    std::string SecretAnswer;
    std::string ReservedText1;
    std::string ReservedText2;
    std::string ReservedText3;
    std::string ReservedTail;
    std::string LastTypedPassword;
};
// The twelve fields in order; 13 bytes for empty details.
std::string WriteAccountRecord(const AccountDetails& details);
// Reads the fields in order into `details`; a field the payload no longer holds leaves its
// value as it was. Returns false when the record was cut short.
bool ReadAccountRecord(std::string_view data, int32_t& position, AccountDetails& details);

// Texts of a request: the e-mail and the rest, as many masked strings as `count`.
std::string EncodeTexts(const std::vector<std::string>& texts);
std::optional<std::vector<std::string>> DecodeTexts(std::string_view data, std::size_t count);

// Operations 51 and 52: a text and a title.
std::string EncodeMessageBox(std::string_view text, std::string_view title);
// Operation 20, sub-code 1: the user who left.
std::string EncodeUserLeft(std::string_view account);

} // namespace vellumar
