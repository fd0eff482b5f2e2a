/*
 * Checks which unit a cell shows, what a refresh of a cell records, which types may hold, build,
 * fuel or repair others, and how a carrier's load and room are worked out. TopUnitAt returns its
 * answer, while RebuildCellOccupants and RefreshCellOccupant store theirs in the map, and the
 * rebuild can differ from TopUnitAt. A human's carrier counts the riders linked to it, a
 * computer's carrier and a city what is on the cell. Yes is -1 and no is 0 in the rule functions.
 */
#include <gtest/gtest.h>

#include <random>

#include "support/ascii_map.h"
#include "world/cell_occupants.h"

namespace vellumar {
namespace {

using test::TestWorld;

// The rule as a plain scan of the whole table, to hold the indexed answer against.
int16_t TopUnitByScan(const Game& game, CellCoord cell) {
    // Starting at 100 with a strict comparison means that a unit of Order 100 never shows and that
    // a tie stays with the lower slot.
    int16_t best = 100, result = 0;
    for (int16_t unit = 1; unit <= game.Units.UnitCount; ++unit) {
        if (game.Units.UnitType[unit] <= 0 || game.Units.Position[unit] != cell) continue;
        const auto& type = game.TypeOf(unit);
        if (type.Order < best) {
            best = type.Order;
            result = unit;
            // A city ends the scan, but it must beat the best Order so far to get here. A city of
            // Order 50 in slot 1 wins over a ship of Order 10 in slot 2; with the slots swapped
            // the ship would set best to 10 and the city would be passed over.
            if (type.CityType != 0) return unit;
        }
    }
    return result;
}

TEST(TopUnit, CityWinsInTopUnitAtButNotInRebuild) {
    TestWorld world({"1#"});
    auto& game = world.game;
    game.Rules.UnitTypes[test::kCity].Order = 50;
    game.Rules.UnitTypes[test::kDestroyer].Order = 10;
    const int16_t ship = world.AddUnit(test::kDestroyer, 1, 1, 1);
    // The same two units give different answers: TopUnitAt picks the city, while the rebuild goes
    // by the lower Order, 10 against 50.
    EXPECT_EQ(TopUnitAt(game, 1, 1), 1);
    RebuildCellOccupants(game);
    EXPECT_EQ(game.Map.At(1, 1).TopUnit, ship);
}

TEST(TopUnit, OrderHundredShowsOnlyThroughRebuild) {
    TestWorld world({"##"});
    auto& game = world.game;
    game.Rules.UnitTypes[test::kArmour].Order = 100;
    const int16_t tank = world.AddUnit(test::kArmour, 1, 2, 1);
    EXPECT_EQ(TopUnitAt(game, 2, 1), 0);
    RebuildCellOccupants(game);
    EXPECT_EQ(game.Map.At(2, 1).TopUnit, tank);
}

TEST(TopUnit, TiesShowTheLowerSlot) {
    TestWorld world({"##"});
    auto& game = world.game;
    const int16_t first = world.AddUnit(test::kInfantry, 1, 1, 1);
    world.AddUnit(test::kInfantry, 2, 1, 1);
    EXPECT_EQ(TopUnitAt(game, 1, 1), first);
    RebuildCellOccupants(game);
    EXPECT_EQ(game.Map.At(1, 1).TopUnit, first);
}

TEST(TopUnit, IndexGivesTheSameAnswerAsAScanThroughMovesAndClears) {
    TestWorld world({"#####", "#####", "#####"});
    auto& game = world.game;
    std::mt19937 rng(5);
    // Gives 0 up to and including most. The map starts at 1, so a 0 puts units off the map, and
    // the index has to answer for those cells too.
    const auto coordinate = [&](int most) { return static_cast<int16_t>(rng() % (most + 1)); };
    for (int i = 0; i < 60; ++i)
        world.AddUnit(static_cast<int16_t>(1 + rng() % test::kTestTypeCount), 1, coordinate(5),
                      coordinate(3));
    for (int step = 0; step < 400; ++step) {
        const auto unit = static_cast<int16_t>(1 + rng() % game.Units.UnitCount);
        switch (rng() % 4) {
        case 0:
            game.Units.ClearUnitSlot(unit);
            break;
        case 1:
            // May also bring a cleared slot back into use; the fall through to SetPosition then
            // places the unit.
            game.Units.UnitType[unit] = static_cast<int16_t>(1 + rng() % test::kTestTypeCount);
            [[fallthrough]];
        default:
            game.Units.SetPosition(unit, {coordinate(5), coordinate(3)});
        }
        // Steps 0, 50 and so on up to 350 ask for three slots fewer, so the index is also tested
        // when units drop off the end of the table.
        if (step % 50 == 0) game.Units.ResizeUnitArraysPreserve(game.Units.UnitCount - 3);
        ASSERT_TRUE(game.Units.CellIndexConsistent()) << "step " << step;
        for (int16_t y = 0; y <= 3; ++y)
            for (int16_t x = 0; x <= 5; ++x)
                ASSERT_EQ(TopUnitAt(game, x, y), TopUnitByScan(game, {x, y}))
                    << "step " << step << " cell " << x << "," << y;
    }
}

TEST(CellOccupants, RefreshRecordsAdjacentSightingsAndChartsForTheLocalPlayer) {
    TestWorld world({"#iI", "###"});
    auto& game = world.game;
    const int16_t own = world.UnitAt(2, 2), enemy = world.UnitAt(3, 2);
    for (int16_t y = 1; y <= 2; ++y)
        for (int16_t x = 1; x <= 3; ++x)
            game.Map.At(x, y).Charted.fill(0);
    game.TurnNumber = 4;

    RefreshCellOccupant(game, 2, 2, -1);

    EXPECT_EQ(game.Map.At(2, 2).TopUnit, own);
    EXPECT_EQ(game.Units.LastSeenAt[enemy][1], (CellCoord{3, 2})) << "owner sees its neighbour";
    EXPECT_EQ(game.Units.LastSeenAt[own][2], (CellCoord{2, 2})) << "the neighbour sees it";
    EXPECT_EQ(game.Units.LastSeenTime[own][2], 4);
    EXPECT_EQ(game.Map.At(1, 1).Charted[1], -1);
    EXPECT_EQ(game.Map.At(3, 2).Charted[1], -1);
    EXPECT_EQ(game.Map.At(1, 1).Charted[2], 0);
    // The square around 2, 2 covers rows 1 to 3, but the map has two rows, which leaves 3 x 2 = 6
    // cells.
    EXPECT_EQ(world.services.redrawn.size(), 6u) << "the 3 x 3 square, on the map";

    world.services.redrawn.clear();
    RefreshCellOccupant(game, 3, 2, -1); // a remote human's unit: nothing charted
    EXPECT_EQ(game.Map.At(3, 1).Charted[2], 0);
    EXPECT_TRUE(world.services.redrawn.empty());
}

TEST(CellOccupants, RefreshOfAnEmptyCellOnlyMovesTheCaret) {
    TestWorld world({"##"});
    world.game.Map.At(1, 1).TopUnit = 7;
    world.game.MapCursor = {2, 1};
    RefreshCellOccupant(world.game, 1, 1, -1);
    EXPECT_EQ(world.game.Map.At(1, 1).TopUnit, 0);
    EXPECT_EQ(world.services.caret, (CellCoord{2, 1}));
    RefreshCellOccupant(world.game, 9, 9, -1); // off the grid: nothing at all
}

TEST(TypeLists, MembershipAndFactions) {
    TestWorld world({"#"});
    auto& game = world.game;
    game.Rules.UnitTypes[test::kArmour].FactionList = {"Northern"};
    game.Players[1].FactionName = "northern";
    game.Players[2].FactionName = "Southern";
    // The results are worked out as the array is built, so changes to rules or players must come
    // before it. A player without a faction and a type without a list both count as allowed.
    const struct {
        int16_t got, want;
        const char* what;
    } cases[] = {
        {TypeCanContain(game, test::kTransport, test::kInfantry), -1, "transport holds infantry"},
        {TypeCanContain(game, test::kTransport, test::kFighter), 0, "transport holds no fighter"},
        {TypeCanBuild(game, test::kCity, test::kBattleship), -1, "city builds battleships"},
        {TypeCanBuild(game, test::kInfantry, test::kInfantry), 0, "infantry builds nothing"},
        {TypeCanFuel(game, test::kCity, test::kFighter), -1, "city fuels fighters"},
        {TypeCanRepair(game, test::kCity, test::kCity), 0, "city repairs no city"},
        {TypeCanContain(game, 99, 1), 0, "no such type"},
        {TypeAllowedForFaction(game, 1, test::kArmour), -1, "faction matches in any case"},
        {TypeAllowedForFaction(game, 2, test::kArmour), 0, "other faction"},
        {TypeAllowedForFaction(game, 2, test::kInfantry), -1, "type without factions"},
        {TypeAllowedForFaction(game, 3, test::kArmour), -1, "player without faction"},
        {TypeAllowedForFaction(game, 2, -1), -1, "negative type"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Carrying, HoldingAndCarriedUnits) {
    TestWorld world({"tT", "1#"});
    auto& game = world.game;
    const int16_t transport = world.UnitAt(1, 2), enemyTransport = world.UnitAt(2, 2);
    const int16_t rider = world.AddUnit(test::kInfantry, 1, 1, 2);
    const int16_t inCity = world.AddUnit(test::kInfantry, 1, 1, 1);

    EXPECT_EQ(UnitCanHoldUnit(game, transport, rider), -1);
    EXPECT_EQ(UnitCanHoldUnit(game, enemyTransport, rider), 0) << "enemy, no allegiance";
    // The flag belongs to the type, so it applies to both transports. The rider is not on the
    // enemy's cell: UnitCanHoldUnit tells whether holding is possible, not whether it is
    // happening.
    game.Rules.UnitTypes[test::kTransport].NoAllegiance = -1;
    EXPECT_EQ(UnitCanHoldUnit(game, enemyTransport, rider), -1);

    EXPECT_EQ(IsUnitCarried(game, rider, 0), -1);
    EXPECT_EQ(IsUnitCarried(game, transport, 0), 0) << "the top unit itself";
    // A final -1 lets a city count here but shuts it out in CellTopUnitCanHold below, so the value
    // cannot be copied from one call to the other.
    EXPECT_EQ(IsUnitCarried(game, inCity, -1), -1) << "a city counts";
    EXPECT_EQ(CellTopUnitCanHold(game, inCity, 1, 1, -1), 0) << "no city asked";
    EXPECT_EQ(UnitsShareCell(game, rider, transport), -1);
    EXPECT_EQ(UnitsShareCell(game, rider, inCity), 0);
    // -1 as the last argument makes the number before it a unit slot and not an x coordinate; the
    // answer is the top unit of that unit's cell.
    EXPECT_EQ(CellOccupant(game, rider, -1), transport);
    EXPECT_EQ(CellOccupant(game, 2, 2), enemyTransport);
    EXPECT_EQ(CellOccupant(game, 40, 40), 0);
}

struct CarrierLoadTest : ::testing::Test {
    TestWorld world{{"t#", "1#"}};
    Game& game = world.game;
    int16_t carrier = world.UnitAt(1, 2);

    // Adds a unit on the cell and for the owner of inside, then links it through Carrier. That
    // link is what makes it a rider of a human's carrier.
    int16_t Ride(int16_t type, int16_t inside) {
        const int16_t unit =
            world.AddUnit(type, game.Units.Owner[inside], game.Units.Position[inside].x,
                          game.Units.Position[inside].y);
        game.Units.Carrier[unit] = inside;
        return unit;
    }
};

TEST_F(CarrierLoadTest, HumanCarrierCountsItsRiders) {
    Ride(test::kArmour, carrier); // Size 2
    Ride(test::kArmour, carrier);
    // Two riders of Size 2 make a load of 4, which leaves 2 of the room of 6. The total adds the
    // carrier's own size of 1. The call also fills TypeCounters, by type and with the sum in entry
    // 0.
    const auto load = ComputeCarrierLoad(game, carrier, 0);
    EXPECT_EQ(load.CarrierLoad, 4);
    EXPECT_EQ(load.CarrierRoomLeft, 2);
    EXPECT_EQ(load.CarrierTotalSize, 1 + 4);
    EXPECT_EQ(game.TypeCounters[test::kArmour].CarriedCount, 2);
    EXPECT_EQ(game.TypeCounters[0].CarriedCount, 2);
}

TEST_F(CarrierLoadTest, DamageScalesTheRoomRoundingHalfToEven) {
    Ride(test::kArmour, carrier);
    Ride(test::kArmour, carrier);
    auto& type = game.Rules.UnitTypes[test::kTransport];
    type.ContainerHit = 4;
    type.Hits = 10;
    // The room is hits / type hits x MaxContents less the load of 4: 5 hits give 3 - 4 = -1, 7
    // give 4.2 - 4 = 0.2, rounded to 0, and 25 give 15 - 4 = 11. It may fall below 0 and may
    // exceed the undamaged room.
    const struct {
        int16_t hits, room;
    } cases[] = {{10, 2}, {5, -1}, {0, -4}, {7, 0} /* 4.2 */, {25, 11} /* 15 */};
    type.MaxContents = 6;
    for (const auto& c : cases) {
        game.Units.Hits[carrier] = c.hits;
        EXPECT_EQ(ComputeCarrierLoad(game, carrier, 0).CarrierRoomLeft, c.room) << c.hits;
    }
    type.MaxContents = 5; // 5 hits of 10 of room 5 is 2.5: rounds to 2
    game.Units.Hits[carrier] = 5;
    EXPECT_EQ(ComputeCarrierLoad(game, carrier, 0).CarrierRoomLeft, 2 - 4);
    // With 0 here the scaling would divide by zero, so MaxContents is used as it is.
    type.Hits = 0; // cannot scale: the plain room
    EXPECT_EQ(ComputeCarrierLoad(game, carrier, 0).CarrierRoomLeft, 5 - 4);
}

// The whole of hits / type hits x MaxContents - load is rounded once: with an odd load a
// product ending in .5 rounds differently than product and load rounded apart.
TEST_F(CarrierLoadTest, DamagedRoomIsRoundedOnceAfterTheLoad) {
    Ride(test::kInfantry, carrier); // Size 1
    auto& type = game.Rules.UnitTypes[test::kTransport];
    type.ContainerHit = 4;
    type.Hits = 10;
    // In each row, rounding the product first would give another answer: 4.5 would go to 4 and
    // leave 3 instead of 4, and 5.5 would go to 6 and leave 5 instead of 4.
    const struct {
        int16_t hits, maxContents, room;
    } cases[] = {
        {5, 9, 4},  // 4.5 - 1 = 3.5: to the even 4
        {5, 5, 2},  // 2.5 - 1 = 1.5: to the even 2
        {5, 11, 4}, // 5.5 - 1 = 4.5: to the even 4
        {3, 5, 0},  // 1.5 - 1 = 0.5: to the even 0
    };
    for (const auto& c : cases) {
        type.MaxContents = c.maxContents;
        game.Units.Hits[carrier] = c.hits;
        EXPECT_EQ(ComputeCarrierLoad(game, carrier, 0).CarrierRoomLeft, c.room)
            << c.hits << " hits, room " << c.maxContents;
    }
}

TEST_F(CarrierLoadTest, ComputerCarrierCountsWhatItCouldHoldOnItsCell) {
    game.Players[1].IsComputer = -1;
    // For a computer's carrier the infantry counts without being linked by Ride, because it is on
    // the cell and the transport may hold its type.
    world.AddUnit(test::kInfantry, 1, 1, 2); // on the cell, not aboard
    world.AddUnit(test::kFighter, 1, 1, 2);  // not holdable
    const auto load = ComputeCarrierLoad(game, carrier, 0);
    EXPECT_EQ(load.CarrierLoad, 1);
    EXPECT_EQ(game.TypeCounters[test::kFighter].CarriedCount, 0);
}

TEST_F(CarrierLoadTest, CityAndCellModeCountEveryNonCityUnitOnTheCell) {
    world.AddUnit(test::kInfantry, 1, 1, 1);
    world.AddUnit(test::kFighter, 1, 1, 1);
    // Slot 1 is the city. Its room is the constant kCityRoom, and the fighter, which a transport
    // cannot hold, counts here.
    const auto load = ComputeCarrierLoad(game, 1, 0);
    EXPECT_EQ(load.CarrierRoomLeft, kCityRoom);
    EXPECT_EQ(game.TypeCounters[0].CarriedCount, 2);
    ComputeCarrierLoad(game, carrier, -1);
    EXPECT_EQ(game.TypeCounters[test::kTransport].CarriedCount, 1) << "cell mode counts itself";
}

TEST_F(CarrierLoadTest, NestedCargoMovesWithItsCarrierAndLoopsEnd) {
    const int16_t inner = Ride(test::kTransport, carrier);
    game.Rules.UnitTypes[test::kTransport].ContainList.push_back(test::kTransport);
    const int16_t deep = Ride(test::kInfantry, inner);
    const int16_t destination = world.AddUnit(test::kDestroyer, 1, 2, 2);

    // The riders go to the cell of destination, and the move follows the links down: inner is
    // aboard carrier and deep aboard inner.
    UpdateCarriedUnits(game, carrier, destination);
    EXPECT_EQ(game.Units.Position[inner], (CellCoord{2, 2}));
    EXPECT_EQ(game.Units.Position[deep], (CellCoord{2, 2}));
    EXPECT_TRUE(game.Units.CellIndexConsistent());

    // carrier is now inside inner and inner inside carrier. The walk along the links has to end,
    // and the infantry must be counted once, not once per round.
    game.Units.Carrier[carrier] = inner; // a loop, as a damaged file might hold
    ComputeCarrierLoad(game, carrier, 0);
    EXPECT_EQ(game.TypeCounters[test::kInfantry].CarriedCount, 1);
}

} // namespace
} // namespace vellumar
