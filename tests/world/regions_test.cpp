#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ascii_map.h"
#include "world/regions.h"

namespace vellumar {
namespace {

using test::TestWorld;

// A picture of one value per cell, northern row first, as the maps are drawn: 0-9 as
// digits, 10 and above as letters from 'a'.
std::vector<std::string> Picture(const Game& game, const std::function<int(int, int)>& value) {
    std::vector<std::string> rows;
    for (int y = game.Map.Height(); y >= 1; --y) {
        std::string row;
        for (int x = 1; x <= game.Map.Width(); ++x) {
            const int v = value(x, y);
            row += v < 10 ? static_cast<char>('0' + v) : static_cast<char>('a' + v - 10);
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> LandRegions(const Game& game) {
    return Picture(game, [&](int x, int y) { return game.MapRules.LandRegionGrid.At(x, y); });
}
std::vector<std::string> WaterRegions(const Game& game) {
    return Picture(game, [&](int x, int y) { return game.MapRules.WaterRegionGrid.At(x, y); });
}
std::vector<std::string> Areas(const Game& game, int player) {
    return Picture(game, [&](int x, int y) { return game.Map.At(x, y).AreaNumber[player]; });
}

std::vector<std::string> Blank(int width, int height) {
    return std::vector<std::string>(height, std::string(width, '.'));
}

// ---- regions ----

TEST(LabelMapRegions, CityOnAStraitJoinsBothLandsAndBothSeas) {
    TestWorld world({
        "#####",
        "#####",
        "..1..",
        "#####",
        "#####",
    });
    Game& game = world.game;
    LabelMapRegions(game);
    EXPECT_EQ(game.MapRules.RegionsLabelled, -1);
    EXPECT_EQ(LandRegions(game),
              (std::vector<std::string>{"11111", "11111", "00100", "11111", "11111"}));
    // The city carries the number of the water region too, which is the next number.
    EXPECT_EQ(WaterRegions(game),
              (std::vector<std::string>{"00000", "00000", "22222", "00000", "00000"}));
    EXPECT_EQ(game.Units.RegionSize[1], 5);
}

TEST(LabelMapRegions, LakeCityCountsItsCellAndInlandCityHasNoWaterRegion) {
    TestWorld world({
        "######",
        "#.1#2#",
        "######",
        "......",
    });
    Game& game = world.game;
    game.Units.RegionSize[2] = 99; // stale value from an earlier map
    LabelMapRegions(game);
    const int16_t lakeCity = world.UnitAt(3, 3);
    const int16_t inlandCity = world.UnitAt(5, 3);
    EXPECT_EQ(game.Units.RegionSize[lakeCity], 2);
    EXPECT_EQ(game.Units.RegionSize[inlandCity], 0);
    EXPECT_EQ(game.MapRules.WaterRegionGrid.At(5, 3), 0);
    EXPECT_EQ(WaterRegions(game),
              (std::vector<std::string>{"000000", "033000", "000000", "111111"}));
    EXPECT_EQ(LandRegions(game),
              (std::vector<std::string>{"222222", "202222", "222222", "000000"}));
}

// Cities join one another in the water grid, so a city with land on every side beside a
// coastal city lies in that sea; a ship built there could leave only through the other
// city (never when it is another owner's): the city is inland all the same.
TEST(LabelMapRegions, CityBesideACoastalCityIsInland) {
    TestWorld world({
        "........",
        ".####...",
        ".#12....",
        ".####...",
        "........",
    });
    Game& game = world.game;
    LabelMapRegions(game);
    const int16_t inlandCity = world.UnitAt(3, 3);
    const int16_t coastalCity = world.UnitAt(4, 3);
    EXPECT_EQ(game.Units.RegionSize[inlandCity], 0);
    EXPECT_EQ(game.Units.RegionSize[coastalCity], 31); // its water and both cities
}

TEST(LabelMapRegions, StationaryCarrierJoinsTheLandOnBothSides) {
    const std::vector<std::string> strait = {"##.##", "##.##", "##.##"};
    // Without the installation the strait parts the land.
    TestWorld plain(strait);
    LabelMapRegions(plain.game);
    EXPECT_EQ(LandRegions(plain.game), (std::vector<std::string>{"11033", "11033", "11033"}));

    TestWorld world(strait);
    Game& game = world.game;
    constexpr int16_t kBridge = test::kTestTypeCount + 1;
    game.Rules.UnitTypeCount = kBridge;
    game.Rules.UnitTypes.resize(kBridge + 1);
    auto& bridge = game.Rules.UnitTypes[kBridge];
    bridge.Name = "Bridge";
    bridge.NoAllegiance = -1;
    bridge.Moves = 0;
    bridge.ContainList = {test::kInfantry, test::kFighter}; // the flyer adds nothing
    world.AddUnit(kBridge, 0, 3, 2);
    LabelMapRegions(game);
    EXPECT_EQ(LandRegions(game), (std::vector<std::string>{"11011", "11111", "11011"}));
    EXPECT_EQ(WaterRegions(game), (std::vector<std::string>{"00200", "00200", "00200"}));

    // The same installation that moves is no bridge.
    bridge.Moves = 1;
    LabelMapRegions(game);
    EXPECT_EQ(LandRegions(game), (std::vector<std::string>{"11033", "11033", "11033"}));
}

TEST(LabelMapRegions, BlockedLandCellStartsARegionOfItsOwnWhenTheScanReachesIt) {
    const struct {
        int16_t x, y;
        std::vector<std::string> land;
    } cases[] = {
        // First in the scan order: the fill from it takes in the whole continent.
        {1, 1, {"111", "111"}},
        // Last: every other land cell already belongs to region 1.
        {3, 2, {"112", "111"}},
    };
    for (const auto& c : cases) {
        TestWorld world({"###", "###"});
        Game& game = world.game;
        game.Rules.Terrains.resize(2);
        game.Rules.TerrainCount = 1;
        game.Rules.Terrains[1].LandUnitBlock = -1;
        game.Map.At(c.x, c.y).Terrain = 1;
        LabelMapRegions(game);
        EXPECT_EQ(LandRegions(game), c.land) << c.x << "," << c.y;
    }
}

TEST(LabelMapRegions, ImpassableTerrainPartsTheSea) {
    TestWorld world({".#.", "...", ".#."});
    Game& game = world.game;
    game.Rules.Terrains.resize(2);
    game.Rules.TerrainCount = 1;
    game.Rules.Terrains[1].Impassable = -1;
    game.Map.At(1, 2).Terrain = game.Map.At(2, 2).Terrain = game.Map.At(3, 2).Terrain = 1;
    LabelMapRegions(game);
    // No fill enters a closed cell, so each starts a water region when the scan reaches it
    // and spreads into the open water next to it that no fill has visited yet.
    EXPECT_EQ(WaterRegions(game), (std::vector<std::string>{"204", "246", "104"}));
    EXPECT_EQ(LandRegions(game), (std::vector<std::string>{"050", "000", "030"}));
}

// ---- areas ----

struct AreaTest : ::testing::Test {
    TestWorld world{{
        "#..#",
        ".#..",
        "#...",
    }};
    Game& game = world.game;
};

TEST_F(AreaTest, TrueMapAreasJoinAtCornersInColumnOrder) {
    NumberMapAreas(game, 0);
    EXPECT_EQ(Areas(game, 0), (std::vector<std::string>{"1223", "2122", "1222"}));
    const PlayerAreas& areas = game.PlayerAreas[0];
    EXPECT_EQ(areas.AreaCount, 3);
    EXPECT_EQ(areas.AreaSize, (std::vector<int16_t>{3, 8, 1}));
    EXPECT_EQ(areas.AreaIsLand, (std::vector<int16_t>{-1, 0, -1}));
    EXPECT_EQ(game.MapRules.LandCellCount, 4);
}

TEST_F(AreaTest, PlayerAreasCountOnlyChartedCells) {
    game.Map.At(2, 2).Charted[1] = 0;
    game.Map.At(4, 3).Charted[1] = 0;
    NumberMapAreas(game, 1);
    EXPECT_EQ(Areas(game, 1), (std::vector<std::string>{"3220", "2022", "1222"}));
    const PlayerAreas& areas = game.PlayerAreas[1];
    EXPECT_EQ(areas.AreaCount, 3);
    EXPECT_EQ(areas.AreaSize, (std::vector<int16_t>{1, 8, 1}));
    EXPECT_EQ(areas.AreaIsLand, (std::vector<int16_t>{-1, 0, -1}));
    EXPECT_EQ(game.MapRules.LandCellCount, 0) << "only the true map counts land cells";
}

TEST_F(AreaTest, PlayerWhoChartedNothingHasNoAreasAndKeepsTheOldKinds) {
    PlayerAreas& areas = game.PlayerAreas[3];
    areas.AreaCount = 2;
    areas.AreaSize = {5, 6};
    areas.AreaIsLand = {-1, 0};
    game.Map.At(1, 1).AreaNumber[3] = 7;
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 3; ++y)
            game.Map.At(x, y).Charted[3] = 0;
    NumberMapAreas(game, 3);
    EXPECT_EQ(areas.AreaCount, 0);
    EXPECT_TRUE(areas.AreaSize.empty());
    EXPECT_EQ(areas.AreaIsLand, (std::vector<int16_t>{-1, 0}));
    EXPECT_EQ(Areas(game, 3), (std::vector<std::string>{"0000", "0000", "0000"}));
}

TEST_F(AreaTest, SeeAllTerrainGivesTheTrueMapToEveryPlayer) {
    game.PlayerCount = 3;
    game.LocalPlayer = 1;
    game.Players[2].IsComputer = -1; // player 3 is a remote human
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 3; ++y)
            game.Map.At(x, y).Charted[1] = 0;
    game.Map.At(1, 1).AreaNumber[1] = 9;
    game.MapRules.SeeAllTerrain = -1;

    NumberMapAreas(game, 1);
    EXPECT_EQ(game.Map.At(1, 1).AreaNumber[1], 9) << "players above 0 are left alone";

    NumberMapAreas(game, 0);
    for (int p = 1; p <= kMaxPlayers; ++p) {
        EXPECT_EQ(Areas(game, p), Areas(game, 0)) << "player " << p;
        EXPECT_EQ(game.Map.At(2, 2).Charted[p], -1);
    }
    for (int p : {1, 2}) {
        EXPECT_EQ(game.PlayerAreas[p].AreaCount, 3);
        EXPECT_EQ(game.PlayerAreas[p].AreaSize, game.PlayerAreas[0].AreaSize);
        EXPECT_EQ(game.PlayerAreas[p].AreaIsLand, game.PlayerAreas[0].AreaIsLand);
    }
    EXPECT_EQ(game.PlayerAreas[3].AreaCount, 0) << "neither computer nor local";

    // Turning the view off again does not undo the charting.
    game.MapRules.SeeAllTerrain = 0;
    NumberMapAreas(game, 1);
    EXPECT_EQ(Areas(game, 1), Areas(game, 0));
}

TEST_F(AreaTest, PlayerOutsideTheTableChangesNothing) {
    NumberMapAreas(game, 6);
    NumberMapAreas(game, -1);
    EXPECT_EQ(Areas(game, 0), (std::vector<std::string>{"0000", "0000", "0000"}));
}

// ---- sectors ----

TEST(MapSectors, CellsGetTheNinthsOfTheMap) {
    const struct {
        int width, height;
        int16_t x, y, sector;
    } cases[] = {
        // 15 x 15: columns 1..5, 6..10, 11..15; rows 1..6, 7..11, 12..15.
        {15, 15, 1, 1, 11},
        {15, 15, 5, 6, 11},
        {15, 15, 6, 7, 22},
        {15, 15, 10, 11, 22},
        {15, 15, 11, 12, 33},
        {15, 15, 15, 15, 33},
        {15, 15, 1, 12, 13},
        {15, 15, 11, 1, 31},
        // 30 x 30: columns 1..10, 11..20, 21..30; rows 1..11, 12..21, 22..30.
        {30, 30, 10, 11, 11},
        {30, 30, 11, 12, 22},
        {30, 30, 21, 21, 32},
        {30, 30, 30, 22, 33},
        // 20 x 40: a = 7, b = 13: columns 1..7, 8..14, 15..20; rows 1..14, 15..27, 28..40.
        {20, 40, 7, 14, 11},
        {20, 40, 8, 15, 22},
        {20, 40, 15, 27, 32},
        {20, 40, 20, 28, 33},
        // Off the map.
        {15, 15, 0, 5, 0},
        {15, 15, 16, 1, 0},
        {15, 15, 3, 16, 0},
        {15, 15, 3, 0, 0},
    };
    for (const auto& c : cases) {
        TestWorld world(Blank(c.width, c.height));
        BuildMapSectors(world.game);
        EXPECT_EQ(SectorOfCell(world.game, c.x, c.y), c.sector)
            << c.width << "x" << c.height << " at " << c.x << "," << c.y;
    }
}

TEST(MapSectors, RowsOverlapByOneCell) {
    TestWorld world(Blank(15, 15));
    BuildMapSectors(world.game);
    const auto& s = world.game.MapRules.MapSectors;
    EXPECT_EQ(s[0][0].y2, 6);
    EXPECT_EQ(s[0][1].y1, 6);
    EXPECT_EQ(s[1][1].y2, 11);
    EXPECT_EQ(s[2][2].x2, 15);
    EXPECT_EQ(s[2][2].y2, 15);
}

TEST(MapSectors, NoSectorsInTheMapBuilder) {
    TestWorld world(Blank(15, 15));
    BuildMapSectors(world.game);
    world.game.MapBuilderActive = -1;
    EXPECT_EQ(SectorOfCell(world.game, 3, 3), 0);
}

} // namespace
} // namespace vellumar
