/*
 * Pins down how the rule tables and the map grid lay out their flat storage and what they answer
 * outside their ranges. Entries are written through Set or At and then checked at hand-computed
 * positions, so a changed index order fails here even where writing and reading still agree with
 * one another. A lookup outside the range gives zero, entry 0 or a null pointer, depending on the
 * holder.
 */
#include <gtest/gtest.h>

#include "world/game.h"
#include "world/map.h"
#include "world/rule_set.h"

namespace vellumar {
namespace {

TEST(BuildTable, FactionVariesFastestAndTypeSlowest) {
    BuildTable table(2, 3); // factions 0..2, types 0..3
    ASSERT_EQ(table.Values().size(), 3u * 4 * 3 * 4 * 4);
    ASSERT_TRUE(table.Set(1, 0, 0, 0, 0, 0.25f));
    ASSERT_TRUE(table.Set(0, 1, 0, 0, 0, 0.5f));
    ASSERT_TRUE(table.Set(0, 0, 0, 0, 1, 0.75f));
    // The highest value of every index has to land on the last of the 3 * 4 * 3 * 4 * 4 = 576
    // entries.
    ASSERT_TRUE(table.Set(2, 3, 2, 3, 3, 1.0f));
    EXPECT_EQ(table.Values()[1], 0.25f);
    EXPECT_EQ(table.Values()[3], 0.5f);              // stage step = faction count
    EXPECT_EQ(table.Values()[3 * 4 * 3 * 4], 0.75f); // type step = all the rest
    EXPECT_EQ(table.Values().back(), 1.0f);
    EXPECT_EQ(table.At(2, 3, 2, 3, 3), 1.0f);
}

TEST(BuildTable, OutOfRangeReadsZeroAndWritesNothing) {
    BuildTable table(1, 2);
    // Each row breaks one index. With two factions, an unchecked faction 2 would be flat index 2,
    // which belongs to faction 0 at stage 1, so the loop below reads the whole table.
    const int bad[][5] = {{2, 0, 0, 0, 0}, {0, 4, 0, 0, 0}, {0, 0, 3, 0, 0},
                          {0, 0, 0, 4, 0}, {0, 0, 0, 0, 3}, {-1, 0, 0, 0, 0}};
    for (const auto& b : bad) {
        EXPECT_FALSE(table.Set(b[0], b[1], b[2], b[3], b[4], 9.0f));
        EXPECT_EQ(table.At(b[0], b[1], b[2], b[3], b[4]), 0.0f);
    }
    for (float v : table.Values())
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(BuildTable().At(0, 0, 0, 0, 0), 0.0f);
}

TEST(AttackTable, AttackerVariesFastest) {
    AttackTable table(3);
    ASSERT_TRUE(table.Set(1, 2, 0x41));
    // Types 0..3 make the step of the second index 4, so this is entry 9; the swapped pair (2, 1)
    // would be entry 6.
    EXPECT_EQ(table.Values()[2 * 4 + 1], 0x41);
    EXPECT_EQ(table.At(1, 2), 0x41);
    EXPECT_EQ(table.At(2, 1), 0);
    EXPECT_FALSE(table.Set(4, 0, 1));
    EXPECT_FALSE(table.Set(0, -1, 1));
    EXPECT_EQ(table.At(4, 0), 0);
}

TEST(RuleSet, UnknownTypesAndTerrainsFallBackToEntryZero) {
    RuleSet rules;
    rules.UnitTypeCount = 1;
    rules.UnitTypes.resize(2);
    rules.UnitTypes[1].Name = "Scout";
    rules.Terrains.resize(2);
    rules.Terrains[1].TerrainName = "Forest";
    EXPECT_EQ(rules.Type(1).Name, "Scout");
    EXPECT_EQ(rules.Type(2).ValidUnit, 0);
    EXPECT_EQ(rules.Type(-4).ValidUnit, 0);
    EXPECT_EQ(rules.TerrainOf(1).TerrainName, "Forest");
    EXPECT_EQ(rules.TerrainOf(0).PercentChanceOfEntry, 100);
    EXPECT_EQ(rules.TerrainOf(-1).PercentChanceOfEntry, 100);
    EXPECT_TRUE(rules.TerrainOf(7).TerrainName.empty());
}

TEST(MapGrid, NewMapIsChartedWaterWithRowAndColumnZero) {
    MapGrid map;
    map.Recreate(15, 20);
    EXPECT_EQ(map.Width(), 15);
    EXPECT_EQ(map.Height(), 20);
    for (int y = 0; y <= 20; ++y)
        for (int x = 0; x <= 15; ++x) {
            const MapCell& cell = map.At(x, y);
            EXPECT_EQ(cell.Land, 0);
            EXPECT_EQ(cell.TopUnit, 0);
            for (int p = 0; p < kPlayerSlots; ++p)
                EXPECT_EQ(cell.Charted[p], -1);
        }
    EXPECT_TRUE(map.InGrid(0, 0));
    EXPECT_FALSE(map.OnMap(0, 0));
    EXPECT_TRUE(map.OnMap(15, 20));
    EXPECT_EQ(map.Find(16, 1), nullptr);
    EXPECT_EQ(map.Find(1, 21), nullptr);
    EXPECT_EQ(map.Find(-1, 1), nullptr);
    EXPECT_NE(map.Find(0, 0), nullptr);
}

TEST(MapGrid, XVariesFastest) {
    MapGrid map;
    map.Recreate(3, 2);
    map.At(1, 0).Terrain = 5;
    map.At(0, 1).Terrain = 6;
    EXPECT_EQ(&map.At(1, 0) - &map.At(0, 0), 1);
    // Width 3 means columns 0..3, so one step in y is 4 cells.
    EXPECT_EQ(&map.At(0, 1) - &map.At(0, 0), 4);
}

} // namespace
} // namespace vellumar
