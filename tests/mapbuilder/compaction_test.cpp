/*
 * Checks that compacting the unit table puts cities first, other units next and free slots last,
 * in exactly the order that two plain exchange passes would give. LiteralOrder runs those passes
 * as a slow model, and random tables compare it first with CompactionOrder alone and then with
 * CompactUnitTable on a real game, where serial numbers show which old slot each unit came from.
 * Further tests follow the slot numbers stored elsewhere, which must be renumbered along with the
 * units, and the exchange of two single slots.
 */
#include "mapbuilder/compaction.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "mapbuilder/builder_run.h"
#include "support/ascii_map.h"

namespace vellumar::mapbuilder {
namespace {

using vellumar::test::kArmour;
using vellumar::test::kCity;
using vellumar::test::kInfantry;
using vellumar::test::kTransport;
using vellumar::test::TestWorld;

// RandomKinds casts the numbers 0 to 2 to this type, so the enumerators must stay three in number
// and count up from 0.
enum Kind { kFree, kPlain, kCityKind };

// The table order as the two exchange passes give it, run literally: O(n^2) comparisons.
std::vector<int16_t> LiteralOrder(const std::vector<Kind>& kinds) {
    // Element 0 of the vector is a placeholder, as slots count from 1, so n is one less than the
    // size. In the result, order[new slot] is the old slot.
    const int n = static_cast<int>(kinds.size()) - 1;
    std::vector<int16_t> order(kinds.size());
    for (int k = 0; k <= n; ++k)
        order[k] = static_cast<int16_t>(k);
    // Looks through the order built so far, so each comparison sees the exchanges already made
    // rather than the table as it was given.
    const auto kind = [&](int slot) { return kinds[order[slot]]; };
    // The first pass brings the cities to the front. It exchanges rather than inserts, so it does
    // not keep the order of the others: plain, plain, city turns from 1, 2, 3 into 3, 2, 1.
    for (int i = 1; i <= n - 1; ++i)
        for (int j = i + 1; j <= n; ++j)
            if (kind(i) != kCityKind && kind(j) == kCityKind) std::swap(order[i], order[j]);
    // The second pass fills each free slot with the next occupied one. The cities already stand
    // together at the front and are occupied, so this pass leaves them where they are.
    for (int i = 1; i <= n - 1; ++i)
        for (int j = i + 1; j <= n; ++j)
            if (kind(i) == kFree && kind(j) != kFree) std::swap(order[i], order[j]);
    return order;
}

// Slot 0 stays kFree and is not drawn. With n = 0 the result is that single placeholder, a table
// without slots.
std::vector<Kind> RandomKinds(std::mt19937& random, int n) {
    std::uniform_int_distribution<int> pick(0, 2);
    std::vector<Kind> kinds(static_cast<size_t>(n) + 1, kFree);
    for (int k = 1; k <= n; ++k)
        kinds[k] = static_cast<Kind>(pick(random));
    return kinds;
}

TEST(CompactionOrder, MatchesTheLiteralExchangeLoopsOnRandomTables) {
    // A constant seed repeats the same tables on every run with the same standard library, so the
    // round number in a failure message is enough to find the case again.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const int n = round % 40; // empty and one-slot tables included
        const std::vector<Kind> kinds = RandomKinds(random, n);
        std::vector<bool> isCity(kinds.size()), isUnit(kinds.size());
        for (size_t k = 1; k < kinds.size(); ++k) {
            isCity[k] = kinds[k] == kCityKind;
            isUnit[k] = kinds[k] != kFree;
        }
        // The whole vectors are compared, so the free slots at the end must also come in the
        // model's order, not just the units.
        EXPECT_EQ(CompactionOrder(isCity, isUnit), LiteralOrder(kinds)) << "round " << round;
    }
}

// A game whose unit table holds the kinds given, each unit marked by its serial number (its
// old slot), on cells of its own.
void FillTable(TestWorld& world, const std::vector<Kind>& kinds) {
    Game& game = world.game;
    const int n = static_cast<int>(kinds.size()) - 1;
    game.Units.ResizeUnitArrays(static_cast<int16_t>(n));
    for (int16_t k = 1; k <= n; ++k) {
        game.Units.UnitType[k] = kinds[k] == kFree ? 0 : kinds[k] == kCityKind ? kCity : kArmour;
        game.Units.SerialNumber[k] = k;
        // Gives distinct cells for k up to 80 on a 9 by 9 map: slot 30 goes to (1 + 3, 1 + 3) =
        // (4, 4). Free slots get a cell and a sighting too, so compaction also has to cope with
        // leftovers in them.
        game.Units.SetPosition(k,
                               {static_cast<int16_t>(1 + k % 9), static_cast<int16_t>(1 + k / 9)});
        game.Units.SetLastSeen(k, static_cast<int16_t>(1 + k % 3), game.Units.Position[k]);
    }
}

TEST(CompactUnitTable, MovesWholeUnitsIntoTheLiteralOrderAndCounts) {
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        TestWorld world(std::vector<std::string>(9, std::string(9, '#')));
        const std::vector<Kind> kinds = RandomKinds(random, 30);
        FillTable(world, kinds);
        const std::vector<int16_t> expected = LiteralOrder(kinds);
        CompactUnitTable(world.game);

        const UnitTable& units = world.game.Units;
        int cities = 0, occupied = 0;
        for (size_t k = 1; k < kinds.size(); ++k) {
            cities += kinds[k] == kCityKind;
            occupied += kinds[k] != kFree;
        }
        // These counts are asserted, not just expected, because the loop below uses UnitCount as
        // its bound when indexing the expected order.
        ASSERT_EQ(units.CityCount, cities);
        ASSERT_EQ(units.UnitCount, occupied);
        for (int16_t k = 1; k <= units.UnitCount; ++k)
            EXPECT_EQ(units.SerialNumber[k], expected[k]) << "slot " << k;
        // Serial numbers can be right while the lookups by cell and by sighting still name old
        // slots, so both indexes are checked apart.
        EXPECT_TRUE(units.CellIndexConsistent());
        EXPECT_TRUE(units.SeenIndexConsistent());
    }
}

TEST(CompactUnitTable, TwoFreeSlotsATankAndACity) {
    TestWorld world(std::vector<std::string>(9, std::string(9, '#')));
    // Slots 1 and 2 are free, 3 is the tank and 4 the city. The city pass exchanges 1 and 4,
    // giving 4, 2, 3, 1; the second pass exchanges places 2 and 3, giving 4, 3, 2, 1. The serial
    // numbers below are the first two of these.
    FillTable(world, {kFree, kFree, kFree, kPlain, kCityKind});
    CompactUnitTable(world.game);
    const UnitTable& units = world.game.Units;
    EXPECT_EQ(units.CityCount, 1);
    EXPECT_EQ(units.UnitCount, 2);
    EXPECT_EQ(units.UnitType[1], kCity);
    EXPECT_EQ(units.UnitType[2], kArmour);
    EXPECT_EQ(units.SerialNumber[1], 4);
    EXPECT_EQ(units.SerialNumber[2], 3);
}

// Every number held elsewhere follows its unit: carriers, followed and target units, the
// starting cities, the selected unit, and the cells' top units.
TEST(CompactUnitTable, KeepsEveryReferenceOnTheSameUnit) {
    // The last string is row 1, so the transport stands at (2, 1) and the picture's own city at
    // (4, 1).
    TestWorld world({
        "..###",
        ".t#1#",
    });
    Game& game = world.game;
    UnitTable& units = game.Units;
    const int16_t transport = world.UnitAt(2, 1);
    const int16_t rider = world.AddUnit(kInfantry, 1, 2, 1);
    const int16_t follower = world.AddUnit(kArmour, 1, 3, 2);
    const int16_t city = world.AddUnit(kCity, 2, 5, 2); // a city placed after the units
    units.Carrier[rider] = transport;
    units.FollowedUnit[follower] = rider;
    units.TargetUnit[rider] = city;
    game.Players[2].StartingCity = city;
    game.SelectedUnit = follower;
    game.Map.At(5, 2).TopUnit = city;
    // Names travel with the units, so slotOf can find each one again after its number has changed.
    units.UnitName[transport] = "transport";
    units.UnitName[rider] = "rider";
    units.UnitName[follower] = "follower";
    units.UnitName[city] = "second city";
    units.Mission[rider] = 3;
    units.OrderTime[rider] = kTransport;

    CompactUnitTable(game);
    const auto slotOf = [&](const std::string& name) {
        for (int16_t k = 1; k <= units.UnitCount; ++k)
            if (units.UnitName[k] == name) return k;
        // The type is spelled out because both returns of the lambda must deduce int16_t. Slot 0
        // means that no unit has the name.
        return int16_t{0};
    };
    const int16_t newCity = slotOf("second city"), newRider = slotOf("rider");
    ASSERT_EQ(units.CityCount, 2);
    // With two cities, slots 1 and 2 are theirs. The second check makes sure the city really
    // changed its number; otherwise the reference checks below could pass without any renumbering.
    EXPECT_LE(newCity, 2);
    EXPECT_NE(newCity, city);
    EXPECT_EQ(units.Carrier[newRider], slotOf("transport"));
    EXPECT_EQ(units.FollowedUnit[slotOf("follower")], newRider);
    EXPECT_EQ(units.TargetUnit[newRider], newCity);
    EXPECT_EQ(units.Mission[newRider], 3);
    EXPECT_EQ(units.OrderTime[newRider], kTransport);
    EXPECT_EQ(game.Players[2].StartingCity, newCity);
    EXPECT_EQ(game.SelectedUnit, slotOf("follower"));
    EXPECT_EQ(game.Map.At(5, 2).TopUnit, newCity);
    EXPECT_EQ(units.Position[newCity], (CellCoord{5, 2}));
    EXPECT_TRUE(units.CellIndexConsistent());
}

TEST(SwapUnitSlots, ExchangesWholeUnitsAndIgnoresBadSlots) {
    TestWorld world({".ti#"});
    Game& game = world.game;
    const int16_t transport = world.UnitAt(2, 1), infantry = world.UnitAt(3, 1);
    game.Units.Carrier[infantry] = transport;
    game.Units.Hits[transport] = 7;
    SwapUnitSlots(game, transport, infantry);
    EXPECT_EQ(game.Units.UnitType[infantry], kTransport);
    EXPECT_EQ(game.Units.Hits[infantry], 7);
    // The infantry's record now sits in the transport's old slot, and its carrier number has to
    // point to the transport's new one. Exchanging the records alone would leave the infantry
    // carrying itself.
    EXPECT_EQ(game.Units.Carrier[transport], infantry);
    EXPECT_EQ(game.Units.Position[transport], (CellCoord{3, 1}));
    // Slot 0 and a slot past the end of the table must make the call do nothing.
    SwapUnitSlots(game, 0, 1);
    SwapUnitSlots(game, 1, 99);
    EXPECT_EQ(game.Units.UnitType[infantry], kTransport);
}

} // namespace
} // namespace vellumar::mapbuilder
