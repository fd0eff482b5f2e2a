// The game server under load: chat frames per second through the server with 100 clients
// each sending to the next, and the login round trip on an open connection. The real
// vellumar-server runs on 127.0.0.1 (with its quick test hashes: the password hash's own
// cost, argon2id at interactive strength, comes on top of the login figure).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "net/server_process.h"
#include "server/raw_client.h"

namespace {

using namespace vellumar;
using namespace vellumar::test;

constexpr int kClients = 100;

void BM_ChatFramesThroughServer(benchmark::State& state) {
    ServerProcess server;
    asio::io_context io;
    asio::ssl::context tls = TrustingContext(server.Certificate().string());
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<RawClient>(io, tls));
        if (!clients.back()->Connect(server.Port()) ||
            !clients.back()->LogIn("c" + std::to_string(i), "C" + std::to_string(i))) {
            state.SkipWithError("cannot log in");
            return;
        }
    }
    std::vector<std::string> chats;
    for (int i = 0; i < kClients; ++i) {
        chats.push_back(BuildServerFrame(BuildGameMessage(kOpSendToGamer, kSSChat,
                                                          "c" + std::to_string((i + 1) % kClients),
                                                          "C", 0, "a line of chat")));
    }
    for (auto _ : state) {
        for (int i = 0; i < kClients; ++i)
            clients[i]->SendBytes(chats[i]);
        for (int i = 0; i < kClients; ++i) {
            if (!clients[i]->ReceiveOp(kOpSendToGamer)) state.SkipWithError("chat lost");
        }
    }
    state.SetItemsProcessed(state.iterations() * kClients);
}
BENCHMARK(BM_ChatFramesThroughServer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoginRoundTrip(benchmark::State& state) {
    ServerProcess server;
    asio::io_context io;
    asio::ssl::context tls = TrustingContext(server.Certificate().string());
    RawClient client(io, tls);
    if (!client.Connect(server.Port()) || !client.LogIn("player", "Player")) {
        state.SkipWithError("cannot log in");
        return;
    }
    const LoginMessage login{"player", "Player", "secret-player", "VLR", true, 2, 0, 15};
    const std::string payload = std::string(1, static_cast<char>(kOpLogin)) + EncodeLogin(login);
    for (auto _ : state) {
        client.Send(payload);
        if (!client.ReceiveOp(kOpLogin)) state.SkipWithError("no reply");
    }
}
BENCHMARK(BM_LoginRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
