// The real server among hostile clients, with passwords hashed at their real cost: storms
// of wrong passwords beside a chat, clients that never read, connections that stall or
// fall silent, the descriptor limit, and users who reach into games that are not theirs.
// Every wait has a time limit; the server's own time limits are shortened by its options.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "net/server_process.h"
#include "raw_client.h"
#include "server/certificate.h"
#include "server/game_server.h"
#include "server/passwords.h"
#include "server/server_limits.h"
#include "server/store.h"
#include "server/tls_server.h"
#include "support/wait_until.h"

namespace vellumar::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace vellumar::server;

// True once `condition` holds, false when `seconds` passed first.
bool Eventually(const std::function<bool()>& condition, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The server's resident memory in bytes.
std::size_t ResidentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
    }
    return 0;
}

// The processor time the server has used, in seconds.
double ProcessorSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15) ticks += std::stod(field); // utime, stime
        if (index == 15) break;
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string ChatTo(const std::string& account, const std::string& text) {
    return BuildGameMessage(kOpSendToGamer, kSSChat, account, "Tester", 0, text);
}

std::string LockRequestOf(uint16_t id, uint16_t gameNumber, uint32_t key, uint16_t hold) {
    return OpByte(kOpLockKeys) + EncodeLockRequest({hold, id, gameNumber, {key}});
}

// The lock reply's refused flag, or nullopt when none came.
std::optional<bool> LockRefused(RawClient& client) {
    const auto reply = client.ReceiveOp(kOpLockKeys);
    if (!reply) return std::nullopt;
    const auto decoded = DecodeLockReply(reply->substr(1));
    if (!decoded) return std::nullopt;
    return decoded->Refused;
}

// A server with real password hashes and the given options.
struct Hostile {
    explicit Hostile(std::vector<std::string> arguments = {})
        : server(arguments), tls(TrustingContext(server.Certificate().string())) {}
    std::unique_ptr<RawClient> Client(const char* from = nullptr, int receiveBuffer = 0) {
        auto client = std::make_unique<RawClient>(io, tls);
        if (!client->Connect(server.Port(), 10000, from, receiveBuffer)) return nullptr;
        return client;
    }
    // A client as soon as the server takes one again; null when it has not within `seconds`.
    std::unique_ptr<RawClient> ClientWithin(double seconds) {
        std::unique_ptr<RawClient> client;
        Eventually(
            [&] {
                client = Client();
                return client != nullptr;
            },
            seconds);
        return client;
    }
    ServerProcess server;
    asio::io_context io;
    asio::ssl::context tls;
};

// The server on a thread of this test program, with real password hashes, so that the test
// can read what it counts.
struct ServerInThisProcess {
    // `clock` times the limits on attempts (the steady clock when empty).
    explicit ServerInThisProcess(const ServerLimits& limits, GameServer::Clock clock = {})
        : folder(std::filesystem::temp_directory_path() /
                 ("vellumar-server-here-" + std::to_string(::getpid()))),
          ready(Prepare(folder)), store(folder / "vellumar.sqlite"),
          serverTls(ServerTlsContext(folder)),
          server(io, serverTls, {asio::ip::make_address("127.0.0.1"), 0}, store,
                 {HashCost::Interactive, folder / "outbox", limits}, std::move(clock)),
          loop([this] { io.run(); }),
          clientTls(TrustingContext((folder / kCertificateFile).string())) {}
    ~ServerInThisProcess() {
        asio::post(io, [this] {
            server.Stop();
            io.stop();
        });
        loop.join();
    }
    std::unique_ptr<RawClient> Client(const char* from) {
        auto client = std::make_unique<RawClient>(clientIo, clientTls);
        if (!client->Connect(server.Port(), 10000, from)) return nullptr;
        client->SetTimeout(static_cast<int>(kWaitLimit.count()));
        return client;
    }
    // Password jobs as the server counts them, read while it runs.
    GameServer::WorkCount PasswordWork() const { return server.Game().PasswordWork(); }

    static bool Prepare(const std::filesystem::path& folder) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        EnsureCertificate(folder);
        return InitPasswords();
    }

    std::filesystem::path folder;
    bool ready;
    Store store;
    asio::io_context io;
    asio::ssl::context serverTls;
    TlsServer server;
    std::thread loop;
    asio::io_context clientIo;
    asio::ssl::context clientTls;
};

TEST(ServerHostile, WrongPasswordStormLeavesChatFlowing) {
    // No attempt limit here: the storm is all real hashing work, as a crowd of addresses
    // would make it.
    ServerLimits limits;
    limits.FreeFailedAttempts = 1000000;
    limits.ConnectionsPerAddress = 100;
    ServerInThisProcess setup(limits);
    ASSERT_TRUE(setup.ready);
    auto alice = setup.Client("127.0.0.2");
    auto bob = setup.Client("127.0.0.3");
    auto victim = setup.Client("127.0.0.4");
    ASSERT_TRUE(alice && alice->LogIn("alice", "Alice"));
    ASSERT_TRUE(bob && bob->LogIn("bob", "Bob"));
    ASSERT_TRUE(victim && victim->LogIn("victim", "Victim"));

    constexpr int kStormers = 4;
    std::atomic<bool> storming = true;
    std::atomic<int> refusals = 0;
    std::vector<std::thread> storm;
    for (int i = 0; i < kStormers; ++i) {
        storm.emplace_back([&, i] {
            const std::string from = "127.0.1." + std::to_string(i + 1);
            auto attacker = setup.Client(from.c_str());
            if (!attacker) return;
            while (storming) {
                if (!attacker->SendLogin("victim", "Mallory", "guess-" + std::to_string(i))) return;
                if (attacker->ReceiveOp(kOpLogin)) ++refusals;
            }
        });
    }
    ASSERT_TRUE(Eventually([&] { return refusals >= kStormers; }, 30));

    // Chat goes on until a number of its lines went there and back while a password check
    // that had begun before the line was sent still ran when it arrived: fewer jobs had
    // ended by the arrival than had begun by the sending. A server that checked passwords
    // on the loop that forwards chat could never show one such line, however fast it ran.
    constexpr int kBesideAChecks = 5;
    constexpr int kMostLines = 10000; // a limit only a server that never overlaps reaches
    int beside = 0;
    int line = 0;
    for (; line < kMostLines && beside < kBesideAChecks; ++line) {
        const uint64_t begun = setup.PasswordWork().Begun;
        ASSERT_TRUE(alice->Send(ChatTo("bob", "line " + std::to_string(line))));
        const auto payload = bob->ReceiveOp(kOpSendToGamer);
        ASSERT_TRUE(payload) << "chat " << line << " lost";
        if (setup.PasswordWork().Ended < begun) ++beside;
        const auto chat = DecodeIncomingGameMessage(*payload);
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->Data, "line " + std::to_string(line));
    }
    storming = false;
    for (std::thread& thread : storm)
        thread.join();
    EXPECT_EQ(beside, kBesideAChecks)
        << "no chat line went by while a password was checked in " << line << " lines";
}

TEST(ServerHostile, RepeatedFailuresMakeAttemptsWait) {
    // The limits' clock stands still: every attempt comes at once, however slowly this
    // machine checks passwords and opens connections, so a wait told is still to come.
    ServerLimits limits;
    limits.FreeNewAccounts = 2;
    limits.ConnectionsPerAddress = 100;
    ServerInThisProcess setup(limits, [] { return 1000.0; });
    ASSERT_TRUE(setup.ready);
    auto owner = setup.Client("127.0.0.2");
    ASSERT_TRUE(owner && owner->LogIn("owner", "Owner"));

    // Wrong passwords from two addresses: the first few are answered at once; the refusal
    // that makes the next attempt wait is followed by how long.
    auto attacker = setup.Client("127.0.2.1");
    ASSERT_TRUE(attacker);
    std::optional<std::string> notice;
    for (int attempt = 0; attempt < 12 && !notice; ++attempt) {
        ASSERT_TRUE(attacker->SendLogin("owner", "Mallory", "wrong"));
        const auto reply = attacker->Receive();
        ASSERT_TRUE(reply);
        if (static_cast<uint8_t>((*reply)[0]) == kOpMessageBoxLow) {
            notice = reply;
        } else {
            EXPECT_EQ(static_cast<uint8_t>((*reply)[0]), kOpLogin);
        }
    }
    ASSERT_TRUE(notice);
    const auto told = DecodeTexts(notice->substr(1), 2);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->front(),
              "Too many wrong passwords.  Please wait 5 seconds before you try again.");

    // The account is limited whatever the address: even its right password waits now.
    auto late = setup.Client("127.0.2.2");
    ASSERT_TRUE(late && late->SendLogin("owner", "Owner", "secret-owner"));
    const auto first = late->Receive();
    ASSERT_TRUE(first);
    EXPECT_EQ(static_cast<uint8_t>((*first)[0]), kOpMessageBoxLow);

    // New accounts: two from one address, then a clear refusal.
    auto maker = setup.Client("127.0.3.1");
    ASSERT_TRUE(maker && maker->LogIn("first", "First"));
    ASSERT_TRUE(maker->LogIn("second", "Second"));
    ASSERT_TRUE(maker->SendLogin("third", "Third", "secret-third"));
    const auto refusal = maker->ReceiveOp(kOpLogin);
    ASSERT_TRUE(refusal);
    const auto why = DecodeTexts(refusal->substr(1), 1);
    ASSERT_TRUE(why);
    EXPECT_NE(why->front().find("Too many new accounts"), std::string::npos);

    // Password recovery: a few requests, then a message instead of more mails.
    auto asker = setup.Client("127.0.4.1");
    ASSERT_TRUE(asker);
    int boxes = 0;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(asker->Send(OpByte(kOpRecoverPassword) + Masked("nobody@example.org")));
        const auto reply = asker->Receive();
        ASSERT_TRUE(reply);
        boxes += static_cast<uint8_t>((*reply)[0]) == kOpMessageBox ? 1 : 0;
    }
    EXPECT_GE(boxes, 1);
}

TEST(ServerHostile, ClientsThatNeverReadCostBoundedMemory) {
    // Under the address sanitizer freed memory waits in a quarantine of 256 MiB before it is
    // reused, and on a loaded machine all of it would count as growth here: the server gets a
    // small one.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string options =
        (sanitizer && *sanitizer ? std::string(sanitizer) + ":" : "") + "quarantine_size_mb=16";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    Hostile setup({"--connections-per-address", "100", "--accounts-per-address", "100"});
    const pid_t pid = setup.server.Pid();
    constexpr int kSleepers = 30;
    std::vector<std::unique_ptr<RawClient>> sleepers;
    for (int i = 0; i < kSleepers; ++i) {
        sleepers.push_back(setup.Client(nullptr, 4096));
        ASSERT_TRUE(sleepers.back() && sleepers.back()->LogIn("s" + std::to_string(i), "S"));
    }
    auto sender = setup.Client();
    ASSERT_TRUE(sender && sender->LogIn("sender", "Sender"));
    // A ping flood before any login, never read either.
    auto pinger = setup.Client(nullptr, 4096);
    ASSERT_TRUE(pinger);
    const std::size_t before = ResidentBytes(pid);

    // 24 MiB in chats as long as a chat may be.
    constexpr int kMessages = 768;
    const std::string line(32 * 1024 - 64, 'x');
    const std::string broadcast =
        BuildServerFrame(BuildGameMessage(kOpSendToAll, kSSChat, "", "Sender", 0, line));
    const std::string ping = BuildServerFrame(OpByte(kOpPing));
    std::string pings;
    for (int i = 0; i < 512; ++i)
        pings += ping;
    for (int i = 0; i < kMessages; ++i) {
        ASSERT_TRUE(sender->SendBytes(broadcast));
        if (i % 8 == 0) pinger->SendBytes(pings);
    }
    // The sender still has the server's ear once the broadcasts are through.
    ASSERT_TRUE(sender->Send(OpByte(kOpPing)));
    ASSERT_TRUE(sender->ReceiveOp(kOpPing));
    const std::size_t after = ResidentBytes(pid);
    // Copied to every sleeper, the 24 MiB would be 700 MiB; shared, and with the too-slow
    // readers dropped, the growth is a small part of it (allocator and sanitizer slack
    // included).
    EXPECT_LT(after, before + 256u * 1024u * 1024u)
        << "grew from " << before / 1024 / 1024 << " MiB to " << after / 1024 / 1024 << " MiB";
    for (int i = 0; i < kSleepers; ++i)
        EXPECT_TRUE(sleepers[i]->WaitClosed(10000)) << "sleeper " << i << " still open";
    EXPECT_TRUE(pinger->WaitClosed(10000));
    EXPECT_TRUE(setup.server.Running());
}

TEST(ServerHostile, StalledAndSilentConnectionsAreClosed) {
    // The limits leave room for a real password check on a loaded machine (seconds), as
    // the time to log in runs from the connection and a client is idle while another logs in.
    Hostile setup({"--login-time", "10", "--frame-time", "2", "--idle-time", "8"});
    auto neverLogsIn = setup.Client();
    ASSERT_TRUE(neverLogsIn);
    const auto loggedIn = [&](const char* name, const char* password) {
        auto client = setup.Client();
        return client && client->LogIn(name, password) ? std::move(client) : nullptr;
    };
    auto silent = loggedIn("silent", "S");
    auto trickler = loggedIn("trickler", "T");
    auto talker = loggedIn("talker", "K");
    ASSERT_TRUE(silent && talker && trickler);

    // Before a login only a small frame is taken: a long one is refused at its header.
    auto oversized = setup.Client();
    ASSERT_TRUE(oversized);
    ASSERT_TRUE(oversized->SendBytes(std::string("$$\x00\x01\x00\x00", 6)));
    EXPECT_TRUE(oversized->WaitClosed(5000));

    // A frame begun and fed a byte at a time never finishes in time, though the bytes keep
    // the connection from being idle.
    const std::string frame = BuildServerFrame(OpByte(kOpPing) + std::string(64, 'x'));
    std::atomic<bool> trickling = true;
    std::thread drip([&] {
        for (std::size_t i = 0; i < frame.size() && trickling; ++i) {
            if (!trickler->SendBytes(frame.substr(i, 1))) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    // The talker writes a keep-alive every half second from the start, and outlives the one
    // that never logs in and the silent one.
    const auto started = Clock::now();
    bool talking = true;
    bool othersClosed = false;
    while (talking && !othersClosed && Clock::now() - started < std::chrono::seconds(30)) {
        talking = talker->Send(OpByte(kOpKeepAlive));
        othersClosed = silent->WaitClosed(250) && neverLogsIn->WaitClosed(250);
    }
    EXPECT_TRUE(othersClosed);
    EXPECT_TRUE(talking && talker->Send(OpByte(kOpPing)) && talker->ReceiveOp(kOpPing))
        << "a talking client was closed";
    trickling = false;
    drip.join();
    EXPECT_TRUE(trickler->WaitClosed(10000));
}

TEST(ServerHostile, TooManyConnectionsFromOneAddressAreRefused) {
    Hostile setup({"--connections-per-address", "3"});
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(setup.Client("127.0.5.1"));
        ASSERT_TRUE(held.back());
    }
    EXPECT_FALSE(setup.Client("127.0.5.1")) << "a fourth connection from one address";
    EXPECT_TRUE(setup.Client("127.0.5.2")) << "another address was refused";
}

TEST(ServerHostile, DescriptorLimitReachedWithoutSpinning) {
    Hostile setup({"--connections-per-address", "1000"});
    const pid_t pid = setup.server.Pid();
    const rlimit low{48, 48};
    ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &low, nullptr), 0);

    // Plain TCP connections, far more than the server has descriptors for: the kernel
    // queues the rest, and the server must wait for descriptors rather than spin.
    std::vector<std::unique_ptr<asio::ip::tcp::socket>> plain;
    for (int i = 0; i < 80; ++i) {
        auto socket = std::make_unique<asio::ip::tcp::socket>(setup.io);
        std::error_code error;
        socket->connect({asio::ip::make_address("127.0.0.1"), setup.server.Port()}, error);
        if (!error) plain.push_back(std::move(socket));
    }
    ASSERT_GT(plain.size(), 48u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // let the server hit it
    const double cpuBefore = ProcessorSeconds(pid);
    const auto wallBefore = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const double cpu = ProcessorSeconds(pid) - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    EXPECT_LT(cpu, 0.25 * wall) << "the server used " << cpu << " s of processor in " << wall
                                << " s at its descriptor limit";

    // Once descriptors are free again, the server takes players as before.
    plain.clear();
    const auto player = setup.ClientWithin(20);
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->LogIn("after", "After"));
}

// A host with a player, and a stranger in no game.
struct TwoGames : Hostile {
    TwoGames() : Hostile({"--connections-per-address", "100"}) {
        host = Client();
        player = Client();
        stranger = Client();
        ok = host && player && stranger && host->LogIn("host", "Host") &&
             player->LogIn("player", "Player") && stranger->LogIn("stranger", "Stranger");
        if (!ok) return;
        CreateGame(*host, "host");
        // The player asks to join; the host lets him in.
        player->Send(
            BuildGameMessage(kOpSendToGamer, kSSJoinGame, "host", "", 0, Masked("Player")));
        ok = host->ReceiveOp(kOpSendToGamer).has_value();
        host->Send(UserUpdate("player", "GAMEOWNER", "host"));
    }
    static std::string UserUpdate(const std::string& account, const std::string& key,
                                  const std::string& value) {
        return OpByte(kOpUserRecordUpdate) +
               EncodeRecordUpdate(RecordKind::User, {account, key, value, 0}).value_or("");
    }
    static void CreateGame(RawClient& client, const std::string& account,
                           const std::string& description = "A game") {
        client.Send(OpByte(kOpCreateGame) +
                    EncodeCreateGame({account, "VLR", description, kGameWaitingForPlayers}));
        client.Send(UserUpdate(account, "GAMEOWNER", account));
    }
    // The game the server has for the account.
    std::optional<std::string> GameOf(const std::string& account) {
        const auto record = RecordOf(*host, account);
        if (!record) return std::nullopt;
        return record->Game;
    }
    // The record the server has for the account, as `asker` hears it.
    static std::optional<UserRecord> RecordOf(RawClient& asker, const std::string& account) {
        asker.Send(OpByte(kOpAskUserRecords) + EncodeUserListRequest({kUserByAccount, account}));
        const auto reply = asker.ReceiveOp(kOpAskUserRecords);
        if (!reply) return std::nullopt;
        const auto users = DecodeUserRecordList(reply->substr(1));
        if (!users || users->size() != 1) return std::nullopt;
        return users->front();
    }
    std::unique_ptr<RawClient> host, player, stranger;
    bool ok = false;
};

TEST(ServerHostile, NonMembersCannotLockOrMovePlayers) {
    TwoGames games;
    ASSERT_TRUE(games.ok);
    ASSERT_EQ(games.GameOf("player"), "host");
    RawClient& host = *games.host;
    RawClient& player = *games.player;
    RawClient& stranger = *games.stranger;
    constexpr uint16_t kNumber = 4242;
    constexpr uint32_t kCell = 1012;

    // A user in no game locks nothing, so the host's lock is his.
    ASSERT_TRUE(stranger.Send(LockRequestOf(1, kNumber, kCell, 30)));
    EXPECT_EQ(LockRefused(stranger), true);
    ASSERT_TRUE(host.Send(LockRequestOf(1, kNumber, kCell, 30)));
    EXPECT_EQ(LockRefused(host), false);
    ASSERT_TRUE(player.Send(LockRequestOf(1, kNumber, kCell, 30)));
    EXPECT_EQ(LockRefused(player), true);

    // Hosting a game of his own, the stranger still cannot pull the player into it, and
    // his locks are his game's, standing in nobody else's way.
    TwoGames::CreateGame(stranger, "stranger");
    ASSERT_TRUE(stranger.Send(TwoGames::UserUpdate("player", "GAMEOWNER", "stranger")));
    ASSERT_TRUE(stranger.Send(TwoGames::UserUpdate("player", "GAMEOWNER", "")));
    ASSERT_TRUE(stranger.Send(LockRequestOf(2, kNumber, kCell, 30)));
    EXPECT_EQ(LockRefused(stranger), false);
    EXPECT_EQ(games.GameOf("player"), "host");
    ASSERT_TRUE(host.Send(OpByte(kOpUnlockKeys) + PackUnsigned(1, 1)));
    ASSERT_TRUE(host.Send(LockRequestOf(2, kNumber, kCell, 1)));
    EXPECT_EQ(LockRefused(host), false);

    // The host's one-second lock runs out by itself.
    uint16_t id = 2;
    EXPECT_TRUE(Eventually(
        [&] {
            player.Send(LockRequestOf(++id, kNumber, kCell, 30));
            return LockRefused(player) == false;
        },
        10));
}

// Game data to one user, from a host or a player: the operation, the sender's number.
std::string GameDataTo(const std::string& account, uint8_t gameOp, std::string data = "data") {
    return BuildGameMessage(kOpSendToGamer, gameOp, account, "", 4242, data);
}

// The game messages `receiver` gets up to and including the next chat: the game operations
// in arrival order.
std::vector<uint8_t> GameOperationsUpToAChat(RawClient& receiver) {
    std::vector<uint8_t> seen;
    while (const auto payload = receiver.Receive()) {
        const auto op = static_cast<uint8_t>((*payload)[0]);
        if (!IsGameMessageOperation(op)) continue;
        const auto message = DecodeIncomingGameMessage(*payload);
        if (!message) continue;
        seen.push_back(message->GameOperation);
        if (message->GameOperation == kSSChat) break;
    }
    return seen;
}

TEST(ServerHostile, GameDataGoesOnlyBetweenMembersOfOneGame) {
    TwoGames games;
    ASSERT_TRUE(games.ok);
    RawClient& host = *games.host;
    RawClient& player = *games.player;
    RawClient& stranger = *games.stranger;

    // A newcomer asks to join: the host's whole game, his own view and the completion reach
    // him before the host puts him into the game.
    auto newcomer = games.Client();
    ASSERT_TRUE(newcomer && newcomer->LogIn("newcomer", "Newcomer"));
    ASSERT_TRUE(newcomer->Send(
        BuildGameMessage(kOpSendToGamer, kSSJoinGame, "host", "", 0, Masked("Newcomer"))));
    ASSERT_TRUE(host.ReceiveOp(kOpSendToGamer));
    for (uint8_t gameOp : {kSSFormat1, kSSGameMessaging, kSSFormat2})
        ASSERT_TRUE(host.Send(GameDataTo("newcomer", gameOp)));
    ASSERT_TRUE(host.Send(ChatTo("newcomer", "welcome")));
    EXPECT_EQ(GameOperationsUpToAChat(*newcomer),
              (std::vector<uint8_t>{kSSFormat1, kSSGameMessaging, kSSFormat2, kSSChat}));

    // A stranger's game data reaches no player, to one user or to all, nor once he hosts a
    // game of his own; his words still do.
    for (uint8_t gameOp : {kSSFormat1, kSSFormat2, kSSTransferControl, kSSGameMessaging})
        ASSERT_TRUE(stranger.Send(GameDataTo("player", gameOp)));
    ASSERT_TRUE(stranger.Send(BuildGameMessage(kOpSendToAll, kSSFormat1, "", "", 4242, "data")));
    TwoGames::CreateGame(stranger, "stranger");
    ASSERT_TRUE(stranger.Send(GameDataTo("player", kSSFormat1)));
    ASSERT_TRUE(stranger.Send(ChatTo("player", "hello")));
    EXPECT_EQ(GameOperationsUpToAChat(player), std::vector<uint8_t>{kSSChat});
    EXPECT_EQ(games.GameOf("player"), "host");

    // Within the game, game data flows both ways.
    ASSERT_TRUE(player.Send(GameDataTo("host", kSSGameMessaging)));
    ASSERT_TRUE(player.Send(ChatTo("host", "done")));
    EXPECT_EQ(GameOperationsUpToAChat(host), (std::vector<uint8_t>{kSSGameMessaging, kSSChat}));
    ASSERT_TRUE(host.Send(GameDataTo("player", kSSFormat1)));
    ASSERT_TRUE(host.Send(ChatTo("player", "again")));
    EXPECT_EQ(GameOperationsUpToAChat(player), (std::vector<uint8_t>{kSSFormat1, kSSChat}));
}

TEST(ServerHostile, FramesAfterTheLoginAreAsLongAsAWholeGameAtMost) {
    TwoGames games;
    ASSERT_TRUE(games.ok);
    // The whole game of the largest map and rule set goes through.
    const std::string whole(kMaxPayloadAfterLogin - 64, 'g');
    ASSERT_TRUE(games.host->Send(GameDataTo("player", kSSFormat1, whole)));
    games.player->SetTimeout(30000);
    const auto payload = games.player->ReceiveOp(kOpSendToGamer);
    ASSERT_TRUE(payload);
    const auto message = DecodeIncomingGameMessage(*payload);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Data.size(), whole.size());

    // One byte more is refused at the header, and the sender is closed.
    const std::string header =
        std::string(kFrameMarker) + PackUnsigned(kMaxPayloadAfterLogin + 1, 4);
    ASSERT_TRUE(games.stranger->SendBytes(header));
    EXPECT_TRUE(games.stranger->WaitClosed(10000));
    ASSERT_TRUE(games.host->Send(OpByte(kOpPing)));
    EXPECT_TRUE(games.host->ReceiveOp(kOpPing));
}

TEST(ServerHostile, OverlongNamesDescriptionsAndChatsAreRefusedWithAReason) {
    Hostile setup;
    auto talker = setup.Client();
    auto listener = setup.Client();
    ASSERT_TRUE(talker && talker->LogIn("talker", "Talker"));
    ASSERT_TRUE(listener && listener->LogIn("listener", "Listener"));
    const std::string name(kMaxNameLength + 1, 'n');
    const LoginMessage longAccount{name, "Handle", "secret", "VLR", false, 0, 0, 0};
    const LoginMessage longHandle{"other", name, "secret", "VLR", false, 0, 0, 0};
    struct Case {
        const char* what;
        std::string payload;
        uint8_t replyOp;
        const char* says;
    };
    const Case cases[] = {
        {"account name", OpByte(kOpLogin) + EncodeLogin(longAccount), kOpLogin,
         "The login was not understood."},
        {"handle at login", OpByte(kOpLogin) + EncodeLogin(longHandle), kOpLogin,
         "Your handle is longer than 64 characters."},
        {"handle", TwoGames::UserUpdate("talker", "HANDLE", name), kOpMessageBox,
         "Your handle is longer than 64 characters."},
        {"description",
         TwoGames::UserUpdate("talker", "DESCRIPTION",
                              std::string(kMaxUserDescriptionLength + 1, 'd')),
         kOpMessageBox, "Your description is longer than 256 characters."},
        {"chat", ChatTo("listener", std::string(kMaxTalkLength, 'c')), kOpMessageBox,
         "Your message was not sent: it is longer than 32760 characters."},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(talker->Send(c.payload)) << c.what;
        const auto reply = talker->ReceiveOp(c.replyOp);
        ASSERT_TRUE(reply) << c.what;
        const auto text = DecodeTexts(reply->substr(1), 1);
        ASSERT_TRUE(text) << c.what;
        EXPECT_EQ(text->front().rfind(c.says, 0), 0u) << c.what << ": " << text->front();
    }
    // Nothing of it was kept or passed on; a name at the limit is.
    const std::string longest(kMaxNameLength, 'h');
    ASSERT_TRUE(talker->Send(TwoGames::UserUpdate("talker", "HANDLE", longest)));
    ASSERT_TRUE(talker->Send(ChatTo("listener", "short")));
    EXPECT_EQ(GameOperationsUpToAChat(*listener), std::vector<uint8_t>{kSSChat});
    const auto record = TwoGames::RecordOf(*listener, "talker");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Handle, longest);
    EXPECT_EQ(record->Description, "");
    EXPECT_FALSE(TwoGames::RecordOf(*listener, "other"));
}

TEST(ServerHostile, AFailingHandlerClosesOnlyItsConnection) {
    Hostile setup({"--connections-per-address", "2"});
    auto host = setup.Client();
    auto watcher = setup.Client();
    ASSERT_TRUE(host && host->LogIn("host", "Host"));
    ASSERT_TRUE(watcher && watcher->LogIn("watcher", "Watcher"));

    // The games' table goes missing under the running server: storing a game then fails.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((setup.server.Data() / "vellumar.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 10000);
    const int dropped = sqlite3_exec(db, "DROP TABLE games", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(dropped, SQLITE_OK);

    // The first request finds the database changed; the next one cannot be prepared.
    TwoGames::CreateGame(*host, "host");
    TwoGames::CreateGame(*host, "host");
    EXPECT_TRUE(host->WaitClosed(10000));
    ASSERT_TRUE(watcher->Send(OpByte(kOpPing)));
    EXPECT_TRUE(watcher->ReceiveOp(kOpPing));
    // The failed connection no longer counts against its address.
    const auto next = setup.ClientWithin(10);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->LogIn("next", "Next"));
    EXPECT_TRUE(setup.server.Running());
}

// The games the server lists to `asker`.
std::optional<std::vector<GameRecord>> GamesListed(RawClient& asker) {
    asker.Send(OpByte(kOpAskGames) + PackUnsigned(3, 1));
    const auto reply = asker.ReceiveOp(kOpAskGames);
    if (!reply) return std::nullopt;
    return DecodeGameRecordList(reply->substr(1));
}

TEST(ServerHostile, TheSharedGameListFollowsEveryChange) {
    Hostile setup;
    auto host = setup.Client();
    ASSERT_TRUE(host && host->LogIn("host", "Host"));
    auto update = [&](const char* key, const std::string& text, uint32_t number) {
        return OpByte(kOpGameRecordUpdate) +
               EncodeRecordUpdate(RecordKind::Game, {"host", key, text, number}).value_or("");
    };
    using Games = std::vector<GameRecord>;
    EXPECT_EQ(GamesListed(*host), Games{});
    TwoGames::CreateGame(*host, "host", "Islands");
    EXPECT_EQ(GamesListed(*host),
              (Games{{"VLR", "host", "Host", kGameWaitingForPlayers, "Islands", ""}}));
    host->Send(update("STATUS", "", kGameInProgress));
    host->Send(update("DESCRIPTION", "Islands at dawn", 0));
    EXPECT_EQ(GamesListed(*host),
              (Games{{"VLR", "host", "Host", kGameInProgress, "Islands at dawn", ""}}));
    host->Send(OpByte(kOpGameRecordDelete) + Masked("host"));
    EXPECT_EQ(GamesListed(*host), Games{});
}

// The text of the next message box `client` gets; empty when none came.
std::string BoxText(RawClient& client) {
    const auto reply = client.ReceiveOp(kOpMessageBox);
    if (!reply) return {};
    const auto box = DecodeTexts(reply->substr(1), 2);
    return box ? box->front() : std::string();
}

TEST(ServerHostile, HostHearsWhyAnOverlongDescriptionWasRefused) {
    Hostile setup;
    auto host = setup.Client();
    ASSERT_TRUE(host && host->LogIn("host", "Host"));
    TwoGames::CreateGame(*host, "host", "Islands");
    // Built by hand: the game's own packer never writes a text this long.
    const std::string description(40000, 'd');
    const std::string overlong = std::string(1, static_cast<char>(kLongTextLength)) +
                                 PackUnsigned(static_cast<uint32_t>(description.size()), 4) +
                                 description;
    struct Case {
        const char* what;
        std::string payload;
        const char* says;
    };
    const Case cases[] = {
        {"create",
         OpByte(kOpCreateGame) + Masked("host") + Masked("VLR") + overlong +
             PackUnsigned(kGameWaitingForPlayers, 1),
         "The game was not created: its description is longer than 32767 characters."},
        {"update", OpByte(kOpGameRecordUpdate) + Masked("host") + Masked("DESCRIPTION") + overlong,
         "The game's description was not changed: it is longer than 32767 characters."},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(host->Send(c.payload)) << c.what;
        EXPECT_EQ(BoxText(*host), c.says) << c.what;
    }
    const auto games = GamesListed(*host);
    ASSERT_TRUE(games && games->size() == 1);
    EXPECT_EQ(games->front().Text1, "Islands");
}

// Names of the games the server lists to `asker`, in its order.
std::vector<std::string> GameNamesListed(RawClient& asker) {
    std::vector<std::string> names;
    for (const GameRecord& game : GamesListed(asker).value_or(std::vector<GameRecord>{}))
        names.push_back(game.Name);
    return names;
}

// A second login of the player's account ends his first connection, which is told why
// first; his game hears nothing of him leaving, and he plays on from the newer connection,
// the one that messages to him reach.
TEST(ServerHostile, ASecondLoginEndsTheFirstWithoutTellingTheGameHeLeft) {
    TwoGames games;
    ASSERT_TRUE(games.ok);
    ASSERT_EQ(games.GameOf("player"), "host");
    auto again = games.Client();
    ASSERT_TRUE(again && again->LogIn("player", "Player"));
    EXPECT_EQ(BoxText(*games.player),
              "Your account has just logged in on another connection.  This connection is closed.");
    EXPECT_TRUE(games.player->WaitClosed(5000));

    ASSERT_TRUE(again->Send(TwoGames::UserUpdate("player", "GAMEOWNER", "host")));
    ASSERT_TRUE(again->Send(ChatTo("host", "still here")));
    std::vector<uint8_t> heard;
    while (const auto payload = games.host->Receive()) {
        heard.push_back(static_cast<uint8_t>((*payload)[0]));
        if (heard.back() == kOpSendToGamer) break;
    }
    EXPECT_EQ(heard, std::vector<uint8_t>{kOpSendToGamer}) << "nothing before the chat";
    ASSERT_TRUE(games.host->Send(ChatTo("player", "welcome back")));
    EXPECT_TRUE(again->ReceiveOp(kOpSendToGamer).has_value());
    EXPECT_EQ(games.GameOf("player"), "host");
}

TEST(ServerHostile, EachAccountHostsOneGameAndTheServerABoundedNumber) {
    Hostile setup({"--games", "2"});
    auto first = setup.Client();
    auto second = setup.Client();
    auto third = setup.Client();
    ASSERT_TRUE(first && first->LogIn("first", "First"));
    ASSERT_TRUE(second && second->LogIn("second", "Second"));
    ASSERT_TRUE(third && third->LogIn("third", "Third"));
    using Names = std::vector<std::string>;

    // Creating again replaces the account's game; a game under another name is not made.
    TwoGames::CreateGame(*first, "first", "Old");
    TwoGames::CreateGame(*first, "first", "New");
    first->Send(OpByte(kOpCreateGame) +
                EncodeCreateGame({"somebody", "VLR", "More", kGameWaitingForPlayers}));
    const auto games = GamesListed(*first);
    ASSERT_TRUE(games && games->size() == 1);
    EXPECT_EQ(games->front().Text1, "New");

    // Full, with every host on line: the new game is refused with the reason.
    TwoGames::CreateGame(*second, "second");
    ASSERT_EQ(GameNamesListed(*second), (Names{"first", "second"}));
    TwoGames::CreateGame(*third, "third");
    EXPECT_EQ(BoxText(*third),
              "The game was not created: the server already has 2 games.  Please try again later.");
    EXPECT_EQ(GameNamesListed(*third), (Names{"first", "second"}));
    // A host still changes his own game when the server is full.
    TwoGames::CreateGame(*second, "second", "Again");
    const auto full = GamesListed(*second);
    ASSERT_TRUE(full && full->size() == 2);
    EXPECT_EQ(full->back().Text1, "Again");

    // Once a host has gone, his game gives way to the next one.
    first.reset();
    EXPECT_TRUE(Eventually(
        [&] {
            TwoGames::CreateGame(*third, "third");
            return GameNamesListed(*third) == Names{"second", "third"};
        },
        10));
}

} // namespace
} // namespace vellumar::test
