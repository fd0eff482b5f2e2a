// Every payload written and read back the same, the layouts the peers rely on, and short
// or damaged payloads refused.
#include <gtest/gtest.h>

#include "net/payloads.h"
#include "net/server_operations.h"

namespace vellumar {
namespace {

// Checks the encode and decode functions in three ways: values that go through both must come back
// equal, chosen encodings must match bytes written out by hand, and prefixes or malformed bytes
// must decode to nothing. The byte comparisons catch what a round trip cannot, such as an encoder
// and decoder that change a layout together. The tests share no state, so they can run in any
// order.
TEST(Payloads, RoundTrips) {
    LoginMessage login{"acct", "Handle", "pw", "VLR", true, 2, 0, 15};
    const auto back = DecodeLogin(EncodeLogin(login));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->AccountName, "acct");
    EXPECT_EQ(back->Password, "pw");
    EXPECT_EQ(back->Revision, 15);
    login.HasVersion = false;
    EXPECT_FALSE(DecodeLogin(EncodeLogin(login))->HasVersion);

    // 300 does not fit in one byte (it would come back as 44), and the second record covers empty
    // strings and zeros.
    const std::vector<UserRecord> users = {{"a", "A", "d", 1, "f", 300, "g"},
                                           {"b", "B", "", 0, "", 0, ""}};
    EXPECT_EQ(DecodeUserRecordList(EncodeUserRecordList(users)), users);
    const std::vector<GameRecord> games = {{"VLR", "a", "A", 2, "x", "y"}};
    EXPECT_EQ(DecodeGameRecordList(EncodeGameRecordList(games)), games);
    // An empty list is a valid payload: it decodes to a present list of size 0, not to a refusal.
    EXPECT_EQ(DecodeUserRecordList(EncodeUserRecordList({}))->size(), 0u);

    const LockRequest lock{10, 42, 7, {1203, 1304}};
    const auto lockBack = DecodeLockRequest(EncodeLockRequest(lock));
    ASSERT_TRUE(lockBack);
    EXPECT_EQ(lockBack->Keys, lock.Keys);
    EXPECT_EQ(lockBack->RequestId, 42);
    EXPECT_EQ(DecodeLockReply(EncodeLockReply({42, true}))->Refused, true);

    const auto create = DecodeCreateGame(EncodeCreateGame({"acct", "VLR", "desc", 2}));
    EXPECT_EQ(create->Description, "desc");
    EXPECT_EQ(create->Status, 2);
}

TEST(Payloads, EmptyAccountRecordIsThirteenBytes) {
    const std::string record = WriteAccountRecord({});
    EXPECT_EQ(record, std::string(13, '\0'));
}

TEST(Payloads, AccountRecordCutShortKeepsTheLaterValues) {
    AccountDetails sent;
    sent.RegistrationName = "Ann Example";
    sent.Email = "ann@example.org";
    sent.Phone = "1";
    const std::string full = WriteAccountRecord(sent);
    AccountDetails details;
    details.Phone = "kept";
    int32_t position = 1;
    // Each text takes one length byte and then its characters: 1 + 11 for the name and 1 + 15 for
    // the address, so the cut at 28 bytes falls exactly after the second value.
    const std::string cut = full.substr(0, 1 + 11 + 1 + 15);
    EXPECT_FALSE(ReadAccountRecord(cut, position, details));
    EXPECT_EQ(details.RegistrationName, "Ann Example");
    EXPECT_EQ(details.Email, "ann@example.org");
    EXPECT_EQ(details.Phone, "kept");
    // Positions count from 1, so this starts the second read at the first byte again, wherever the
    // failed read stopped.
    position = 1;
    AccountDetails whole;
    EXPECT_TRUE(ReadAccountRecord(full, position, whole));
    EXPECT_EQ(WriteAccountRecord(whole), full);
}

TEST(Payloads, GameMessageCarriesTargetOnlyWhereItsOperationHasOne) {
    const std::string toAll = BuildGameMessage(kOpSendToAll, kSSChat, "dropped", "Me", 0, "hi");
    EXPECT_EQ(toAll, std::string("\x03\x04", 2) + Masked("Me") + "hi");
    const std::string toType = BuildGameMessage(kOpSendToGameType, kSSChat, "VLR", "Me", 0, "hi");
    EXPECT_EQ(toType, std::string("\x04\x04", 2) + Masked("VLR") + Masked("Me") + "hi");
    const std::string move = BuildGameMessage(kOpSendToGame, kSSMove, "game", "", 300, "\x00\x05");
    // Skips the two operation bytes and the 5 bytes of the masked "game"; 300 is 1 * 256 + 44,
    // sent high byte first as 01 2c.
    EXPECT_EQ(move.substr(2 + 5, 2), std::string("\x01\x2c", 2));

    // The server takes the target out and puts the sender in.
    const auto outgoing = DecodeOutgoingGameMessage(toType);
    ASSERT_TRUE(outgoing);
    EXPECT_EQ(outgoing->Target, "VLR");
    // Forwarding gets only the operation, the sender and Body, so Body has to carry the game
    // operation, the name and the data.
    const auto incoming = DecodeIncomingGameMessage(
        ForwardedGameMessage(outgoing->Operation, "sender", outgoing->Body));
    ASSERT_TRUE(incoming);
    EXPECT_EQ(incoming->Sender, "sender");
    EXPECT_EQ(incoming->GameOperation, kSSChat);
    EXPECT_EQ(incoming->FromName, "Me");
    EXPECT_EQ(incoming->Data, "hi");
}

TEST(Payloads, RecordKeysAnyCaseSentAsGiven) {
    const auto lower = EncodeRecordUpdate(RecordKind::User, {"acct", "gamezone", "", 513});
    ASSERT_TRUE(lower);
    // 513 is 2 * 256 + 1, hence the bytes 02 01; the key keeps its lower case.
    EXPECT_EQ(*lower, Masked("acct") + Masked("gamezone") + std::string("\x02\x01", 2));
    EXPECT_FALSE(EncodeRecordUpdate(RecordKind::User, {"acct", "OWNER", "x", 0}));
    EXPECT_EQ(DecodeRecordUpdate(RecordKind::Game,
                                 *EncodeRecordUpdate(RecordKind::Game, {"g", "Owner", "new", 0}))
                  ->Text,
              "new");
}

TEST(Payloads, ShortOrDamagedPayloadsAreRefused) {
    const std::string login = EncodeLogin({"acct", "H", "pw", "VLR", true, 2, 0, 15});
    for (std::size_t length = 0; length < login.size(); ++length) {
        if (length == login.size() - 4) continue; // a new account's login ends there
        EXPECT_FALSE(DecodeLogin(login.substr(0, length))) << length;
    }
    // The explicit lengths keep the zero bytes; a plain literal would end at the first one,
    // leaving this string empty.
    EXPECT_FALSE(DecodeUserRecordList(std::string("\x00\x05", 2)));
    EXPECT_FALSE(DecodeLockRequest(std::string("\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00", 10)));
    EXPECT_FALSE(DecodeIncomingGameMessage(std::string("\x02\x09", 2)));
}

} // namespace
} // namespace vellumar
