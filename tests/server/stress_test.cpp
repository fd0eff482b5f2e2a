// Many clients at once on the real server: they log in, then send junk, truncated and
// oversized frames, malformed payloads and vanish mid-frame, while two clients chat. The
// chat arrives whole and in order and the server stays up. VELLUMAR_STRESS_CLIENTS sets
// another count (scripts/stress.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "net/server_process.h"
#include "raw_client.h"

namespace vellumar::test {
namespace {

int ClientCount() {
    const char* count = std::getenv("VELLUMAR_STRESS_CLIENTS");
    return count ? std::max(2, std::atoi(count)) : 500;
}

// The ways a bad client misbehaves; each leaves it connected or not.
void Misbehave(RawClient& client, int kind) {
    switch (kind % 8) {
    case 0: // no frame marker
        client.SendBytes("GET / HTTP/1.0\r\n\r\n");
        break;
    case 1: // a frame cut off, then gone
        client.SendBytes(BuildServerFrame(OpByte(kOpPing) + std::string(100, 'x')).substr(0, 50));
        client.Drop();
        break;
    case 2: // a length far above what the server takes
        client.SendBytes(std::string("$$\x7f\xff\xff\xff", 6) + std::string(1000, 'a'));
        break;
    case 3: // gone inside the header
        client.SendBytes("$$\x00");
        client.Drop();
        break;
    case 4: // payloads that end early or lie about their parts
        client.Send(OpByte(kOpLockKeys) + std::string("\xff\xff", 2));
        client.Send(OpByte(kOpAskUserRecords) + std::string("\x01\xf0", 2));
        client.Send(OpByte(kOpSendToGamer) + std::string("\x04\x40", 2));
        client.Send(OpByte(kOpAccountSignIn));
        client.Send(OpByte(kOpCreateAccountStep2) + std::string(5, '\xfe'));
        break;
    case 5: // an unknown operation and an empty payload
        client.Send(OpByte(200));
        client.Send("");
        break;
    case 6: // a whole, large but allowed payload of junk
        client.Send(OpByte(kOpUserRecordUpdate) + std::string(200000, '\x01'));
        break;
    default: // just gone
        client.Drop();
        break;
    }
}

TEST(ServerStress, ManyMisbehavingClientsAndTwoChattersLoseNothing) {
    ServerProcess server;
    asio::io_context io;
    asio::ssl::context tls = TrustingContext(server.Certificate().string());

    RawClient alice(io, tls);
    RawClient bob(io, tls);
    ASSERT_TRUE(alice.Connect(server.Port()) && alice.LogIn("alice", "Alice"));
    ASSERT_TRUE(bob.Connect(server.Port()) && bob.LogIn("bob", "Bob"));

    const int count = ClientCount();
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < count; ++i) {
        auto client = std::make_unique<RawClient>(io, tls);
        ASSERT_TRUE(client->Connect(server.Port())) << i;
        ASSERT_TRUE(client->LogIn("crowd" + std::to_string(i), "C" + std::to_string(i))) << i;
        crowd.push_back(std::move(client));
    }

    constexpr int kChats = 200;
    int sent = 0;
    for (int i = 0; i < count; ++i) {
        Misbehave(*crowd[i], i);
        if (i % std::max(1, count / kChats) == 0 && sent < kChats) {
            ASSERT_TRUE(alice.Send(BuildGameMessage(kOpSendToGamer, kSSChat, "bob", "Alice", 0,
                                                    "line " + std::to_string(sent++))));
        }
    }
    while (sent < kChats) {
        ASSERT_TRUE(alice.Send(BuildGameMessage(kOpSendToGamer, kSSChat, "bob", "Alice", 0,
                                                "line " + std::to_string(sent++))));
    }
    for (int i = 0; i < kChats; ++i) {
        const auto payload = bob.ReceiveOp(kOpSendToGamer);
        ASSERT_TRUE(payload) << "chat " << i << " lost";
        const auto chat = DecodeIncomingGameMessage(*payload);
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->Sender, "alice");
        EXPECT_EQ(chat->Data, "line " + std::to_string(i));
    }
    crowd.clear();

    EXPECT_TRUE(server.Running());
    RawClient late(io, tls);
    ASSERT_TRUE(late.Connect(server.Port()));
    ASSERT_TRUE(late.LogIn("late", "Late"));
    ASSERT_TRUE(late.Send(OpByte(kOpAskUserRecords) + EncodeUserListRequest({kAllUsers, ""})));
    const auto users = late.ReceiveOp(kOpAskUserRecords);
    ASSERT_TRUE(users);
    const auto list = DecodeUserRecordList(users->substr(1));
    ASSERT_TRUE(list);
    EXPECT_LE(list->size(), static_cast<std::size_t>(count) + 3);
    EXPECT_GE(list->size(), 3u);
}

} // namespace
} // namespace vellumar::test
