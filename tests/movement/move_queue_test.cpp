#include <gtest/gtest.h>

#include <vector>

#include "movement/move_queue.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"

namespace vellumar {
namespace {

using test::TestWorld;

std::vector<int16_t> Queue(const Game& game) {
    const auto& q = game.Queue;
    if (q.MoveQueueCount < 1) return {};
    return {q.MoveQueue.begin() + 1, q.MoveQueue.begin() + 1 + q.MoveQueueCount};
}

// Every other player's unit counts as seen where it stands.
void SeeEverything(Game& game) {
    for (int16_t u = 1; u <= game.Units.UnitCount; ++u)
        game.Units.SetLastSeen(u, game.LocalPlayer, game.Units.Position[u]);
}

TEST(MoveQueueKey, WritesTheThreePartsAndReadsUpToTheFirstNonDigit) {
    const struct {
        int16_t category, buildTime, sector;
        int32_t key;
    } cases[] = {
        {1, 5, 11, 194111}, // the usual six digits
        {6, 5, 33, 694133},
        {3, 95, 22, 34122},             // one-digit middle part: five digits
        {2, 100, 22, 2},                // "2-1122": the minus sign ends the number
        {4, 99, 11, 40111},             // a middle part of 0
        {5, 5, -150, 594},              // "594-50"
        {1, -32000, 32000, 2147483647}, // more digits than 32 bits hold: clamped
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoveQueueKey(c.category, c.buildTime, c.sector), c.key)
            << c.category << " " << c.buildTime << " " << c.sector;
}

TEST(BuildMoveQueue, OrdersByUrgencyThenBuildTimeThenSector) {
    // Player 2's battleship B (range 3) and destroyer D far to the east.
    TestWorld world({
        "##########......",
        "#i########.....B",
        "##########......",
        "##########......",
        "##a#####d#.....D",
        "##########......",
    });
    Game& game = world.game;
    auto& types = game.Rules.UnitTypes;
    auto& units = game.Units;
    const int16_t inf = world.UnitAt(2, 5), tank = world.UnitAt(3, 2), ship = world.UnitAt(9, 2);
    const int16_t battleship = world.UnitAt(16, 5);
    const int16_t fighter = world.AddUnit(test::kFighter, 1, 5, 5);
    const int16_t sentry = world.AddUnit(test::kInfantry, 1, 7, 6);
    const int16_t nearShip = world.AddUnit(test::kDestroyer, 1, 15, 4); // next to B
    const int16_t inRange = world.AddUnit(test::kDestroyer, 1, 13, 6);  // B can reach it
    units.Status[sentry] = OnSentry;
    SeeEverything(game);
    for (int16_t u = 1; u <= units.UnitCount; ++u)
        units.SectorCode[u] = 11;
    units.SectorCode[inRange] = 12;
    types[test::kDestroyer].BuildTime = 20; // 79 sorts before the others' 94

    BuildMoveQueue(game);
    // Category 1: the ship next to B, the sentry; 3: bombarded by B; 5: the fighter;
    // 6: the idle destroyer (shorter middle part), then infantry and tank, whose equal
    // keys keep unit order.
    EXPECT_EQ(Queue(game),
              (std::vector<int16_t>{nearShip, sentry, inRange, fighter, ship, inf, tank}));
    EXPECT_NE(battleship, 0);
}

TEST(BuildMoveQueue, AnAllyNextToTheUnitCountsAsMuchAsAnEnemy) {
    TestWorld world({"#i#####", "#######", "####iI#"});
    Game& game = world.game;
    game.Players[1].AllyMask = 2;
    game.Players[2].AllyMask = 1;
    SeeEverything(game);
    BuildMoveQueue(game);
    // The infantry beside the ally comes before the idle one with the lower number.
    EXPECT_EQ(Queue(game), (std::vector<int16_t>{world.UnitAt(5, 1), world.UnitAt(2, 3)}));
}

TEST(BuildMoveQueue, AnAircraftNextToAnEnemyIsUrgentNotJustAnAircraft) {
    TestWorld world({"f###########", "############", "##########fI"});
    Game& game = world.game;
    SeeEverything(game);
    BuildMoveQueue(game);
    // Beyond a period's flight, the first fighter is only an aircraft (category 5).
    EXPECT_EQ(Queue(game), (std::vector<int16_t>{world.UnitAt(11, 1), world.UnitAt(1, 3)}));
}

TEST(BuildMoveQueue, AnUnseenUnitCountsWhereverItsSightingPoints) {
    // Nothing was ever seen: LastSeenAt is (0, 0), two cells from the tank at (2, 2) and
    // three from the infantry at (1, 3). The tank's two moves "reach" it (category 4), the
    // infantry's one does not (category 6).
    TestWorld world({"i######", "#a####A", "#######"});
    Game& game = world.game;
    BuildMoveQueue(game);
    EXPECT_EQ(Queue(game), (std::vector<int16_t>{world.UnitAt(2, 2), world.UnitAt(1, 3)}));
}

TEST(BuildMoveQueue, LongBuildTimesSortFirstWhateverTheirCategory) {
    TestWorld world({"#########", "#i#####a#", "#########", "#######I#"});
    Game& game = world.game;
    SeeEverything(game);
    const int16_t idle = world.UnitAt(2, 3), urgent = world.UnitAt(8, 3);
    auto& types = game.Rules.UnitTypes;
    for (int16_t u = 1; u <= game.Units.UnitCount; ++u)
        game.Units.SectorCode[u] = 11;

    types[test::kInfantry].BuildTime = 95; // idle infantry: key 64111, five digits
    BuildMoveQueue(game);
    EXPECT_EQ(Queue(game), (std::vector<int16_t>{idle, urgent}));

    types[test::kInfantry].BuildTime = 120; // key 6 alone
    types[test::kArmour].BuildTime = 95;    // key 14111
    BuildMoveQueue(game);
    EXPECT_EQ(Queue(game), (std::vector<int16_t>{idle, urgent}));
}

TEST(BuildMoveQueue, CitiesAndSpentUnitsStayOutAndAnEmptyBuildKeepsTheOldArray) {
    TestWorld world({"1#i#"});
    Game& game = world.game;
    game.Units.Status[1] = PathSet; // a city under orders, with moves of its own
    game.Rules.UnitTypes[test::kCity].Moves = 1;
    SetActionsPerTurn(game);
    BuildMoveQueue(game);
    EXPECT_EQ(Queue(game), (std::vector<int16_t>{2}));

    game.Units.MovesUsed[2] = 1;
    BuildMoveQueue(game);
    EXPECT_EQ(game.Queue.MoveQueueCount, 0);
    ASSERT_EQ(game.Queue.MoveQueue.size(), 2u);
    EXPECT_EQ(game.Queue.MoveQueue[1], 2);
}

TEST(BuildMoveQueue, ABombardingUnitWithShotsButNoMovesIsQueued) {
    TestWorld world({"b....", "....D"});
    Game& game = world.game;
    SeeEverything(game);
    game.Units.MovesUsed[1] = 2; // battleship: 2 moves, 2 bombards, 2 actions
    SetActionsPerTurn(game);
    game.TypeCounters[test::kBattleship].ActionsPerTurn = 4;
    BuildMoveQueue(game);
    EXPECT_EQ(Queue(game), (std::vector<int16_t>{1}));
}

// The reordering: a world of nine infantry, units 4, 7 and 9 in the queue.
class QueueReorderTest : public ::testing::Test {
  protected:
    QueueReorderTest() { SetQueue({4, 7, 9}); }
    void SetQueue(std::vector<int16_t> units) {
        game.Queue.MoveQueue = {0};
        game.Queue.MoveQueue.insert(game.Queue.MoveQueue.end(), units.begin(), units.end());
        game.Queue.MoveQueueCount = static_cast<int16_t>(units.size());
    }
    TestWorld world{{"iiiiiiiii"}};
    Game& game = world.game;
};

TEST_F(QueueReorderTest, FirstAndLastMoveOneUnitAndKeepTheOthersInOrder) {
    EXPECT_EQ(QueueUnitFirst(game, 9), 9);
    EXPECT_EQ(Queue(game), (std::vector<int16_t>{9, 4, 7}));
    SetQueue({4, 7, 9});
    EXPECT_EQ(QueueUnitLast(game, 4), 4);
    EXPECT_EQ(Queue(game), (std::vector<int16_t>{7, 9, 4}));
}

TEST_F(QueueReorderTest, AUnitAlreadyInPlaceStaysButALastStillCounts) {
    EXPECT_EQ(QueueUnitFirst(game, 4), 4);
    EXPECT_EQ(QueueUnitLast(game, 9), 0);
    EXPECT_EQ(Queue(game), (std::vector<int16_t>{4, 7, 9}));
    EXPECT_EQ(game.Queue.DeferCount, 1);
}

TEST_F(QueueReorderTest, RefusalsOfAnEmptyStaleOrForeignQueue) {
    game.Units.MovesUsed[7] = 1;
    EXPECT_EQ(QueueUnitFirst(game, 7), 0); // no moves, no shots: untouched
    EXPECT_EQ(QueueUnitFirst(game, 5), -1);
    EXPECT_EQ(QueueUnitLast(game, 5), -1);
    EXPECT_EQ(game.Queue.DeferCount, 0);
    for (int16_t count : {0, -1}) {
        game.Queue.MoveQueueCount = count;
        EXPECT_EQ(QueueUnitFirst(game, 4), -1);
        EXPECT_EQ(QueueUnitLast(game, 4), -1);
    }
    EXPECT_EQ(Queue(game), std::vector<int16_t>{});
}

TEST_F(QueueReorderTest, TheDeferCountStopsAfterTenRoundsUntilReset) {
    for (int call = 1; call <= 30; ++call)
        ASSERT_GE(QueueUnitLast(game, 4 + 3 * (call % 2)), 0);
    const std::vector<int16_t> before = Queue(game);
    EXPECT_EQ(QueueUnitLast(game, 9), -2);
    EXPECT_EQ(Queue(game), before);
    EXPECT_EQ(QueueUnitLast(game, 0), 0);
    EXPECT_EQ(game.Queue.DeferCount, 0);
    EXPECT_GE(QueueUnitLast(game, 9), 0);
}

} // namespace
} // namespace vellumar
