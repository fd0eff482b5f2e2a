// The start of a player's period: hits capped, repairs of one hit by whoever may repair,
// carried units on their carrier's cell, the moves used at the start, other players'
// cities seen on charted cells, and convoys slowed to their slowest member.
#include <gtest/gtest.h>

#include "combat/begin_period.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/regions.h"

namespace vellumar::test {
namespace {

// Row 2 of the map holds three cities whose unit numbers match their owners: unit 1 at (2, 2),
// unit 2 at (6, 2) and unit 3 at (8, 2). The tests use those numbers directly, so changing the
// picture means changing the expected cells too.
class BeginPeriodTest : public ::testing::Test {
  protected:
    // Sectors are built before a test starts a period, because the mark test compares a unit's
    // SectorCode with SectorOfCell and expects it not to be 0.
    BeginPeriodTest() {
        BuildMapSectors(game);
        game.Players[2].IsComputer = -1;
    }

    // Hits are written after the unit is added, so a test may start from values outside the usual
    // range, such as 99 or 0. The returned number follows the order of adding, and repair order
    // depends on it.
    int16_t Damaged(int16_t type, int16_t owner, int16_t x, int16_t y, int16_t hits) {
        const int16_t unit = world.AddUnit(type, owner, x, y);
        game.Units.Hits[unit] = hits;
        return unit;
    }

    TestWorld world{{
        "##########",
        "#1###2#3##",
        "##########",
    }};
    // These references are bound to world, so they must stay declared below it: members are
    // initialised in order of declaration.
    Game& game = world.game;
    UnitTable& units = game.Units;
};

// The unit belongs to player 2 while player 1's period starts, which shows that the cap is not
// limited to the starting player: 99 becomes 10.
TEST_F(BeginPeriodTest, HitsAboveTheFullHitsAreCutForEveryOwner) {
    const int16_t other = Damaged(kInfantry, 2, 4, 2, 99);
    BeginPlayerTurn(game, 1);
    EXPECT_EQ(units.Hits[other], 10);
}

// Both units stand on the city's cell. In the first period the single repair goes to the lower
// number, 9 to 10, and the second stays at 5. In the next period the first is whole, so the second
// gets the repair and goes to 6. Sentry ends on reaching full hits, not on being repaired.
TEST_F(BeginPeriodTest, ACityRepairsOnlyItsFirstDamagedUnitEachPeriod) {
    const int16_t first = Damaged(kInfantry, 1, 2, 2, 9);
    const int16_t second = Damaged(kInfantry, 1, 2, 2, 5);
    units.Status[first] = units.Status[second] = OnSentry;

    BeginPlayerTurn(game, 1);
    EXPECT_EQ(units.Hits[first], 10);
    EXPECT_EQ(units.Hits[second], 5);
    EXPECT_FALSE(HasStatus(units.Status[first], OnSentry)); // whole again: awake
    EXPECT_TRUE(HasStatus(units.Status[second], OnSentry));

    BeginPlayerTurn(game, 1);
    EXPECT_EQ(units.Hits[first], 10);
    EXPECT_EQ(units.Hits[second], 6);
    EXPECT_TRUE(HasStatus(units.Status[second], OnSentry));
}

TEST_F(BeginPeriodTest, AUnitThatRepairsItsOwnTypeMendsItselfUnlessItRepairedAnother) {
    // With its own type in the list the armour can mend itself: two periods take it from 15 to 17,
    // one hit each.
    game.Rules.UnitTypes[kArmour].RepairList = {kArmour};
    const int16_t armour = Damaged(kArmour, 1, 3, 2, 15);
    BeginPlayerTurn(game, 1);
    BeginPlayerTurn(game, 1);
    EXPECT_EQ(units.Hits[armour], 17);

    // On a cell it shows, it first mends the lower-numbered infantry and then not itself.
    game.Rules.UnitTypes[kArmour].RepairList = {kArmour, kInfantry};
    // The infantry is added before the mender and so has the lower number. The mender's one repair
    // is spent on it, 5 to 6, leaving the mender at 15.
    const int16_t infantry = Damaged(kInfantry, 1, 4, 2, 5);
    const int16_t mender = Damaged(kArmour, 1, 4, 2, 15);
    BeginPlayerTurn(game, 1);
    EXPECT_EQ(units.Hits[infantry], 6);
    EXPECT_EQ(units.Hits[mender], 15);
}

TEST_F(BeginPeriodTest, ACarriedUnitIsRepairedOnlyByItsCarrier) {
    const int16_t transport = world.AddUnit(kTransport, 1, 2, 2);
    const int16_t infantry = Damaged(kInfantry, 1, 2, 2, 5);
    // Both units stand on city 1's cell, so it is the carrier link alone that keeps the city from
    // repairing the infantry.
    units.Carrier[infantry] = transport;
    BeginPlayerTurn(game, 1);
    EXPECT_EQ(units.Hits[infantry], 5); // the city could, the transport cannot

    game.Rules.UnitTypes[kTransport].RepairList = {kInfantry};
    BeginPlayerTurn(game, 1);
    EXPECT_EQ(units.Hits[infantry], 6);
}

// Player 2 is the computer here, and the armour that repairs belongs to player 1. One repairer
// gives one hit a period, so the first infantry reaches 6 and the second stays at 5.
TEST_F(BeginPeriodTest, AComputerUnitTakesRepairsFromAnyOwnerOnePerRepairer) {
    game.Rules.UnitTypes[kArmour].RepairList = {kInfantry};
    const int16_t first = Damaged(kInfantry, 2, 4, 2, 5);
    const int16_t second = Damaged(kInfantry, 2, 4, 2, 5);
    world.AddUnit(kArmour, 1, 4, 2);
    BeginPlayerTurn(game, 2);
    EXPECT_EQ(units.Hits[first], 6);
    EXPECT_EQ(units.Hits[second], 5);
}

TEST_F(BeginPeriodTest, ABadlyDamagedUnitStartsWithOneMoveUsed) {
    // Full hits of 9 put the limit at a third, 3, and the limit itself counts as badly damaged: 3
    // and 1 cost a move, 4 does not. A unit at 0 hits is not charged either.
    game.Rules.UnitTypes[kInfantry].Hits = 9;
    const struct {
        int16_t hits;
        int16_t movesUsed;
    } cases[] = {{3, 1}, {4, 0}, {1, 1}, {0, 0}, {9, 0}};
    for (const auto& c : cases) {
        const int16_t unit = Damaged(kInfantry, 1, 9, 1, c.hits); // alone: nothing repairs it
        // Starting from 5 shows that the period replaces the old count and does not add to it.
        units.MovesUsed[unit] = 5;
        BeginPlayerTurn(game, 1);
        EXPECT_EQ(units.MovesUsed[unit], c.movesUsed) << c.hits;
        // Freeing the slot leaves the cell empty for the next case's unit.
        units.UnitType[unit] = 0;
    }
}

TEST_F(BeginPeriodTest, CarriedUnitsMoveWithTheirCarrierOrLoseAGoneOne) {
    const int16_t transport = world.AddUnit(kTransport, 1, 9, 3);
    // The rider is placed one cell away from its transport on purpose, so that the period has a
    // position to correct.
    const int16_t riding = world.AddUnit(kInfantry, 1, 8, 3);
    units.Carrier[riding] = transport;
    const int16_t stranded = world.AddUnit(kInfantry, 1, 3, 2);
    units.Carrier[stranded] = world.AddUnit(kTransport, 1, 3, 3);
    units.UnitType[units.Carrier[stranded]] = 0; // its carrier's slot was freed

    BeginPlayerTurn(game, 1);
    EXPECT_EQ(units.Position[riding], (CellCoord{9, 3}));
    EXPECT_EQ(units.Carrier[stranded], 0);
    EXPECT_EQ(units.Position[stranded], (CellCoord{3, 2}));
    // Changing a position must also update the lookup by cell, or later searches of a cell would
    // miss the unit.
    EXPECT_TRUE(units.CellIndexConsistent());
}

// Counters are cleared for both owners, while the status and sector marks change just for the
// player whose period starts: the other battleship keeps AwakeHold.
TEST_F(BeginPeriodTest, CountersResetForAllAndOwnUnitsGetTheirMarks) {
    const int16_t own = world.AddUnit(kBattleship, 1, 9, 1);
    const int16_t other = world.AddUnit(kBattleship, 2, 9, 3);
    for (const int16_t u : {own, other}) {
        units.BombardsUsed[u] = 2;
        units.CoordinatedAttackCount[u] = 3;
        units.Status[u] = AwakeHold;
    }
    BeginPlayerTurn(game, 1);
    for (const int16_t u : {own, other}) {
        EXPECT_EQ(units.BombardsUsed[u], 0);
        EXPECT_EQ(units.CoordinatedAttackCount[u], 0);
    }
    EXPECT_EQ(units.Status[own], 0);
    EXPECT_EQ(units.Status[other], AwakeHold);
    EXPECT_EQ(units.SectorCode[own], SectorOfCell(game, 9, 1));
    EXPECT_NE(units.SectorCode[own], 0);
}

TEST_F(BeginPeriodTest, OtherPlayersCitiesAreSeenOnChartedCells) {
    // Charted is indexed by player, and LastSeenAt by unit and then by player, so [3][1] is what
    // player 1 knows of city 3. An empty CellCoord means no sighting.
    game.Map.At(8, 2).Charted[1] = 0; // city 3's cell is not charted
    BeginPlayerTurn(game, 1);
    EXPECT_EQ(units.LastSeenAt[2][1], (CellCoord{6, 2}));
    EXPECT_EQ(units.LastSeenAt[3][1], (CellCoord{}));
    EXPECT_EQ(units.LastSeenAt[1][1], (CellCoord{})); // his own city is not "seen"
}

// The fighter has 4 moves and follows a slower armour, so it starts with 2 used and 2 left. That
// applies to the local player's convoy; for the other owner the follower starts at 0.
TEST_F(BeginPeriodTest, TheLocalPlayersConvoyMovesAtItsSlowestMembersPace) {
    game.Rules.UnitTypes[kFighter].Moves = 4;
    SetActionsPerTurn(game);
    for (const int16_t owner : {1, 2}) {
        const int16_t leader = world.AddUnit(kArmour, owner, 4, owner);
        const int16_t follower = world.AddUnit(kFighter, owner, 4, owner);
        units.Status[follower] = Following;
        units.FollowedUnit[follower] = leader;
        BeginPlayerTurn(game, owner);
        EXPECT_EQ(units.MovesUsed[leader], 0) << owner;
        EXPECT_EQ(units.MovesUsed[follower], owner == game.LocalPlayer ? 2 : 0) << owner;
    }
}

} // namespace
} // namespace vellumar::test
