/*
 * Compiles general sections with terrain tags and checks the table they fill. The table is indexed
 * by terrain ID, and entry 0 belongs to no terrain: it is the entry that carries the defaults. A
 * tag has to begin with its ID and has to give a name; percentages it leaves out are 100 and flags
 * it leaves out are 0, while a flag that is named is stored as -1.
 */
#include "compile_fixture.h"

namespace vellumar::test {
namespace {

using TerrainTest = CompileTest;

std::string WithTerrains(const std::string& tags) {
    return "<GENERAL>\n" + tags + "\n</GENERAL>\n";
}

TEST_F(TerrainTest, EntryTakesItsKeywords) {
    ASSERT_EQ(Compile(WithTerrains(
                  "<Terrain: ID=3, Name=Forest, HiddenFromSight, PercentChanceOfEntry=50>\n"
                  "<Terrain: ID=4, , Name=Bog>\n" // no flags: an empty place is passed over
                  "<Terrain: ID=5, IMPASSABLE, Name=Rock, LandUnitBlock, BombardBlock, RadarBlock,"
                  " HiddenFromRadar, BombardInAdjustment=2, BombardoutAdjustment=3,"
                  " PercentChanceOfMove=40, PercentChanceOfExit=60, BuildTime=127,"
                  " MapCharacter=R, BuildTime=12>")),
              0);
    // The count is the highest ID, not the number of tags: three tags with IDs 3, 4 and 5 give 5,
    // and entry 0 makes the table one longer.
    EXPECT_EQ(Rules().TerrainCount, 5);
    ASSERT_EQ(Rules().Terrains.size(), 6u);
    const auto& forest = Rules().Terrains[3];
    EXPECT_EQ(forest.TerrainName, "Forest");
    EXPECT_EQ(forest.HiddenFromSight, -1);
    EXPECT_EQ(forest.PercentChanceOfEntry, 50);
    EXPECT_EQ(forest.PercentChanceOfMove, 100);
    EXPECT_EQ(forest.PercentChanceOfExit, 100);
    EXPECT_EQ(forest.Impassable, 0);
    const auto& rock = Rules().Terrains[5];
    EXPECT_EQ(rock.Impassable, -1);
    EXPECT_EQ(rock.LandUnitBlock, -1);
    EXPECT_EQ(rock.BombardBlock, -1);
    EXPECT_EQ(rock.RadarBlock, -1);
    EXPECT_EQ(rock.HiddenFromRadar, -1);
    EXPECT_EQ(rock.HiddenFromSight, 0);
    EXPECT_EQ(rock.BombardInAdjustment, 2);
    EXPECT_EQ(rock.BombardoutAdjustment, 3);
    EXPECT_EQ(rock.PercentChanceOfMove, 40);
    EXPECT_EQ(rock.PercentChanceOfEntry, 100);
    EXPECT_EQ(rock.PercentChanceOfExit, 60);
    EXPECT_EQ(rock.BuildTime, 12); // the last value counts
    EXPECT_EQ(rock.MapCharacter, "R");
    // Entries no tag names are empty, every field 0.
    EXPECT_EQ(Rules().Terrains[4].TerrainName, "Bog");
    for (int id : {1, 2}) {
        EXPECT_EQ(Rules().Terrains[id].TerrainName, "");
        EXPECT_EQ(Rules().Terrains[id].PercentChanceOfMove, 0);
        EXPECT_EQ(Rules().Terrains[id].PercentChanceOfEntry, 0);
    }
}

TEST_F(TerrainTest, CompileWithoutTerrainsLeavesTheDefaultsEntry) {
    // Leftovers of earlier rules: three entries, with a name and a flag in entry 0. The compile
    // has to cut the table down to one entry and clear both.
    game.Rules.Terrains.assign(3, TerrainType{});
    game.Rules.Terrains[0].TerrainName = "stale";
    game.Rules.Terrains[0].Impassable = -1;
    game.Rules.TerrainCount = 2;
    ASSERT_EQ(Compile("<UNIT=1><Name=X></UNIT>"), 0);
    EXPECT_EQ(Rules().TerrainCount, 0);
    ASSERT_EQ(Rules().Terrains.size(), 1u);
    const auto& entry = Rules().Terrains[0];
    EXPECT_EQ(entry.TerrainName, "");
    EXPECT_EQ(entry.Impassable, 0);
    EXPECT_EQ(entry.PercentChanceOfMove, 100);
    EXPECT_EQ(entry.PercentChanceOfEntry, 100);
    EXPECT_EQ(entry.PercentChanceOfExit, 100);
}

// The reset writes only some fields of entry 0: name, percentages and HiddenFromSight change,
// while BombardBlock and MapCharacter keep what they held. Code that needs a wholly fresh entry
// cannot rely on this call alone.
TEST_F(TerrainTest, ResetTerrainDefaultsLeavesTheOtherFields) {
    TerrainTable table(2);
    table[0].TerrainName = "x";
    table[0].PercentChanceOfMove = 3;
    table[0].HiddenFromSight = -1;
    table[0].BombardBlock = -1;
    table[0].MapCharacter = "?";
    ResetTerrainDefaults(table);
    EXPECT_EQ(table[0].TerrainName, "");
    EXPECT_EQ(table[0].PercentChanceOfMove, 100);
    EXPECT_EQ(table[0].HiddenFromSight, 0);
    EXPECT_EQ(table[0].BombardBlock, -1);
    EXPECT_EQ(table[0].MapCharacter, "?");
}

TEST_F(TerrainTest, ErrorsNameTheLine) {
    // IDs run from 1 to 100, as 0 is the defaults entry, and BuildTime ends at 127, so 128 is the
    // first value refused. PercentChanceOfMove without a value is an error with empty brackets,
    // not a flag. The missing name in ID 7 is reported although Impassable itself is legal.
    const std::pair<std::string, std::string> cases[] = {
        {"<Terrain: Name=Forest, ID=3>", "The first parameter must be 'ID' in this command"},
        {"<Terrain: ID=0, Name=X>", "Invalid parameter (0 is out of range. Min 1, max 100)."},
        {"<Terrain: ID=101, Name=X>", "Invalid parameter (101 is out of range. Min 1, max 100)."},
        {"<Terrain: ID=4, Name=Bog, BuildTime=128>",
         "Invalid parameter (128 is out of range. Min 0, max 127)."},
        {"<Terrain: ID=6, Name=Hill, PercentChanceOfMove>", "Invalid parameter ()."},
        {"<Terrain: ID=6, Name=Hill, Slippery>", "Illegal parameter Slippery"},
        {"<Terrain: ID=7, Impassable>",
         "Terrain ID 7 has missing name parameter. This is required.\""},
        {"<Terrain: ID=x, Name=Hill>", "Invalid parameter (x)."},
        // A second name would rename the terrain without a word.
        {"<Terrain: ID=1, Name=no flags, Name=\"swamp\", BuildTime=0>",
         "Terrain ID 1 has more than one Name parameter"},
    };
    // The table holds only the complaint; the tag and its line are added here, in the form shared
    // by all these cases.
    for (const auto& [tag, error] : cases)
        EXPECT_EQ(CompileError(WithTerrains(tag)), error + " in " + tag + " on line 2");
}

TEST_F(TerrainTest, AnIdIsDefinedOnce) {
    EXPECT_EQ(CompileError(WithTerrains("<Terrain: ID=3, Name=A>\n<Terrain: ID=3, Name=B>")),
              "Terrain ID 3 already referenced in <Terrain: ID=3, Name=B> on line 3");
}

} // namespace
} // namespace vellumar::test
