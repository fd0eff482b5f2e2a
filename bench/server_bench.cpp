// The game server with passwords at their real cost (argon2id, interactive strength): the
// login round trip while other clients chat, and the chat's latency while a storm of wrong
// passwords keeps the hashing threads busy. Latencies are reported as percentiles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "net/server_process.h"
#include "server/raw_client.h"

namespace {

using namespace vellumar;
using namespace vellumar::test;
using Clock = std::chrono::steady_clock;

// Real hashes; no attempt limits in the way of the storm, no address limits for the crowd.
const std::vector<std::string> kRealCost = {"--connections-per-address", "100000",
                                            "--accounts-per-address",    "100000",
                                            "--failed-logins",           "1000000000"};

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

void ReportPercentiles(benchmark::State& state, std::vector<double> samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    auto at = [&](double share) {
        return samples[std::min(samples.size() - 1,
                                static_cast<std::size_t>(share * samples.size()))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p90_ms"] = at(0.90);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = samples.back();
}

// Pairs of clients that chat to each other without pause, each on its own thread.
class ChatCrowd {
  public:
    ChatCrowd(ServerProcess& server, asio::ssl::context& tls, int clients) {
        for (int i = 0; i < clients; ++i) {
            auto client = std::make_unique<RawClient>(io_, tls);
            if (!client->Connect(server.Port()) ||
                !client->LogIn("chat" + std::to_string(i), "Chat")) {
                return;
            }
            clients_.push_back(std::move(client));
        }
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            threads_.emplace_back([this, i] {
                RawClient& me = *clients_[i];
                const std::string to = "chat" + std::to_string(i ^ 1);
                const std::string frame = BuildServerFrame(
                    BuildGameMessage(kOpSendToGamer, kSSChat, to, "Chat", 0, "a line of chat"));
                while (running_) {
                    if (!me.SendBytes(frame) || !me.ReceiveOp(kOpSendToGamer)) return;
                }
            });
        }
    }
    ~ChatCrowd() {
        running_ = false;
        for (std::thread& thread : threads_)
            thread.join();
    }
    bool Ready(int clients) const { return static_cast<int>(clients_.size()) == clients; }

  private:
    asio::io_context io_;
    std::vector<std::unique_ptr<RawClient>> clients_;
    std::vector<std::thread> threads_;
    std::atomic<bool> running_ = true;
};

// The login round trip of a known account with the right password, while N clients chat.
void BM_LoginWhileOthersChat(benchmark::State& state) {
    ServerProcess server(kRealCost);
    asio::io_context io;
    asio::ssl::context tls = TrustingContext(server.Certificate().string());
    RawClient player(io, tls);
    if (!player.Connect(server.Port()) || !player.LogIn("player", "Player")) {
        state.SkipWithError("cannot log in");
        return;
    }
    const int chatters = static_cast<int>(state.range(0)) & ~1;
    ChatCrowd crowd(server, tls, chatters);
    if (!crowd.Ready(chatters)) {
        state.SkipWithError("the crowd cannot log in");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        player.SendLogin("player", "Player", "secret-player");
        if (!player.ReceiveOp(kOpLogin)) state.SkipWithError("no reply");
        samples.push_back(Milliseconds(Clock::now() - start));
    }
    ReportPercentiles(state, samples);
}
BENCHMARK(BM_LoginWhileOthersChat)
    ->Arg(0)
    ->Arg(20)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One chat line there and back between two players while S clients send wrong passwords
// as fast as the server answers them.
void BM_ChatUnderPasswordStorm(benchmark::State& state) {
    ServerProcess server(kRealCost);
    asio::io_context io;
    asio::ssl::context tls = TrustingContext(server.Certificate().string());
    RawClient alice(io, tls);
    RawClient bob(io, tls);
    if (!alice.Connect(server.Port()) || !alice.LogIn("alice", "Alice") ||
        !bob.Connect(server.Port()) || !bob.LogIn("bob", "Bob")) {
        state.SkipWithError("cannot log in");
        return;
    }
    std::atomic<bool> storming = true;
    std::vector<std::thread> storm;
    for (int i = 0; i < state.range(0); ++i) {
        storm.emplace_back([&] {
            RawClient attacker(io, tls);
            if (!attacker.Connect(server.Port())) return;
            while (storming) {
                if (!attacker.SendLogin("alice", "Mallory", "wrong") ||
                    !attacker.ReceiveOp(kOpLogin))
                    return;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the storm under way
    const std::string line = BuildServerFrame(
        BuildGameMessage(kOpSendToGamer, kSSChat, "alice", "Bob", 0, "a line of chat"));
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        bob.SendBytes(line);
        if (!alice.ReceiveOp(kOpSendToGamer)) state.SkipWithError("chat lost");
        samples.push_back(Milliseconds(Clock::now() - start));
    }
    storming = false;
    for (std::thread& thread : storm)
        thread.join();
    ReportPercentiles(state, samples);
}
BENCHMARK(BM_ChatUnderPasswordStorm)
    ->Arg(0)
    ->Arg(4)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
