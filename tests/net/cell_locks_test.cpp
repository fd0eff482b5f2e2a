/*
 * Tests how a step near another party's units asks the server for its cells and waits for the
 * answer. InstallNetworkCellLocks hooks into LockMoveCells, which the fixture calls directly; the
 * request leaves through the client to a link that records the bytes. The answer is expected in
 * client.locks.Table, in the slot of the request id, and a test plays the server by writing there
 * from services.interrupt. The step answers 0 to go ahead, -1 when refused and 1 when no reply
 * came.
 */
#include "net/cell_locks.h"

#include <gtest/gtest.h>

#include "net/frame.h"
#include "net/network_client.h"
#include "net/payloads.h"
#include "net/server_operations.h"
#include "support/ascii_map.h"
#include "world/game.h"

namespace vellumar {
namespace {

using test::TestWorld;

struct LockBytesCase {
    const char* name;
    LockRequest request;
    std::string bytes;
};

// Takes a list of numbers because the bytes contain zeros, at which a string made from a plain
// literal would end.
std::string B(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// Key count, 1, hold seconds, request id, 0, game number, then 4 bytes a key.
const LockBytesCase kLockBytes[] = {
    {"MoveOrAttack",
     {10, 1, 7, {CellLockKey({3, 4}), CellLockKey({4, 4})}},
     B({0, 2, 1, 0, 10, 0, 1, 0, 0, 7, 0, 0, 1, 0x30, 0, 0, 1, 0x94})},
    {"ComputerMoveOnAFullMap",
     {2, 100, 300, {CellLockKey({99, 99}), CellLockKey({98, 99})}},
     B({0, 2, 1, 0, 2, 0, 100, 0, 1, 0x2C, 0, 0, 0x27, 0x0F, 0, 0, 0x26, 0xAB})},
};

class LockRequestBytes : public testing::TestWithParam<LockBytesCase> {};

// In the first case 0 2 is the key count, 0 10 the hold seconds, 0 1 the request id and 0 7 the
// game number. A key is x times 100 plus y: {3, 4} gives 304, which is 0x130. The decoded request
// is checked by encoding it again.
TEST_P(LockRequestBytes, EncodeAndDecode) {
    const auto& c = GetParam();
    EXPECT_EQ(EncodeLockRequest(c.request), c.bytes);
    const auto decoded = DecodeLockRequest(c.bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(EncodeLockRequest(*decoded), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, LockRequestBytes, testing::ValuesIn(kLockBytes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CellLocks, RequestIdsRunOneToAHundredAndAgain) {
    CellLockState locks;
    for (int i = 1; i <= 100; ++i)
        EXPECT_EQ(TakeLockRequestId(locks), i);
    EXPECT_EQ(locks.Table[100], kLockSlotWaiting);
    // No reply has freed a slot in between, yet the count starts again at 1.
    EXPECT_EQ(TakeLockRequestId(locks), 1);
}

TEST(CellLocks, NeededNextToAnotherPartyButNotTheHostsComputerPlayers) {
    // Columns count from 1, so the units stand at {2, 2} and {4, 2}, and {3, 2} lies next to both.
    TestWorld world({"#####", "#i#I#", "#####"});
    Game& game = world.game;
    EXPECT_TRUE(CellLockNeeded(game, {3, 2}, false));
    EXPECT_FALSE(CellLockNeeded(game, {1, 2}, false)); // only its own unit is near
    game.Players[2].IsComputer = -1;
    // On the host a computer player's units count as its own party, so no lock is needed; with the
    // last argument false they still count as another party.
    EXPECT_FALSE(CellLockNeeded(game, {3, 2}, true));
    EXPECT_TRUE(CellLockNeeded(game, {3, 2}, false));
}

struct SinkLink : ServerLink {
    int Open(const std::string&, uint16_t) override { return 0; }
    bool Connected() const override { return true; }
    int Write(std::string_view bytes, int&, std::string&) override {
        written += bytes;
        return static_cast<int>(bytes.size());
    }
    int Disconnect() override { return 0; }
    void Cancel() override {}
    void Close() override {}
    std::string written;
};

class LockWait : public ::testing::Test {
  protected:
    // The client is built from world.services and link, so those members are declared before it.
    LockWait() : client(world.services, link, NetworkSettings{}) {
        client.session.Online = true;
        client.session.RemoteGame = true;
        client.session.GameNumber = 7;
        world.game.Announcements.RemoteGame = -1;
        // The hooks read the fixture's members at each call, so a test can change finishing or
        // host after the installation.
        hooks.FinishingPeriod = [this] { return finishing; };
        InstallNetworkCellLocks(world.game, client, world.services, hooks, [this] { return host; });
    }
    int16_t Step(CellCoord from, CellCoord to) {
        // The 10 reappears as the hold seconds of the request that is sent.
        return world.game.Movement.HandOvers.LockMoveCells(world.game, 10, from, PackCell(to));
    }
    TestWorld world{{"#####", "#i#I#", "#####"}};
    SinkLink link;
    NetworkClient client;
    CellLockHooks hooks;
    bool host = false;
    bool finishing = false;
};

TEST_F(LockWait, AGrantedReplyLetsTheStepGoAhead) {
    // Runs while the step is waiting and fills the slot of the current request: 1 grants it, and
    // -1, further down, refuses it.
    world.services.interrupt = [this] { client.locks.Table[client.locks.LockRequestId] = 1; };
    EXPECT_EQ(Step({2, 2}, {3, 2}), 0);
    // Searched for rather than compared, as the request is written inside a frame. The keys 202
    // and 302 are the cells left and entered.
    EXPECT_NE(link.written.find(EncodeLockRequest({10, 1, 7, {202, 302}})), std::string::npos);
    EXPECT_EQ(client.locks.Table[1], 0);
    world.services.interrupt = [this] { client.locks.Table[client.locks.LockRequestId] = -1; };
    EXPECT_EQ(Step({2, 2}, {3, 2}), -1);
}

TEST_F(LockWait, NoReplyTimesOutOnTheMonotonicClockUnlessADialogIsUp) {
    const double start = world.services.clock;
    // Nothing fills the slot here, so the wait runs until the timeout.
    EXPECT_EQ(Step({2, 2}, {3, 2}), 1);
    EXPECT_LE(world.services.clock - start, kLockTimeout + 0.1);
    EXPECT_TRUE(world.services.WasSaid(
        "***A previous operation has timed out.  You may want to try again."));
    EXPECT_EQ(client.locks.Table[1], 0); // a late reply finds its slot free
}

TEST_F(LockWait, OfflineAwayFromOthersOrFinishingNothingIsAsked) {
    EXPECT_EQ(Step({2, 2}, {1, 2}), 0); // nobody near
    finishing = true;                   // the units of a finished period complete their moves
    EXPECT_EQ(Step({2, 2}, {3, 2}), 0);
    finishing = false;
    world.game.Announcements.RemoteGame = 0;
    EXPECT_EQ(Step({2, 2}, {3, 2}), 0);
    // Checked once at the end, so it covers all three ways of going ahead without asking.
    EXPECT_TRUE(link.written.empty());
}

} // namespace
} // namespace vellumar
