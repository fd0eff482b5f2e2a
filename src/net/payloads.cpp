/*
 * Turns the client's and the server's messages into byte strings and back. The writers append
 * numbers with PackUnsigned and texts with Masked. The readers walk the same fields with a
 * PackedReader and mostly check for failure once, at the end, through Finished. The bytes carry no
 * field names or types, so a writer and its reader must change together, in order and in width. A
 * game message takes the longest path: BuildGameMessage on the sender, DecodeOutgoingGameMessage
 * and ForwardedGameMessage on the server, DecodeIncomingGameMessage on the receiver.
 */
#include "net/payloads.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "net/server_operations.h"
#include "reports/report_text.h"

namespace vellumar {

namespace {

// A strict reader from the first byte of `data`.
PackedReader ReaderOf(std::string_view data) {
    // Reader positions count from 1, not 0; Rest subtracts 1 to get back to a string offset.
    return PackedReader(data, 1);
}

// The rest of the data from the reader's position on.
std::string Rest(std::string_view data, const PackedReader& reader) {
    const auto offset = static_cast<std::size_t>(reader.Position() - 1);
    // The bound is tested first because substr throws when the offset lies past the end. A reader
    // that has used up the data gives an empty string.
    return offset < data.size() ? std::string(data.substr(offset)) : std::string();
}

// Whole-payload readers accept no trailing bytes beyond what they read, except where the
// layout says "the rest".
template <class T> std::optional<T> Finished(const PackedReader& reader, T value) {
    // Readers go on filling their message after a failed read, so this test is what keeps a
    // half-filled value from reaching the caller.
    if (reader.Failed()) return std::nullopt;
    return value;
}

} // namespace

std::string PackUnsigned(uint32_t value, int width) {
    std::string out;
    // The highest byte goes first: 0x1234 with width 2 gives 0x12, 0x34. Bits above the width are
    // dropped without notice, so 300 (0x12C) with width 1 becomes 0x2C, which is 44. The value has
    // 32 bits, so the width must not exceed 4.
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
    return out;
}

std::string Masked(std::string_view text) {
    // The texts written here all share these two flags, which must suit what PackedReader::Text
    // reads; changing them changes the wire format for both ends.
    return PackString(text, false, false);
}

std::string EncodeLogin(const LoginMessage& login) {
    // The empty third text holds a place that DecodeLogin reads and discards; without it the
    // password would be read from the wrong field.
    std::string data = Masked(login.AccountName) + Masked(login.Handle) + Masked("") +
                       Masked(login.Password) + Masked(login.Product);
    // The version takes four bytes at the end: 2.5.300 is sent as 02 05 01 2C. Without a version
    // the data simply stops after the product.
    if (login.HasVersion) {
        data += PackUnsigned(static_cast<uint32_t>(login.Major), 1);
        data += PackUnsigned(static_cast<uint32_t>(login.Minor), 1);
        data += PackUnsigned(static_cast<uint32_t>(login.Revision), 2);
    }
    return data;
}

std::optional<LoginMessage> DecodeLogin(std::string_view data) {
    PackedReader reader = ReaderOf(data);
    LoginMessage login;
    login.AccountName = reader.Text();
    login.Handle = reader.Text();
    reader.Text();
    login.Password = reader.Text();
    login.Product = reader.Text();
    // No flag on the wire says whether a version follows; leftover bytes do. One to three of them
    // count as a version cut short, and the whole login is refused.
    login.HasVersion = reader.Remaining() > 0;
    if (login.HasVersion) {
        login.Major = reader.Unsigned(1);
        login.Minor = reader.Unsigned(1);
        login.Revision = reader.Unsigned(2);
    }
    return Finished(reader, login);
}

// A swap of two texts here would still decode without an error, only into the wrong members, so
// keep the order of DecodeCreateGame.
std::string EncodeCreateGame(const CreateGameMessage& game) {
    return Masked(game.AccountName) + Masked(game.Product) + Masked(game.Description) +
           PackUnsigned(game.Status, 1);
}

std::optional<CreateGameMessage> DecodeCreateGame(std::string_view data) {
    PackedReader reader = ReaderOf(data);
    CreateGameMessage game;
    game.AccountName = reader.Text();
    game.Product = reader.Text();
    game.Description = reader.Text();
    game.Status = static_cast<uint8_t>(reader.Unsigned(1));
    return Finished(reader, game);
}

std::string BuildGameMessage(uint8_t op, uint8_t gameOp, std::string_view target,
                             std::string_view fromName, int16_t gameNumber, std::string_view data) {
    std::string payload;
    payload += static_cast<char>(op);
    payload += static_cast<char>(gameOp);
    if (GameMessageHasTarget(op)) payload += Masked(target);
    if (GameOperationHasFromName(gameOp)) {
        payload += Masked(fromName);
    } else {
        // A negative game number survives the trip: -1 is sent as FF FF and
        // DecodeIncomingGameMessage casts it back to int16_t.
        payload += PackUnsigned(static_cast<uint16_t>(gameNumber), 2);
    }
    // The data has no length of its own, so it must stay last; the receiver takes whatever
    // remains.
    payload += data;
    return payload;
}

std::optional<OutgoingGameMessage> DecodeOutgoingGameMessage(std::string_view payload) {
    // The size test must come first, as both leading bytes are indexed directly, here and when the
    // body is built.
    if (payload.size() < 2 || !IsGameMessageOperation(static_cast<uint8_t>(payload[0]))) {
        return std::nullopt;
    }
    OutgoingGameMessage message;
    message.Operation = static_cast<uint8_t>(payload[0]);
    PackedReader reader(payload, 3); // past the operation and the game operation
    if (GameMessageHasTarget(message.Operation)) {
        message.Target = reader.Text();
        if (reader.Failed()) return std::nullopt;
    }
    // The target is cut out and the game operation put back in front. Operation, game operation,
    // target, rest thus becomes a body of game operation and rest, which ForwardedGameMessage sets
    // behind the sender's name.
    message.Body = payload[1] + Rest(payload, reader);
    return message;
}

std::string ForwardedGameMessage(uint8_t op, std::string_view sender, std::string_view body) {
    std::string payload(1, static_cast<char>(op));
    payload += Masked(sender);
    payload += body;
    return payload;
}

std::optional<IncomingGameMessage> DecodeIncomingGameMessage(std::string_view payload) {
    PackedReader reader(payload, 1);
    IncomingGameMessage message;
    message.Operation = static_cast<uint8_t>(reader.Unsigned(1));
    message.Sender = reader.Text();
    message.GameOperation = static_cast<uint8_t>(reader.Unsigned(1));
    // The game operation decides which field comes next, by the same test as in BuildGameMessage;
    // if the two disagreed, the data would start at the wrong byte.
    if (GameOperationHasFromName(message.GameOperation)) {
        message.FromName = reader.Text();
    } else {
        message.GameNumber = static_cast<int16_t>(reader.Unsigned(2));
    }
    if (reader.Failed()) return std::nullopt;
    message.Data = Rest(payload, reader);
    return message;
}

std::string EncodeUserRecordList(const std::vector<UserRecord>& users) {
    // The count has 16 bits, so one list can state at most 65535 records.
    std::string data = PackUnsigned(static_cast<uint32_t>(users.size()), 2);
    for (const UserRecord& user : users) {
        data += Masked(user.AccountName) + Masked(user.Handle) + Masked(user.Description);
        data += PackUnsigned(user.Status, 1);
        data += Masked(user.Fourth);
        data += PackUnsigned(user.Zone, 2);
        data += Masked(user.Game);
    }
    return data;
}

std::optional<std::vector<UserRecord>> DecodeUserRecordList(std::string_view data) {
    PackedReader reader = ReaderOf(data);
    const int32_t count = reader.Unsigned(2);
    std::vector<UserRecord> users;
    // The count is only a claim by the sender: the loop ends at the first failed read, and nothing
    // is reserved by it beforehand. The incomplete last record is still added, but Finished then
    // drops the whole list.
    for (int32_t i = 0; i < count && !reader.Failed(); ++i) {
        UserRecord user;
        user.AccountName = reader.Text();
        user.Handle = reader.Text();
        user.Description = reader.Text();
        user.Status = static_cast<uint8_t>(reader.Unsigned(1));
        user.Fourth = reader.Text();
        user.Zone = static_cast<uint16_t>(reader.Unsigned(2));
        user.Game = reader.Text();
        users.push_back(std::move(user));
    }
    return Finished(reader, users);
}

std::string EncodeUserListRequest(const UserListRequest& request) {
    std::string data = PackUnsigned(request.Scope, 1);
    // A filter set for another scope is not sent: scope 3 gives a single byte whatever Filter
    // holds.
    if (UserScopeHasFilter(request.Scope)) data += Masked(request.Filter);
    return data;
}

std::optional<UserListRequest> DecodeUserListRequest(std::string_view data) {
    PackedReader reader = ReaderOf(data);
    UserListRequest request;
    request.Scope = static_cast<uint8_t>(reader.Unsigned(1));
    if (UserScopeHasFilter(request.Scope)) request.Filter = reader.Text();
    return Finished(reader, request);
}

std::string EncodeGameRecordList(const std::vector<GameRecord>& games) {
    std::string data = PackUnsigned(static_cast<uint32_t>(games.size()), 2);
    for (const GameRecord& game : games) {
        data += Masked(game.Product) + Masked(game.Name) + Masked(game.HostHandle);
        data += PackUnsigned(game.Status, 1);
        data += Masked(game.Text1) + Masked(game.Text2);
    }
    return data;
}

std::optional<std::vector<GameRecord>> DecodeGameRecordList(std::string_view data) {
    PackedReader reader = ReaderOf(data);
    const int32_t count = reader.Unsigned(2);
    std::vector<GameRecord> games;
    // Ends early on short data, as in DecodeUserRecordList; no partial list is returned.
    for (int32_t i = 0; i < count && !reader.Failed(); ++i) {
        GameRecord game;
        game.Product = reader.Text();
        game.Name = reader.Text();
        game.HostHandle = reader.Text();
        game.Status = static_cast<uint8_t>(reader.Unsigned(1));
        game.Text1 = reader.Text();
        game.Text2 = reader.Text();
        games.push_back(std::move(game));
    }
    return Finished(reader, games);
}

namespace {

struct RecordKey {
    RecordKind Kind;
    const char* Key;
    int Width; // 1: a masked string; otherwise bytes of a number
};
// Keys must be in upper case, since KeyWidth raises only the key it is given. Width 0 marks a text
// value here. STATUS and DESCRIPTION stand under both kinds, so a key means something only
// together with its kind.
constexpr std::array<RecordKey, 8> kRecordKeys{{
    {RecordKind::User, "HANDLE", 0},
    {RecordKind::User, "DESCRIPTION", 0},
    {RecordKind::User, "GAMEOWNER", 0},
    {RecordKind::User, "STATUS", 1},
    {RecordKind::User, "GAMEZONE", 2},
    {RecordKind::Game, "STATUS", 1},
    {RecordKind::Game, "DESCRIPTION", 0},
    {RecordKind::Game, "OWNER", 0},
}};
constexpr int kTextKey = -1;

// Gives the byte count of a number, kTextKey for a text, or 0 for a key unknown to that kind. For
// a user, "status" gives 1, "Handle" gives -1 and "OWNER" gives 0.
int KeyWidth(RecordKind kind, std::string_view key) {
    const std::string upper = UpperCase(key);
    for (const RecordKey& entry : kRecordKeys) {
        if (entry.Kind == kind && upper == entry.Key)
            return entry.Width == 0 ? kTextKey : entry.Width;
    }
    return 0;
}

} // namespace

std::optional<std::string> EncodeRecordUpdate(RecordKind kind, const RecordUpdate& update) {
    const int width = KeyWidth(kind, update.Key);
    if (width == 0) return std::nullopt;
    std::string data = Masked(update.Name) + Masked(update.Key);
    // The table, not the member that was filled, picks the value sent: a STATUS update ignores
    // Text.
    data += width == kTextKey ? Masked(update.Text) : PackUnsigned(update.Number, width);
    return data;
}

std::optional<RecordUpdate> DecodeRecordUpdate(RecordKind kind, std::string_view data) {
    PackedReader reader = ReaderOf(data);
    RecordUpdate update;
    update.Name = reader.Text();
    update.Key = reader.Text();
    if (reader.Failed()) return std::nullopt;
    const int width = KeyWidth(kind, update.Key);
    // The value's type is not on the wire, so an unknown key leaves no way to tell how to read it.
    if (width == 0) return std::nullopt;
    if (width == kTextKey) {
        update.Text = reader.Text();
    } else {
        update.Number = static_cast<uint32_t>(reader.Unsigned(width));
    }
    return Finished(reader, update);
}

// The header takes 10 bytes and each key 4, so three keys make 22. The size is not limited here,
// but DecodeLockRequest refuses more than kMaxLockKeys, so callers must keep within that.
std::string EncodeLockRequest(const LockRequest& request) {
    std::string data = PackUnsigned(static_cast<uint32_t>(request.Keys.size()), 2);
    data += PackUnsigned(1, 1);
    data += PackUnsigned(request.HoldSeconds, 2);
    data += PackUnsigned(request.RequestId, 2);
    data += PackUnsigned(0, 1);
    data += PackUnsigned(request.GameNumber, 2);
    for (uint32_t key : request.Keys)
        data += PackUnsigned(key, 4);
    return data;
}

std::optional<LockRequest> DecodeLockRequest(std::string_view data) {
    PackedReader reader = ReaderOf(data);
    LockRequest request;
    const int32_t count = reader.Unsigned(2);
    reader.Unsigned(1);
    request.HoldSeconds = static_cast<uint16_t>(reader.Unsigned(2));
    request.RequestId = static_cast<uint16_t>(reader.Unsigned(2));
    reader.Unsigned(1);
    request.GameNumber = static_cast<uint16_t>(reader.Unsigned(2));
    // Checked before the first key is stored: a count of 65 is refused outright, while 0 gives a
    // request without keys.
    if (reader.Failed() || count > static_cast<int32_t>(kMaxLockKeys)) return std::nullopt;
    for (int32_t i = 0; i < count && !reader.Failed(); ++i) {
        request.Keys.push_back(static_cast<uint32_t>(reader.Unsigned(4)));
    }
    return Finished(reader, request);
}

std::string EncodeLockReply(const LockReply& reply) {
    return PackUnsigned(reply.RequestId, 2) + PackUnsigned(reply.Refused ? 1 : 0, 1);
}

std::optional<LockReply> DecodeLockReply(std::string_view data) {
    PackedReader reader = ReaderOf(data);
    LockReply reply;
    reply.RequestId = static_cast<uint16_t>(reader.Unsigned(2));
    // Any non-zero byte counts as refused, though EncodeLockReply writes only 0 or 1.
    reply.Refused = reader.Unsigned(1) != 0;
    return Finished(reader, reply);
}

std::string WriteAccountRecord(const AccountDetails& d) {
    std::string data;
    // The wire order differs from the order in AccountDetails, and ReadAccountRecord repeats this
    // list, so edit both together. LastTypedPassword is not sent.
    for (const std::string* text :
         {&d.RegistrationName, &d.Email, &d.Password, &d.ReservedText1, &d.ReservedText2,
          &d.ReservedText3, &d.Phone, &d.SecretQuestion, &d.SecretAnswer}) {
        data += Masked(*text);
    }
    // An empty text is just its zero length byte, so empty details take 9 + 1 + 2 + 1 = 13 bytes.
    data += Masked("");         // the one-byte field, always 0
    data += PackUnsigned(0, 2); // the two-byte field, always 0
    data += Masked(d.ReservedTail);
    return data;
}

// The position counts from 1 and is moved on past what was read, so a record can sit inside a
// larger payload. On false, the fields read before the cut have already been replaced.
bool ReadAccountRecord(std::string_view data, int32_t& position, AccountDetails& d) {
    PackedReader reader(data, position);
    auto text = [&reader](std::string& field) {
        std::string value = reader.Text();
        // Assigns only after a good read, which is what keeps the old value of a missing field.
        if (!reader.Failed()) field = std::move(value);
    };
    for (std::string* field :
         {&d.RegistrationName, &d.Email, &d.Password, &d.ReservedText1, &d.ReservedText2,
          &d.ReservedText3, &d.Phone, &d.SecretQuestion, &d.SecretAnswer}) {
        text(*field);
    }
    reader.Unsigned(1);
    reader.Unsigned(2);
    text(d.ReservedTail);
    position = reader.Position();
    return !reader.Failed();
}

std::string EncodeTexts(const std::vector<std::string>& texts) {
    std::string data;
    for (const std::string& text : texts)
        data += Masked(text);
    return data;
}

// EncodeTexts writes no count, so both ends must agree on it; asking for more texts than were sent
// gives nullopt.
std::optional<std::vector<std::string>> DecodeTexts(std::string_view data, std::size_t count) {
    PackedReader reader = ReaderOf(data);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i)
        texts.push_back(reader.Text());
    return Finished(reader, texts);
}

std::string EncodeMessageBox(std::string_view text, std::string_view title) {
    return Masked(text) + Masked(title);
}

std::string EncodeUserLeft(std::string_view account) {
    return PackUnsigned(1, 1) + Masked(account);
}

} // namespace vellumar
