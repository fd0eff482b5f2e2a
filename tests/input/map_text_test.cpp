/*
 * Checks the map drawn as text, from line layout to single symbols. RulerLine, RowLabel and
 * TextMapOffset fix where a cell lands in the text; FullMapGlyphs and MapText draw the whole map
 * as player 1 knows it, and CellGlyph draws one cell by partly different rules. The tests change
 * charting, sightings and rule-set symbols, then compare the drawings.
 */
#include "input/map_text.h"

#include <gtest/gtest.h>

#include "support/ascii_map.h"

namespace vellumar {
namespace {

using test::TestWorld;

TEST(MapText, RulerAndOffsetsOfA25By15Map) {
    EXPECT_EQ(RulerLine(25) + "\r\n", "  ....V....1....V....2....V  \r\n");
    // A line is 25 cells, two labels of 2 characters and the line end: 31. Row 15 comes right
    // after the ruler, so its first cell is 31 + 2 + 1 = 34, counted from 1.
    EXPECT_EQ(TextMapOffset(25, 15, 1, 15), 34);
    EXPECT_EQ(TextMapOffset(25, 15, 25, 1), 15 * 31 + 27);
    EXPECT_EQ(TextMapOffset(99, 99, 99, 1), 99 * 105 + 101); // 16-bit even at full size
    EXPECT_EQ(RowLabel(7), "07");
    EXPECT_EQ(RowLabel(15), "15");
}

class MapTextTest : public testing::Test {
  protected:
    MapTextTest() {
        for (int type = 1; type <= test::kTestTypeCount; ++type) {
            game.Rules.UnitTypes[type].FriendlySymbol = "f";
            game.Rules.UnitTypes[type].EnemySymbol = "E";
        }
        game.Rules.UnitTypes[test::kDestroyer].FriendlySymbol = "d";
    }
    // Player 1's destroyer on water at (1, 3); player 2's infantry at (4, 1); row 2 land.
    TestWorld world{{
        "d...",
        "####",
        "...I",
    }};
    Game& game = world.game;
};

TEST_F(MapTextTest, FullTextShowsOwnUnitsSeenEnemiesAndChartedGround) {
    const int16_t enemy = world.UnitAt(4, 1);
    game.Map.At(2, 2).Charted[1] = 0; // one uncharted land cell
    EXPECT_EQ(MapText(game), "  ....  \r\n"
                             "03d,,,03\r\n"
                             "02+ ++02\r\n"
                             "01,,,+01\r\n" // the enemy was never seen: land shows
                             "  ....  ");
    // Glyphs run row by row from the top, four to a row here, so (3, 2) is index 4 + 2 = 6.
    game.Units.SetLastSeen(enemy, 1, {3, 2}); // seen since left: drawn where last seen
    const auto glyphs = FullMapGlyphs(game);
    EXPECT_EQ(glyphs[0], (MapGlyph{'d', MapColour::White}));
    EXPECT_EQ(glyphs[1], (MapGlyph{',', MapColour::Blue}));
    EXPECT_EQ(glyphs[4], (MapGlyph{'+', MapColour::Green}));
    EXPECT_EQ(glyphs[5], (MapGlyph{' ', MapColour::Black}));
    EXPECT_EQ(glyphs[6], (MapGlyph{'E', MapColour::Red}));
}

TEST_F(MapTextTest, SingleCellUsesTheRuleSetsSymbolsAndTerrainCharacters) {
    EXPECT_EQ(CellGlyph(game, 2, 3), (MapGlyph{'.', MapColour::Blue}));
    game.Rules.General.WaterSymbol = "~";
    EXPECT_EQ(CellGlyph(game, 2, 3), (MapGlyph{'~', MapColour::Blue}));
    game.Rules.TerrainCount = 1;
    // Terrain numbers start at 1, so one terrain needs two slots.
    game.Rules.Terrains.resize(2);
    game.Rules.Terrains[1].MapCharacter = "^";
    game.Map.At(1, 2).Terrain = 1;
    EXPECT_EQ(CellGlyph(game, 1, 2), (MapGlyph{'^', MapColour::Green}));
    // The terrain's own character shows in the single cell; the full map keeps its fixed land
    // sign.
    EXPECT_EQ(FullMapGlyphs(game)[4], (MapGlyph{'+', MapColour::Green}));
    game.Map.At(2, 2).Charted[1] = 0;
    EXPECT_EQ(CellGlyph(game, 2, 2), (MapGlyph{' ', MapColour::Black}));
}

TEST_F(MapTextTest, SeveralEnemiesInACellShowHighestInFullAndLowestInOneCell) {
    const int16_t first = world.UnitAt(4, 1);
    const int16_t second = world.AddUnit(test::kArmour, 2, 4, 1);
    game.Rules.UnitTypes[test::kInfantry].EnemySymbol = "I";
    game.Rules.UnitTypes[test::kArmour].EnemySymbol = "A";
    // Both sightings are put in (2, 2), index 5 of the full map, though the units stand at (4, 1).
    game.Units.SetLastSeen(first, 1, {2, 2});
    game.Units.SetLastSeen(second, 1, {2, 2});
    EXPECT_EQ(FullMapGlyphs(game)[5].symbol, 'A');
    EXPECT_EQ(CellGlyph(game, 2, 2).symbol, 'I');
}

} // namespace
} // namespace vellumar
