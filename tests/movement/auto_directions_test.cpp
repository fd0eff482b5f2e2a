// Random and automatic directions: the draws they take from the game's generator, in order,
// and a game of random movers that a seed repeats exactly.
#include <gtest/gtest.h>

#include "movement/auto_directions.h"
#include "movement/order_commands.h"
#include "tick_fixture.h"

namespace vellumar {
namespace {

using test::kInfantry;
using test::kTransport;
using test::TestWorld;
using test::TickTest;

using AutoDirectionTest = TickTest;

// The rows cover four sources of a course: heading bits, a set path, the last step taken, and none
// of these. Directions run clockwise from North to NorthWest and wrap round, and y grows towards
// the north.
TEST_F(AutoDirectionTest, DirectionRuleByCourseAndHeading) {
    struct Case {
        const char* what;
        int32_t status;
        CellCoord destination;
        CellCoord previous;
        // For a jitter the draw splits into thirds: 0.5 * 3 = 1.5 rounds down to 1, less 1 is no
        // change, while 0.9 gives +1. A path lying between two directions splits the draw in
        // halves instead.
        float draw;
        int16_t expected;
    };
    // The unit stands on (10, 10).
    const Case cases[] = {
        {"heading north, jitter -1", HeadingNorth, {}, {10, 10}, 0.0f, NorthWest},
        {"heading north, no jitter", HeadingNorth, {}, {10, 10}, 0.5f, North},
        {"heading north, jitter +1", HeadingNorth, {}, {10, 10}, 0.9f, NorthEast},
        {"heading north-west wraps to north",
         HeadingNorth | HeadingWest,
         {},
         {10, 10},
         0.9f,
         North},
        {"path 3 east 1 north: first of two", PathSet, {13, 11}, {10, 10}, 0.2f, NorthEast},
        {"path 3 east 1 north: second of two", PathSet, {13, 11}, {10, 10}, 0.7f, East},
        {"path exactly south-west", PathSet, {6, 6}, {10, 10}, 0.0f, South},
        {"path exactly south-west, +1", PathSet, {6, 6}, {10, 10}, 0.9f, West},
        {"last step east", 0, {}, {9, 10}, 0.2f, NorthEast},
        {"no course at all", 0, {}, {10, 10}, 0.4f, NorthWest},
        {"no course at all, +1", 0, {}, {10, 10}, 0.9f, North},
    };
    Build({std::string(20, '#')});
    const int16_t unit = world->AddUnit(kInfantry, 1, 10, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& units = game().Units;
        units.SetPosition(unit, {10, 10});
        // One unit serves all rows, so position, status, destination and previous square are
        // overwritten each time; plain assignment also clears heading bits left by the row before.
        units.Status[unit] = c.status;
        units.Destination[unit] = c.destination;
        units.PreviousPosition[unit] = c.previous;
        game().random.Script({c.draw});
        EXPECT_EQ(ChooseAutoMoveDirection(game(), unit), c.expected);
        EXPECT_TRUE(game().random.ScriptUsed());
    }
}

TEST_F(AutoDirectionTest, RandomStepDrawsTurnThenDirection) {
    Build({"###", "#i#", "###"});
    game().Units.RandomDirection[1] = North;
    // 0.96 turns the unit; 0.3 draws direction 3 (east).
    game().random.Script({0.96f, 0.3f});
    // The chosen square comes back through x and y. No square is numbered 0, so the starting
    // values cannot pass for a result.
    int16_t x = 0, y = 0;
    MoveUnitRandomlyOneStep(game(), 1, x, y);
    EXPECT_EQ((CellCoord{x, y}), (CellCoord{3, 2}));
    EXPECT_EQ(game().Units.RandomDirection[1], East);
    EXPECT_TRUE(game().random.ScriptUsed());
}

// The draw of 0.1 keeps the heading, so North is tried first, then the nine directions drawn from
// 0.0 to 0.9. The tenth failure still draws once more: 0.45 * 8 = 3.6 rounds down to 3, plus 1 is
// direction 4, which is stored but never tried. The square returned is the unit's own.
TEST_F(AutoDirectionTest, RandomStepBarredTenTimesStaysAndKeepsTheLastDirection) {
    Build({"...", ".i.", "..."});
    game().Units.RandomDirection[1] = North;
    // One draw for the turn, then a new direction after each of the ten failed tries.
    game().random.Script({0.1f, 0.0f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.45f});
    int16_t x = 0, y = 0;
    MoveUnitRandomlyOneStep(game(), 1, x, y);
    EXPECT_EQ((CellCoord{x, y}), (CellCoord{2, 2}));
    EXPECT_TRUE(game().random.ScriptUsed());
    EXPECT_EQ(game().Units.RandomDirection[1], 4); // from the last draw, 0.45
}

TEST_F(AutoDirectionTest, AircraftOnACarrierStartsAlongTheCarriersHeading) {
    Build({".....", ".....", "....."});
    game().Rules.UnitTypes[kTransport].ContainList.push_back(test::kFighter);
    game().Rules.UnitTypes[kTransport].Order = 0;
    const int16_t carrier = world->AddUnit(kTransport, 1, 3, 2);
    const int16_t fighter = world->AddUnit(test::kFighter, 1, 3, 2);
    // Both units share this square, so the test itself names the carrier as the top one after
    // placing them.
    game().Map.At(3, 2).TopUnit = carrier;
    game().Units.Status[carrier] |= HeadingNorth;
    // OrderMoveRandomly takes no unit argument; it acts on the selected unit.
    game().SelectedUnit = fighter;
    // First the plain draw, then the carrier's heading with a jitter of +1.
    game().random.Script({0.0f, 0.9f});
    ASSERT_EQ(OrderMoveRandomly(game()), -1);
    // The plain draw of 0.0 alone would give North, so NorthEast shows that the second draw, made
    // from the carrier's heading, replaced it.
    EXPECT_EQ(game().Units.RandomDirection[fighter], NorthEast);
    EXPECT_TRUE(HasStatus(game().Units.Status[fighter], RandomMoveOrder | RandomAircraft));
}

// Five periods of three random movers: where each stands after each period.
std::vector<CellCoord> PlayRandomGame(uint32_t seed) {
    TestWorld world({"########", "#i######", "####i###", "######i#", "########"}, seed);
    Game& game = world.game;
    game.Options.AutoLookAround = 0;
    game.TurnNumber = 1;
    // Moves is changed before SetActionsPerTurn runs, so that anything worked out there sees the
    // three moves.
    game.Rules.UnitTypes[kInfantry].Moves = 3;
    SetActionsPerTurn(game);
    for (int16_t u = 1; u <= game.Units.UnitCount; ++u) {
        game.SelectedUnit = u;
        OrderMoveRandomly(game);
    }
    game.SelectedUnit = 0;
    std::vector<CellCoord> trail;
    for (int period = 0; period < 5; ++period) {
        for (int ticks = 0; ticks < 20; ++ticks) {
            // Cleared before each tick, so a flag found set afterwards means this tick asked for
            // another. The limit of 20 ends a period even if the requests never stop.
            game.Movement.MovementTickRequested = 0;
            MovementTick(game);
            if (game.Movement.MovementTickRequested == 0) break;
        }
        for (int16_t u = 1; u <= game.Units.UnitCount; ++u) {
            // The trail holds one entry per unit per period, in unit order: with three units,
            // index 7 is unit 2 in the third period.
            trail.push_back(game.Units.Position[u]);
            // The test does the turn change by hand: used moves, turn number and move queue are
            // all reset or advanced here, or the next period would start with the moves already
            // spent.
            game.Units.MovesUsed[u] = 0;
        }
        ++game.TurnNumber;
        game.Queue.MoveQueueCount = -1;
    }
    return trail;
}

TEST(RandomMoves, ASeedReproducesTheGame) {
    // Each call builds its own world, so the seed is the only thing the two runs are given in
    // common.
    const auto first = PlayRandomGame(7);
    const auto again = PlayRandomGame(7);
    // Equal sizes must be certain before the loop indexes both trails with the same i.
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], again[i]) << i;
    // The units did wander.
    EXPECT_NE(first.front(), (CellCoord{2, 4}));
}

} // namespace
} // namespace vellumar
