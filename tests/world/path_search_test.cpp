/*
 * Drives the path search on small drawn maps and checks its answers, its marks and the traced
 * paths. A test builds a TestWorld, runs FindPath through the Find helper, and on success lets
 * TracePath turn the marks left in the map cells into PathResult, so a trace belongs straight
 * after the search it reads. PathLength is checked as one call that gives the number of cells on
 * the path. The tests also cover what closes a cell (regions, occupants, threats), which type a
 * city plans for, the search limit, and when the region grids are labelled again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ai/threat_map.h"
#include "support/ascii_map.h"
#include "world/path_search.h"
#include "world/regions.h"

namespace vellumar {
namespace {

using test::TestWorld;

std::vector<std::string> Filled(int width, int height, char c) {
    return std::vector<std::string>(height, std::string(width, c));
}

// The cells run from the target back to the start. The stored Count is checked against the list on
// each call, so the two cannot drift apart unnoticed.
std::vector<CellCoord> PathCells(const Game& game) {
    const auto& path = game.MapRules.PathResult;
    EXPECT_EQ(static_cast<size_t>(path.Count), path.Cells.size());
    return path.Cells;
}

// Searches from the unit's own position with the usual limit and neighbour count, giving -1 when a
// path is found and 0 when not. Occupants are ignored by default, and computer players' threats
// with them; pass false to have both respected.
int16_t Find(Game& game, int16_t unit, CellCoord to, bool ignoreOccupants = true) {
    return FindPath(game, unit, ignoreOccupants ? -1 : 0, PackCell(game.Units.Position[unit]),
                    PackCell(to), kPathSearchLimit, kPathNeighbours);
}

// The neighbours of the start get the marks 2, 3, ... in the order they are tried (the last
// pushed is tried first and gets the lowest mark), so the marks show the neighbour order.
TEST(FindPath, TriesTheNeighboursInTheOrderOfTheTargetsDirection) {
    struct Step {
        int dx, dy;
    };
    // The rows cover the signs of the offset and which side is longer. Equal sides settle the
    // ties: (-5, -5) shares its order with (-3, -5), while (5, 5) shares its order with (5, 3).
    const struct {
        int dx, dy; // target offset
        Step tried[8];
    } cases[] = {
        {-5, -3, {{-1, -1}, {-1, 0}, {0, -1}, {-1, 1}, {1, -1}, {0, 1}, {1, 0}, {1, 1}}},
        {-3, -5, {{-1, -1}, {0, -1}, {-1, 0}, {1, -1}, {-1, 1}, {1, 0}, {0, 1}, {1, 1}}},
        {-5, -5, {{-1, -1}, {0, -1}, {-1, 0}, {1, -1}, {-1, 1}, {1, 0}, {0, 1}, {1, 1}}},
        {-5, 0, {{-1, 0}, {-1, -1}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 1}, {1, 0}}},
        {-5, 3, {{-1, 1}, {-1, 0}, {0, 1}, {-1, -1}, {1, 1}, {0, -1}, {1, 0}, {1, -1}}},
        {-3, 5, {{-1, 1}, {0, 1}, {-1, 0}, {1, 1}, {-1, -1}, {1, 0}, {0, -1}, {1, -1}}},
        {-5, 5, {{-1, 1}, {0, 1}, {-1, 0}, {1, 1}, {-1, -1}, {1, 0}, {0, -1}, {1, -1}}},
        {0, 5, {{0, 1}, {1, 1}, {-1, 1}, {1, 0}, {-1, 0}, {1, -1}, {-1, -1}, {0, -1}}},
        {0, -5, {{0, -1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, 1}, {0, 1}}},
        {3, 5, {{1, 1}, {0, 1}, {1, 0}, {-1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, -1}}},
        {5, 3, {{1, 1}, {1, 0}, {0, 1}, {1, -1}, {-1, 1}, {0, -1}, {-1, 0}, {-1, -1}}},
        {5, 5, {{1, 1}, {1, 0}, {0, 1}, {1, -1}, {-1, 1}, {0, -1}, {-1, 0}, {-1, -1}}},
        {5, 0, {{1, 0}, {1, 1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {-1, -1}, {-1, 0}}},
        {5, -3, {{1, -1}, {1, 0}, {0, -1}, {1, 1}, {-1, -1}, {0, 1}, {-1, 0}, {-1, 1}}},
        {3, -5, {{1, -1}, {0, -1}, {1, 0}, {-1, -1}, {1, 1}, {-1, 0}, {0, 1}, {-1, 1}}},
        {5, -5, {{1, -1}, {0, -1}, {1, 0}, {-1, -1}, {1, 1}, {-1, 0}, {0, 1}, {-1, 1}}},
    };
    for (const auto& c : cases) {
        TestWorld world(Filled(15, 15, '#'));
        Game& game = world.game;
        const int16_t unit = world.AddUnit(test::kInfantry, 1, 8, 8);
        ASSERT_EQ(
            Find(game, unit, {static_cast<int16_t>(8 + c.dx), static_cast<int16_t>(8 + c.dy)}), -1);
        EXPECT_EQ(game.Map.At(8, 8).PathMark, 1);
        // The start has all eight neighbours open, so they take the marks 2 to 9. A marked cell is
        // not pushed again, so the rest of the search leaves these marks alone.
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(game.Map.At(8 + c.tried[k].dx, 8 + c.tried[k].dy).PathMark, 2 + k)
                << "toward (" << c.dx << "," << c.dy << ") step " << k;
    }
}

TEST(FindPath, FlyingUnitTriesOnlyTheFiveStepsThatDoNotLeadAway) {
    TestWorld world(Filled(15, 15, '.'));
    Game& game = world.game;
    const int16_t fighter = world.AddUnit(test::kFighter, 1, 2, 2);
    // 8 neighbours asked for; a flyer uses 5 whatever the caller passes.
    ASSERT_EQ(Find(game, fighter, {12, 5}), -1);
    // With the target at (+10, +3), the three steps left out are (-1, -1), (-1, 0) and (0, -1). A
    // mark of 0 on those cells shows that no later cell reached back to them either.
    for (const CellCoord away : {CellCoord{1, 1}, CellCoord{1, 2}, CellCoord{2, 1}})
        EXPECT_EQ(game.Map.At(away).PathMark, 0) << away.x << "," << away.y;
    TracePath(game, PackCell(12, 5));
    // Diagonally first, then straight along x.
    EXPECT_EQ(PathCells(game), (std::vector<CellCoord>{{12, 5},
                                                       {11, 5},
                                                       {10, 5},
                                                       {9, 5},
                                                       {8, 5},
                                                       {7, 5},
                                                       {6, 5},
                                                       {5, 5},
                                                       {4, 4},
                                                       {3, 3},
                                                       {2, 2}}));
}

TEST(FindPath, LandUnitBacksUpAroundAnInlet) {
    // The last row of a picture is y = 1, so the unit stands at (1, 2) and the only land in column
    // 3 is (3, 4). The way to (5, 2) must climb to the top row and come down again.
    TestWorld world({
        "#####",
        "##.##",
        "i#.##",
        "##.##",
    });
    Game& game = world.game;
    const int16_t unit = world.UnitAt(1, 2);
    ASSERT_EQ(Find(game, unit, {5, 2}), -1);
    TracePath(game, PackCell(5, 2));
    EXPECT_EQ(PathCells(game), (std::vector<CellCoord>{{5, 2}, {4, 3}, {3, 4}, {2, 3}, {1, 2}}));
    EXPECT_EQ(PathLength(game, unit, 0, 0, 5, 2), 5);
}

// A start of (0, 0) stands for the unit's own cell. The length counts cells, not steps: the own
// cell gives 1, a neighbour 2. The value 200 means that there is no path, so it must not be read
// as a distance.
TEST(PathLength, CountsBothEndsOrGives200) {
    TestWorld world({
        "###.##",
        "i##.##",
        "###.##",
    });
    Game& game = world.game;
    const int16_t unit = world.UnitAt(1, 2);
    const struct {
        int16_t x, y, tx, ty, length;
    } cases[] = {
        {0, 0, 1, 2, 1},   // its own cell
        {0, 0, 2, 3, 2},   // next to it
        {0, 0, 3, 2, 3},   // two steps
        {0, 0, 5, 2, 200}, // the other island
        {0, 0, 4, 2, 200}, // the strait itself
        {2, 2, 3, 3, 2},   // from another cell than the unit's
        {5, 1, 6, 3, 3},   // ... on the other island
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathLength(game, unit, c.x, c.y, c.tx, c.ty), c.length)
            << c.x << "," << c.y << " to " << c.tx << "," << c.ty;
}

// Both searches end on the first cell taken. For the start itself no neighbour carries a mark and
// the trace stays at one cell; for (4, 2) it finds the start's mark 1 and stops there.
TEST(PathLength, SameAndAdjacentCellsTraceOneAndTwoEntries) {
    TestWorld world(Filled(5, 5, '#'));
    Game& game = world.game;
    const int16_t unit = world.AddUnit(test::kArmour, 1, 3, 3);
    ASSERT_EQ(Find(game, unit, {3, 3}), -1);
    TracePath(game, PackCell(3, 3));
    EXPECT_EQ(PathCells(game), (std::vector<CellCoord>{{3, 3}}));
    ASSERT_EQ(Find(game, unit, {4, 2}), -1);
    TracePath(game, PackCell(4, 2));
    EXPECT_EQ(PathCells(game), (std::vector<CellCoord>{{4, 2}, {3, 3}}));
}

TEST(FindPath, NoRegionAtTheStartFailsAtOnce) {
    TestWorld world({"#..#", "#..#"});
    Game& game = world.game;
    // A land unit carried in a ship at sea.
    const int16_t unit = world.AddUnit(test::kInfantry, 1, 2, 1);
    // The start is water, which has no land region, so a unit that moves only by land has nowhere
    // to search.
    EXPECT_EQ(Find(game, unit, {3, 2}), 0);
    // Both water cells lie in "land region" 0, so the regions alone do not tell them apart.
    EXPECT_EQ(CanReachCell(game, test::kInfantry, 2, 1, 3, 2), -1);
    // CanReachCell takes a type and two cells instead of a unit. The two shores are different land
    // regions, which stops infantry but not a fighter.
    EXPECT_EQ(CanReachCell(game, test::kInfantry, 1, 1, 4, 1), 0);
    EXPECT_EQ(CanReachCell(game, test::kFighter, 1, 1, 4, 1), -1);
    EXPECT_EQ(CanReachCell(game, test::kDestroyer, 2, 1, 3, 2), -1);
    EXPECT_EQ(CanReachCell(game, test::kDestroyer, 0, 1, 3, 2), 0) << "off the map";
}

TEST(FindPath, TargetInAnotherRegionExploresTheWholeStartRegionAndFails) {
    // A 99 x 99 land mass cut by a strait: a search that cannot end fills the region. Its
    // stack holds more than 5000 cells at times; the search must neither overflow nor
    // succeed.
    std::vector<std::string> picture = Filled(99, 99, '#');
    // Index 97 is x = 98, which leaves x = 99 as a region one column wide. The nearest cell the
    // unit can reach, x = 97, is two away from the target, so the test for being next to it does
    // not succeed.
    for (auto& row : picture)
        row[97] = '.';
    TestWorld world(picture);
    Game& game = world.game;
    const int16_t unit = world.AddUnit(test::kInfantry, 1, 1, 1);
    EXPECT_EQ(Find(game, unit, {99, 99}), 0);
    // A limit far above the number of cells on the map must not turn the failure into a success or
    // keep the search from ending.
    EXPECT_EQ(FindPath(game, unit, -1, PackCell(1, 1), PackCell(99, 99), 1000000, 8), 0);
    EXPECT_EQ(PathLength(game, unit, 0, 0, 99, 99), 200);
}

TEST(FindPath, LongSearchStillTracesAConnectedPath) {
    // A serpentine of land: the path winds through every lane.
    std::vector<std::string> picture = Filled(41, 41, '#');
    // Water rows alternate with land rows, each with a single gap, at the right end and the left
    // end in turn. Twenty gaps lie 40 columns apart, so the path takes at least 800 steps, well
    // over the 400 asked for below.
    for (int lane = 1; lane < 41; lane += 2) {
        const int gap = (lane / 2) % 2 == 0 ? 40 : 0;
        for (int col = 0; col < 41; ++col)
            if (col != gap) picture[lane][col] = '.';
    }
    TestWorld world(picture);
    Game& game = world.game;
    const int16_t unit = world.AddUnit(test::kArmour, 1, 1, 41);
    ASSERT_EQ(Find(game, unit, {1, 1}), -1);
    TracePath(game, PackCell(1, 1));
    const std::vector<CellCoord> path = PathCells(game);
    ASSERT_GT(path.size(), 400u);
    EXPECT_EQ(path.front(), (CellCoord{1, 1}));
    EXPECT_EQ(path.back(), (CellCoord{1, 41}));
    // Neighbouring entries must be exactly one step apart, which rules out both jumps and repeated
    // cells.
    for (size_t i = 1; i < path.size(); ++i) {
        EXPECT_EQ(CellDistance(path[i - 1], path[i]), 1) << "entry " << i;
        EXPECT_NE(game.Map.At(path[i]).Land, 0);
    }
}

TEST(FindPath, OccupantsBlockUnlessIgnoredOrACityWhileTheUnitIsAwake) {
    const struct {
        const char* corridor;
        int16_t sleeps;
        int16_t found; // with occupants respected
    } cases[] = {
        {"i#a##", 0, 0},  // an own unit blocks a land unit
        {"i#A##", 0, 0},  // so does an enemy
        {"i#1##", 0, -1}, // a city does not
        {"i#2##", 0, -1}, // an enemy city neither
        {"i#1##", -1, 0}, // unless the unit sleeps this turn
    };
    // The corridor is one cell wide between water rows, so whatever stands at x = 3 cannot be
    // walked around. The second search ignores occupants and shows that nothing else closes the
    // way.
    for (const auto& c : cases) {
        TestWorld world({".....", c.corridor, "....."});
        Game& game = world.game;
        const int16_t unit = world.UnitAt(1, 2);
        game.Units.SleepsThisTurn[unit] = c.sleeps;
        EXPECT_EQ(Find(game, unit, {5, 2}, false), c.found) << c.corridor << " " << c.sleeps;
        EXPECT_EQ(Find(game, unit, {5, 2}, true), -1) << c.corridor;
    }
}

TEST(FindPath, FlyingUnitPassesOverOwnUnitsButNotOthers) {
    const struct {
        char blocker;
        int16_t found;
    } cases[] = {{'d', -1}, {'D', 0}};
    for (const auto& c : cases) {
        // The blocker fills column 3 over the full height of the map, so even a flyer has no way
        // round and must pass over a unit or fail.
        const std::string wall = std::string("..") + c.blocker + "..";
        TestWorld world({wall, wall, wall});
        Game& game = world.game;
        const int16_t fighter = world.AddUnit(test::kFighter, 1, 1, 2);
        EXPECT_EQ(Find(game, fighter, {5, 2}, false), c.found) << c.blocker;
    }
}

TEST(FindPath, TheTargetIsOpenEvenWhenOccupied) {
    TestWorld world({"i#A"});
    Game& game = world.game;
    // The search ends next to the target, enemy or not.
    EXPECT_EQ(Find(game, world.UnitAt(1, 1), {3, 1}, false), -1);
}

// Five by three cells of land with one infantry unit at (1, 2). The members are initialised in the
// order written, so unit can look itself up in a finished world.
struct ThreatTest : ::testing::Test {
    TestWorld world{{
        "#####",
        "i####",
        "#####",
    }};
    Game& game = world.game;
    int16_t unit = world.UnitAt(1, 2);
    // Sets the bit of one type in player 1's mask for the cell; type 1 is bit 0. The threat map
    // must have been built with RecreateThreatMap first.
    void Threaten(int16_t x, int16_t y, int16_t type) {
        game.MapRules.Threats.Mask(1, x, y) |= 1u << (type - 1);
    }
};

TEST_F(ThreatTest, IsCellThreatenedReadsTheTypesBit) {
    // Until the map is built a cell counts as threatened, but type 33 already answers 0: the mask
    // has bits for types 1 to 32 only, and that is settled before the map is looked at.
    EXPECT_EQ(IsCellThreatened(game, 1, test::kInfantry, 2, 2), -1) << "before the first build";
    EXPECT_EQ(IsCellThreatened(game, 1, 33, 2, 2), 0);
    RecreateThreatMap(game);
    Threaten(2, 2, test::kArmour);
    // Threats are kept apart by player, type and cell, so changing one of them from the first row
    // gives 0. Bad input does not answer alike: a type without a bit gives 0, a cell off the map
    // or player 6 gives -1, yet cell (0, 0) gives 0.
    const struct {
        int16_t player, type, x, y, threatened;
    } cases[] = {
        {1, test::kArmour, 2, 2, -1},
        {1, test::kInfantry, 2, 2, 0},
        {2, test::kArmour, 2, 2, 0},
        {1, test::kArmour, 3, 2, 0},
        {1, 0, 2, 2, 0},
        {1, 33, 2, 2, 0},
        {1, test::kArmour, 6, 2, -1},
        {1, test::kArmour, 2, -1, -1},
        {6, test::kArmour, 2, 2, -1},
        {1, test::kArmour, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCellThreatened(game, c.player, c.type, c.x, c.y), c.threatened)
            << c.player << " " << c.type << " " << c.x << "," << c.y;
}

TEST_F(ThreatTest, ComputerUnitGoesAroundThreatenedCells) {
    game.Players[1].IsComputer = -1;
    RecreateThreatMap(game);
    // Closing (3, 1) and (3, 2) leaves (3, 3) as the only way through column 3, so the path has to
    // bend there.
    Threaten(3, 1, test::kInfantry);
    Threaten(3, 2, test::kInfantry);
    Threaten(5, 2, test::kInfantry); // the target stays open
    Threaten(1, 2, test::kInfantry); // and so does the start
    Threaten(3, 3, test::kArmour);   // another type's threat is no matter
    ASSERT_EQ(Find(game, unit, {5, 2}, false), -1);
    TracePath(game, PackCell(5, 2));
    EXPECT_EQ(PathCells(game), (std::vector<CellCoord>{{5, 2}, {4, 2}, {3, 3}, {2, 2}, {1, 2}}));

    // Ignoring occupants ignores the threats too; so does a human owner.
    for (const bool human : {false, true}) {
        // Each pass lifts one condition only: first a computer owner that ignores occupants, then
        // a human owner that respects them. Both get the straight path through the threatened (3,
        // 2).
        game.Players[1].IsComputer = human ? 0 : -1;
        ASSERT_EQ(Find(game, unit, {5, 2}, human ? false : true), -1);
        TracePath(game, PackCell(5, 2));
        EXPECT_EQ(PathCells(game),
                  (std::vector<CellCoord>{{5, 2}, {4, 2}, {3, 2}, {2, 2}, {1, 2}}));
    }
}

TEST(FindPath, CityPlansForTheTypeItProduces) {
    TestWorld world({
        "##...",
        "#1...",
        "##...",
    });
    Game& game = world.game;
    const int16_t city = world.UnitAt(2, 2);
    // The destroyer leaves by water and the infantry below by land from the same cell, so the
    // coastal city has to belong to a region of each kind.
    game.Units.Production[city] = test::kDestroyer;
    EXPECT_EQ(Find(game, city, {5, 3}), -1);
    game.Units.Production[city] = test::kInfantry;
    EXPECT_EQ(Find(game, city, {5, 3}), 0) << "no land path to the sea";
    EXPECT_EQ(Find(game, city, {1, 1}), -1);
    // None of these values names a unit type, so the search fails even for the cell next to the
    // city.
    for (const int32_t work : {0, -1, -12, 99}) {
        game.Units.Production[city] = work;
        EXPECT_EQ(Find(game, city, {1, 1}), 0) << work;
    }
}

TEST(FindPath, SearchLimitCountsTheCellsTaken) {
    // On a map one cell high each cell taken adds just the next one to the stack, so cells are
    // taken in order of x. With a limit of 12 the last one is (13, 1), still two away from the
    // target.
    TestWorld world(Filled(15, 1, '#'));
    Game& game = world.game;
    const int16_t unit = world.AddUnit(test::kArmour, 1, 1, 1);
    // The search stands next to (15,1) when it takes (14,1), its 14th cell; it may take
    // a cell while the count of cells taken so far does not exceed the limit.
    EXPECT_EQ(FindPath(game, unit, -1, PackCell(1, 1), PackCell(15, 1), 13, 8), -1);
    EXPECT_EQ(FindPath(game, unit, -1, PackCell(1, 1), PackCell(15, 1), 12, 8), 0);
}

TEST(FindPath, LabelsTheMapWhenTheRegionsAreStale) {
    TestWorld world({"#.#"});
    Game& game = world.game;
    const int16_t unit = world.AddUnit(test::kArmour, 1, 1, 1);
    EXPECT_EQ(PathLength(game, unit, 0, 0, 3, 1), 200);
    // Changing Land does not relabel anything. Code that alters the terrain has to clear
    // RegionsLabelled before a search can see the change.
    game.Map.At(2, 1).Land = -1; // land works fill the strait
    EXPECT_EQ(PathLength(game, unit, 0, 0, 3, 1), 200) << "the grids still say two regions";
    game.MapRules.RegionsLabelled = 0;
    EXPECT_EQ(PathLength(game, unit, 0, 0, 3, 1), 3);
    // A new map of another size is labelled afresh even with the flag still set.
    game.Map.Recreate(4, 1);
    for (int x = 1; x <= 4; ++x)
        game.Map.At(x, 1).Land = -1;
    EXPECT_EQ(PathLength(game, unit, 0, 0, 4, 1), 4);
}

TEST(FindPath, CellsOffTheMapFail) {
    TestWorld world(Filled(3, 3, '#'));
    Game& game = world.game;
    const int16_t unit = world.AddUnit(test::kArmour, 1, 2, 2);
    EXPECT_EQ(Find(game, unit, {4, 2}), 0);
    EXPECT_EQ(Find(game, unit, {0, 0}), 0);
    // Unit slots run from 1 to UnitCount and this world holds one unit, so 0 and 9 are refused
    // although both cells are on the map.
    EXPECT_EQ(FindPath(game, 0, -1, PackCell(2, 2), PackCell(3, 3), 5000, 8), 0);
    EXPECT_EQ(FindPath(game, 9, -1, PackCell(2, 2), PackCell(3, 3), 5000, 8), 0);
    // Coordinates start at 1 and include the width and height: on this 3 by 3 map 0 and 4 are off,
    // 3 is on.
    EXPECT_TRUE(IsOffMap(game, 0, 1));
    EXPECT_TRUE(IsOffMap(game, 4, 1));
    EXPECT_FALSE(IsOffMap(game, 3, 3));
}

} // namespace
} // namespace vellumar
