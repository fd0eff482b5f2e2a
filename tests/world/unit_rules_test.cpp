/*
 * Checks the rules for what a unit can still do in a turn, for dropping its orders and for who
 * counts as an enemy or a human player. ActionFixture changes the infantry type and has
 * SetActionsPerTurn derive the shared budget; the functions under test then weigh that budget
 * against the counters in game.Units. Bad unit, type and player numbers must give harmless answers
 * instead of reaching outside a table.
 */
#include <gtest/gtest.h>

#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

using test::TestWorld;

// A world with one unit of a type whose moves and bombardments are set per case.
struct ActionFixture {
    TestWorld world{{"#i#"}};
    // Has to stay below world: members are initialised in the order they are declared, and this
    // one reads the map.
    int16_t unit = world.UnitAt(2, 1);

    ActionFixture(int16_t moves, int16_t maxBombards) {
        auto& def = world.game.Rules.UnitTypes[test::kInfantry];
        def.Moves = moves;
        def.MaxBombards = maxBombards;
        // The budget is derived from the two values above, so it is worked out after they are set.
        SetActionsPerTurn(world.game);
    }
    void Use(int16_t moves, int16_t bombards) {
        world.game.Units.MovesUsed[unit] = moves;
        world.game.Units.BombardsUsed[unit] = bombards;
    }
};

// The budget is the larger of the two limits, and every move or bombardment draws on it. What is
// left of a kind is the smaller of its own remainder and the budget's. With limits 3 and 5 and
// three moves used, the budget has 5 - 3 = 2 left, so no moves but two bombards remain, although
// no bombard was used.
TEST(UnitActions, MovesAndBombardsShareOneBudget) {
    const struct {
        int16_t moves, maxBombards, movesUsed, bombardsUsed, movesLeft, bombardsLeft;
    } cases[] = {
        {3, 2, 0, 0, 3, 2}, {3, 2, 0, 1, 2, 1}, {3, 2, 2, 0, 1, 1},
        {3, 2, 3, 0, 0, 0}, {3, 2, 5, 0, 0, 0}, // more used than allowed: never negative
        {3, 5, 0, 0, 3, 5},                     // budget 5: bombards are the larger
        {3, 5, 3, 0, 0, 2}, {4, 4, 2, 1, 1, 1}, {0, 2, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        ActionFixture f(c.moves, c.maxBombards);
        f.Use(c.movesUsed, c.bombardsUsed);
        EXPECT_EQ(UnitMovesLeft(f.world.game, f.unit), c.movesLeft)
            << c.moves << "/" << c.maxBombards << " used " << c.movesUsed << "," << c.bombardsUsed;
        EXPECT_EQ(UnitBombardsLeft(f.world.game, f.unit), c.bombardsLeft)
            << c.moves << "/" << c.maxBombards << " used " << c.movesUsed << "," << c.bombardsUsed;
    }
}

TEST(UnitActions, ActionsPerTurnIsTheLargerOfMovesAndBombards) {
    EXPECT_EQ(ActionFixture(3, 5).world.game.TypeCounters[test::kInfantry].ActionsPerTurn, 5);
    EXPECT_EQ(ActionFixture(4, 4).world.game.TypeCounters[test::kInfantry].ActionsPerTurn, 4);
    EXPECT_EQ(ActionFixture(4, 4).world.game.TypeCounters[0].ActionsPerTurn, 0);
}

// A unit that can move has its moves marked as spent, which for limits 3 and 2 empties the shared
// budget too. One that cannot move has its bombards spent instead; the 5 is there to show that its
// move counter is not written.
TEST(UnitActions, UseUpSpendsMovesOrElseBombards) {
    ActionFixture mover(3, 2);
    UseUpUnitActions(mover.world.game, mover.unit);
    EXPECT_EQ(mover.world.game.Units.MovesUsed[mover.unit], 3);
    EXPECT_EQ(mover.world.game.Units.BombardsUsed[mover.unit], 0);

    ActionFixture gun(0, 2);
    gun.Use(5, 0);
    UseUpUnitActions(gun.world.game, gun.unit);
    EXPECT_EQ(gun.world.game.Units.BombardsUsed[gun.unit], 2);
    EXPECT_EQ(gun.world.game.Units.MovesUsed[gun.unit], 5) << "left alone";
}

// Fuel used is subtracted from the type's 20: 5 used leaves 15, and 23 used leaves -3, as the
// result is not held at zero. Infantry has no fuel, so its FuelUsed is ignored.
TEST(UnitFuelLeft, CountsDownOr299WithoutFuel) {
    TestWorld world({"f#i"});
    auto& units = world.game.Units;
    const int16_t fighter = world.UnitAt(1, 1), infantry = world.UnitAt(3, 1);
    units.FuelUsed[fighter] = 5;
    units.FuelUsed[infantry] = 5;
    EXPECT_EQ(UnitFuelLeft(world.game, fighter), 15);
    EXPECT_EQ(UnitFuelLeft(world.game, infantry), kNoFuelRange);
    units.FuelUsed[fighter] = 23;
    EXPECT_EQ(UnitFuelLeft(world.game, fighter), -3);
}

TEST(ClearUnitOrders, DropsOrdersAndTargetButKeepsMarks) {
    TestWorld world({"i"});
    const int16_t unit = world.UnitAt(1, 1);
    auto& units = world.game.Units;
    const int32_t marks = AwakeHold | NewUnit | NamePending | FirstBuildPending | ProduceWithRadar |
                          NoSightingWake | RadarFitted | TransportMarkA | TransportMarkB;
    units.Status[unit] = marks | StandingOrderMask | BombardSelected;
    units.TargetUnit[unit] = 9;
    units.PathSlot[unit] = 4;

    ClearUnitOrders(world.game, unit);

    EXPECT_EQ(units.Status[unit], marks);
    EXPECT_EQ(units.TargetUnit[unit], 0);
    EXPECT_EQ(units.PathSlot[unit], 4) << "the stored path is not freed here";
}

// Player p is bit p - 1 of AllyMask, so mask 1 names player 1. One side's mask is enough, which is
// why 1 and 3 are at peace in both orders. A player is never its own enemy, so 0 against 0 gives
// 0.
TEST(Players, EnemiesUnlessEitherSideDeclaresAlliance) {
    TestWorld world({"#"});
    auto& players = world.game.Players;
    players[3].AllyMask = 1; // player 3 counts player 1 as an ally
    players[4].AllyMask = 0b11111;
    const struct {
        int16_t a, b, enemies;
    } cases[] = {
        {2, 2, 0},  {1, 3, 0},  {3, 1, 0},   {1, 2, -1},
        {0, 1, -1}, {1, 0, -1}, {4, 0, -1},              // no mask bit stands for nobody
        {0, 0, 0},  {4, 5, 0},  {-1, 1, -1}, {9, 1, -1}, // outside the table: no alliance
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayersAreEnemies(world.game, c.a, c.b), c.enemies) << c.a << " vs " << c.b;
}

TEST(Players, HumanWhenTakingPartAndNotComputer) {
    TestWorld world({"#"});
    world.game.Players[2].IsComputer = -1;
    EXPECT_EQ(IsHumanPlayer(world.game, 1), -1);
    EXPECT_EQ(IsHumanPlayer(world.game, 2), 0);
    EXPECT_EQ(IsHumanPlayer(world.game, 0), 0);
    EXPECT_EQ(IsHumanPlayer(world.game, 6), 0);
    EXPECT_EQ(IsHumanPlayer(world.game, -3), 0);
}

// The table holds one unit, so 2 is the first number past its end. The two calls without a result
// must neither write nor grow the table.
TEST(UnitRules, UnitNumbersOutsideTheTableChangeNothing) {
    TestWorld world({"i"});
    auto& game = world.game;
    for (int16_t bad : {int16_t{-1}, int16_t{2}, int16_t{32767}}) {
        EXPECT_EQ(UnitMovesLeft(game, bad), 0);
        EXPECT_EQ(UnitBombardsLeft(game, bad), 0);
        EXPECT_EQ(UnitFuelLeft(game, bad), kNoFuelRange);
        UseUpUnitActions(game, bad);
        ClearUnitOrders(game, bad);
        EXPECT_EQ(UnitDistance(game, 1, bad), 0);
    }
    EXPECT_EQ(game.Units.UnitCount, 1);
}

TEST(UnitRules, UnitOfAnUnknownTypeHasNothingLeft) {
    TestWorld world({"i"});
    world.game.Units.UnitType[1] = 42; // no such type in the rule set
    EXPECT_EQ(UnitMovesLeft(world.game, 1), 0);
    EXPECT_EQ(UnitBombardsLeft(world.game, 1), 0);
    EXPECT_EQ(UnitFuelLeft(world.game, 1), kNoFuelRange);
}

} // namespace
} // namespace vellumar
