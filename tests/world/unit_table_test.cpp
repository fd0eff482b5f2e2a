/*
 * Checks the unit table, which keeps one array per field with slot 0 unused by units, through
 * growing, shrinking, recreating and clearing. Two indexes sit beside the arrays: the slots in
 * each cell and the slots each player has seen. SetPosition and SetLastSeen keep them current,
 * while code that writes the arrays directly has to call the matching rebuild before relying on
 * them. The tests compare contents, array lengths and index results after each kind of change.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "movement/status_flags.h"
#include "world/unit_table.h"

namespace vellumar {
namespace {

// Every array of the table has UnitCount + 1 slots.
void ExpectConsistentLengths(UnitTable& table) {
    std::set<size_t> lengths;
    table.ForEachArray([&](const auto& array) { lengths.insert(array.size()); });
    // A failed ASSERT leaves only this helper; the test that called it carries on.
    ASSERT_EQ(lengths.size(), 1u);
    EXPECT_EQ(*lengths.begin(), static_cast<size_t>(table.UnitCount) + 1);
}

// Gives the fields values other than their start values, so that one missed by a copy or a reset
// shows up. Position is written directly and not through SetPosition, so tests that use this
// helper should not count on the cell index. A new field belongs here as well.
void FillSlot(UnitTable& table, int16_t unit) {
    table.UnitType[unit] = 3;
    table.Owner[unit] = 2;
    table.MovesUsed[unit] = 1;
    table.BombardsUsed[unit] = 1;
    table.CoordinatedAttackCount[unit] = 4;
    table.FuelUsed[unit] = 7;
    table.AlertsOffTime[unit] = 12;
    table.FollowedUnit[unit] = 5;
    table.LastAttackTime[unit] = 9;
    table.Carrier[unit] = 8;
    table.Hits[unit] = 10;
    table.UnitName[unit] = "\"Valiant";
    table.UnitNote[unit] = "scout";
    table.Status[unit] = OnSentry | RadarFitted;
    table.BlockedStepCount[unit] = 2;
    table.TargetUnit[unit] = 6;
    table.Position[unit] = {4, 5};
    table.PreviousPosition[unit] = {4, 4};
    table.Destination[unit] = {9, 9};
    table.PatrolEnd[unit] = {1, 1};
    table.FlightPathTarget[unit] = {2, 2};
    for (int p = 0; p < kPlayerSlots; ++p) {
        table.SetLastSeen(unit, p, {3, 3});
        table.LastSeenTime[unit][p] = 4;
    }
    table.SerialNumber[unit] = 11;
    table.Production[unit] = -3;
    table.SectorCode[unit] = 22;
    table.SleepsThisTurn[unit] = -1;
    table.Mission[unit] = 7;
    table.RandomDirection[unit] = 3;
    table.OrderTime[unit] = 40;
    table.ProductionProgress[unit] = 2;
    table.RegionSize[unit] = 30;
    table.PathSlot[unit] = 1;
    table.SyncPending[unit] = 0x40;
    table.Skipped[unit] = -1;
}

TEST(UnitTable, GrowKeepsContentsAndAddsStartValues) {
    UnitTable table;
    ASSERT_TRUE(table.ResizeUnitArraysPreserve(10));
    for (int16_t unit = 1; unit <= 10; ++unit)
        FillSlot(table, unit);

    ASSERT_TRUE(table.ResizeUnitArraysPreserve(12));
    EXPECT_EQ(table.UnitCount, 12);
    ExpectConsistentLengths(table);
    for (int16_t unit = 1; unit <= 10; ++unit) {
        EXPECT_EQ(table.UnitType[unit], 3);
        EXPECT_EQ(table.UnitName[unit], "\"Valiant");
        EXPECT_EQ(table.LastSeenAt[unit][5], (CellCoord{3, 3}));
    }
    for (int16_t unit = 11; unit <= 12; ++unit) {
        EXPECT_EQ(table.UnitType[unit], 0);
        EXPECT_EQ(table.LastAttackTime[unit], 0) << "only ClearUnitSlot sets -50";
        EXPECT_TRUE(table.UnitName[unit].empty());
        EXPECT_EQ(table.Position[unit], CellCoord{});
    }
}

TEST(UnitTable, ShrinkKeepsRemainingSlots) {
    UnitTable table;
    ASSERT_TRUE(table.ResizeUnitArraysPreserve(5));
    FillSlot(table, 2);
    ASSERT_TRUE(table.ResizeUnitArraysPreserve(3));
    ExpectConsistentLengths(table);
    EXPECT_EQ(table.Hits[2], 10);
}

// Unlike the preserving resize, this keeps nothing, not even slots 1 and 4, which would fit into
// the new size. It also resets AlertsOffTime and Skipped, which ClearUnitSlot leaves alone. A
// count of 0 still leaves slot 0, so each array has length 1.
TEST(UnitTable, RecreateEmptiesEverySlot) {
    UnitTable table;
    ASSERT_TRUE(table.ResizeUnitArraysPreserve(4));
    FillSlot(table, 1);
    FillSlot(table, 4);

    ASSERT_TRUE(table.ResizeUnitArrays(6));
    ExpectConsistentLengths(table);
    for (int16_t unit = 0; unit <= 6; ++unit) {
        EXPECT_EQ(table.UnitType[unit], 0);
        EXPECT_EQ(table.AlertsOffTime[unit], 0);
        EXPECT_EQ(table.Skipped[unit], 0);
        EXPECT_TRUE(table.UnitNote[unit].empty());
    }

    ASSERT_TRUE(table.ResizeUnitArrays(0));
    EXPECT_EQ(table.UnitCount, 0);
    ExpectConsistentLengths(table);
}

TEST(UnitTable, ClearUnitSlotResetsAllButAlertsSkippedAndPlayerZeroSightings) {
    UnitTable table;
    ASSERT_TRUE(table.ResizeUnitArraysPreserve(3));
    FillSlot(table, 2);
    FillSlot(table, 3);

    ASSERT_TRUE(table.ClearUnitSlot(2));

    EXPECT_EQ(table.LastAttackTime[2], kNoAttackTime);
    EXPECT_EQ(table.AlertsOffTime[2], 12);
    EXPECT_EQ(table.Skipped[2], -1);
    EXPECT_EQ(table.LastSeenAt[2][0], (CellCoord{3, 3}));
    EXPECT_EQ(table.LastSeenTime[2][0], 4);
    // Starts at 1 because the sighting for player 0 is kept, as checked just above.
    for (int p = 1; p < kPlayerSlots; ++p) {
        EXPECT_EQ(table.LastSeenAt[2][p], CellCoord{});
        EXPECT_EQ(table.LastSeenTime[2][p], 0);
    }
    // A failure reports only the position in this list, counted from 0: field 7, for example, is
    // Carrier. Adding entries at the end keeps those numbers stable.
    const int16_t zeroed[] = {
        table.UnitType[2],
        table.Owner[2],
        table.MovesUsed[2],
        table.BombardsUsed[2],
        table.CoordinatedAttackCount[2],
        table.FuelUsed[2],
        table.FollowedUnit[2],
        table.Carrier[2],
        table.Hits[2],
        table.BlockedStepCount[2],
        table.TargetUnit[2],
        table.SerialNumber[2],
        table.SectorCode[2],
        table.SleepsThisTurn[2],
        table.Mission[2],
        table.RandomDirection[2],
        table.OrderTime[2],
        table.ProductionProgress[2],
        table.RegionSize[2],
        table.PathSlot[2],
        table.SyncPending[2],
    };
    for (size_t i = 0; i < std::size(zeroed); ++i)
        EXPECT_EQ(zeroed[i], 0) << "field " << i;
    EXPECT_EQ(table.Status[2], 0);
    EXPECT_EQ(table.Production[2], 0);
    EXPECT_TRUE(table.UnitName[2].empty());
    EXPECT_TRUE(table.UnitNote[2].empty());
    for (const auto* cell : {&table.Position[2], &table.PreviousPosition[2], &table.Destination[2],
                             &table.PatrolEnd[2], &table.FlightPathTarget[2]})
        EXPECT_EQ(*cell, CellCoord{});

    EXPECT_EQ(table.UnitType[3], 3) << "neighbouring slot untouched";
}

// A refused call returns false and changes nothing. With two units, 3 is the first slot past the
// end.
TEST(UnitTable, OutOfRangeSlotsAndCountsAreRefused) {
    UnitTable table;
    ASSERT_TRUE(table.ResizeUnitArraysPreserve(2));
    FillSlot(table, 1);
    FillSlot(table, 2);

    EXPECT_FALSE(table.ClearUnitSlot(3));
    EXPECT_FALSE(table.ClearUnitSlot(-1));
    EXPECT_FALSE(table.ResizeUnitArraysPreserve(-1));
    EXPECT_FALSE(table.ResizeUnitArrays(-5));

    EXPECT_EQ(table.UnitCount, 2);
    ExpectConsistentLengths(table);
    EXPECT_EQ(table.UnitType[1], 3);
    EXPECT_EQ(table.UnitType[2], 3);
    EXPECT_TRUE(table.ClearUnitSlot(0)) << "slot 0 exists and may be cleared";
}

// The list of the slots each player has seen follows every record and forget, growing,
// shrinking (across the 64-slot words it is kept in), clearing a slot and recreating.
TEST(UnitTable, SeenSlotsFollowRecordsResizesAndClears) {
    UnitTable table;
    // Keeps the order in which the slots are visited, so the comparisons below also require
    // ascending slot numbers.
    const auto seenBy = [&](int16_t player) {
        std::vector<int16_t> slots;
        table.ForEachSeenBy(player, [&](int16_t unit) { slots.push_back(unit); });
        return slots;
    };
    ASSERT_TRUE(table.ResizeUnitArraysPreserve(200));
    // 63, 64 and 65 lie on both sides of the boundary between the first two 64-slot words; 130 and
    // 200 lie in later ones.
    for (int16_t unit : {1, 63, 64, 65, 130, 200})
        table.SetLastSeen(unit, 2, {3, 4});
    table.SetLastSeen(0, 2, {3, 4}); // slot 0 holds no unit: never listed
    table.SetLastSeen(63, 2, {});    // forgotten
    table.SetLastSeen(7, 3, {0, 5}); // x 0: no record
    EXPECT_EQ(seenBy(2), (std::vector<int16_t>{1, 64, 65, 130, 200}));
    EXPECT_TRUE(seenBy(3).empty());
    // 100 falls inside the second word, so 64 and 65 have to survive while 130 and 200 go. Marks
    // left behind for the cut slots would reappear when the table grows to 300.
    ASSERT_TRUE(table.ResizeUnitArraysPreserve(100));
    EXPECT_EQ(seenBy(2), (std::vector<int16_t>{1, 64, 65}));
    ASSERT_TRUE(table.ResizeUnitArraysPreserve(300)); // the cut slots come back without records
    EXPECT_EQ(seenBy(2), (std::vector<int16_t>{1, 64, 65}));
    ASSERT_TRUE(table.ClearUnitSlot(64));
    EXPECT_EQ(seenBy(2), (std::vector<int16_t>{1, 65}));
    EXPECT_TRUE(table.SeenIndexConsistent());
    ASSERT_TRUE(table.ResizeUnitArrays(300));
    EXPECT_TRUE(seenBy(2).empty());
    EXPECT_TRUE(table.SeenIndexConsistent());
}

// The per-cell index against a scan of the table, through moves, clears, grows, shrinks and
// rebuilds, on cells of a map and on cells beyond any map (which share one list).
TEST(UnitTable, SlotsAtEqualsAScanOfPositionsWhereverTheCell) {
    // Cells beyond the map share one list, so a lookup there still has to tell -1, 5 from 3, -200.
    // Slots that were never placed or were cleared are found at 0, 0.
    const std::vector<CellCoord> cells = {{0, 0},   {1, 1},   {99, 99}, {127, 127},
                                          {128, 0}, {200, 3}, {-1, 5},  {3, -200}};
    UnitTable table;
    ASSERT_TRUE(table.ResizeUnitArraysPreserve(40));
    // The fixed seed makes a failing step repeat on the next run.
    std::mt19937 rng(11);
    const auto anyCell = [&] { return cells[rng() % cells.size()]; };
    for (int step = 0; step < 600; ++step) {
        // Drawn from the current UnitCount, which changes between steps: a resize gives 20 to 59
        // slots.
        const auto unit = static_cast<int16_t>(1 + rng() % table.UnitCount);
        switch (rng() % 8) {
        case 0:
            table.ClearUnitSlot(unit);
            break;
        case 1:
            table.ResizeUnitArraysPreserve(static_cast<int16_t>(20 + rng() % 40));
            break;
        case 2:
            // Swaps slot 1 with the last slot in every array, behind the back of the setters.
            // Neither index notices, so both are rebuilt before anything is looked up.
            table.ForEachArray([](auto& array) { std::swap(array[1], array.back()); });
            table.RebuildCellIndex();
            table.RebuildSeenIndex();
            break;
        default:
            table.SetPosition(unit, anyCell());
        }
        ASSERT_TRUE(table.CellIndexConsistent()) << "step " << step;
        for (const CellCoord cell : cells) {
            // The plain scan is the reference. It runs upwards from slot 1, so SlotsAt has to
            // return ascending slots and leave out slot 0. Types are not looked at: a free slot
            // counts wherever its position says.
            std::vector<int16_t> scanned;
            for (int16_t slot = 1; slot <= table.UnitCount; ++slot)
                if (table.Position[slot] == cell) scanned.push_back(slot);
            const CellSlots listed = table.SlotsAt(cell);
            ASSERT_EQ(std::vector<int16_t>(listed.begin(), listed.end()), scanned)
                << "step " << step << " cell " << cell.x << "," << cell.y;
            ASSERT_EQ(listed.size(), scanned.size());
        }
    }
}

// A slot counts as a unit only when its type is not 0. Slot 0 and numbers outside the table give
// false, so callers may pass them without a check of their own.
TEST(UnitTable, IsUnitNeedsAnOccupiedSlotInRange) {
    UnitTable table;
    ASSERT_TRUE(table.ResizeUnitArraysPreserve(2));
    table.UnitType[1] = 4;
    EXPECT_TRUE(table.IsUnit(1));
    EXPECT_FALSE(table.IsUnit(2)); // free slot
    EXPECT_FALSE(table.IsUnit(0));
    EXPECT_FALSE(table.IsUnit(3));
    EXPECT_FALSE(table.IsUnit(-2));
}

} // namespace
} // namespace vellumar
