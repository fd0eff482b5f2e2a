/*
 * Checks the terrain rules for sight, bombardment and movement, and the angle helpers. The line
 * tests put a blocking terrain on one cell at a time to find out which cells a line really reads.
 * The range and flag tests compare answers for small hand-made maps, and the entry rolls are
 * replayed with a second generator of the same seed. Flags and answers use -1 for yes and 0 for
 * no, but the two line functions have opposite senses: LineOfSightBlocked gives -1 for a blocked
 * line, BombardLineOfFire gives -1 for a free one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/ascii_map.h"
#include "world/terrain_rules.h"
#include "world/vector_angle.h"

namespace vellumar {
namespace {

using test::TestWorld;
using Cells = std::set<std::pair<int, int>>;

// Terrain ids of the tests.
enum : int16_t {
    // Numbering starts at 1 because a cell with terrain 0 has no terrain, and entry 0 of the rules
    // is the defaults record.
    kBlocksFire = 1,
    kBlocksRadar,
    kBlocksLand,
    kImpassable,
    kHidesFromSight,
    kHidesFromRadar,
    kTerrainCount = kHidesFromRadar,
};

void AddTerrains(Game& game) {
    auto& terrains = game.Rules.Terrains;
    // One entry more than the count, as entry 0 is the defaults record. Each terrain then gets a
    // single flag, so a test that reacts to it shows which flag was read.
    terrains.resize(kTerrainCount + 1);
    game.Rules.TerrainCount = kTerrainCount;
    terrains[kBlocksFire].BombardBlock = -1;
    terrains[kBlocksRadar].RadarBlock = -1;
    terrains[kBlocksLand].LandUnitBlock = -1;
    terrains[kImpassable].Impassable = -1;
    terrains[kHidesFromSight].HiddenFromSight = -1;
    terrains[kHidesFromRadar].HiddenFromRadar = -1;
}

std::vector<std::string> Water(int width, int height) {
    return std::vector<std::string>(height, std::string(width, '.'));
}

// The cells a line test looks at: each cell in turn alone gets a blocking terrain; the
// cells whose terrain makes the answer "blocked" are the cells tested.
Cells TestedCells(Game& game, const std::function<bool()>& blocked) {
    Cells tested;
    for (int x = 1; x <= game.Map.Width(); ++x) {
        for (int y = 1; y <= game.Map.Height(); ++y) {
            // The BombardBlock flag serves both kinds of line, since sight is stopped by it too.
            // Setting the cell back to 0 afterwards leaves the next cell as the sole obstacle.
            game.Map.At(x, y).Terrain = kBlocksFire;
            if (blocked()) tested.insert({x, y});
            game.Map.At(x, y).Terrain = 0;
        }
    }
    return tested;
}

// The world is declared before the reference to its game, because members are initialised in that
// order. The board is open water, so no line is blocked until a test adds terrain or changes the
// defaults record.
struct LineTest : ::testing::Test {
    TestWorld world{Water(8, 6)};
    Game& game = world.game;
    void SetUp() override { AddTerrains(game); }

    Cells SightCells(CellCoord from, CellCoord to) {
        const int16_t unit = world.AddUnit(test::kBattleship, 1, from.x, from.y);
        return TestedCells(game, [&] { return LineOfSightBlocked(game, unit, to.x, to.y) != 0; });
    }
    Cells FireCells(CellCoord from, CellCoord to) {
        const int16_t unit = world.AddUnit(test::kBattleship, 1, from.x, from.y);
        // Here 0 is the blocked answer, the reverse of the sight test above, so both helpers hand
        // the same meaning to TestedCells.
        return TestedCells(game, [&] { return BombardLineOfFire(game, unit, to.x, to.y) == 0; });
    }
};

// Take (3, 5) to (6, 3). Just after the start x is above 3 and y below 5, which rounds down to (3,
// 4). The line reaches y = 4 at x = 4.5, so it passes from (4, 4) to (4, 3). Just before the end x
// is still below 6, which gives (5, 3) and leaves out the target.
TEST_F(LineTest, SightTestsTheCellsItsPointFallsInRoundedDown) {
    const struct {
        CellCoord from, to;
        Cells tested;
    } cases[] = {
        // East tests the own cell, not the target; west the target, not the own cell.
        {{2, 1}, {5, 1}, {{2, 1}, {3, 1}, {4, 1}}},
        {{5, 1}, {2, 1}, {{4, 1}, {3, 1}, {2, 1}}},
        // Rising in one coordinate and falling in the other: neither end.
        {{3, 5}, {6, 3}, {{3, 4}, {4, 4}, {4, 3}, {5, 3}}},
        // North: the own cell and the column above it.
        {{2, 2}, {2, 5}, {{2, 2}, {2, 3}, {2, 4}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SightCells(c.from, c.to), c.tested)
            << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
}

// The same line from (3, 5) to (6, 3) rounded to the nearest cell: x passes 3.5 while y is still
// about 4.67, giving (4, 5), and y falls below 4.5 at x = 3.75, giving (4, 4). The middle of the
// line, (4.5, 4), is where (4, 4) turns into (5, 4).
TEST_F(LineTest, FireTestsTheCellsNearestItsPointBothEndsIncluded) {
    const struct {
        CellCoord from, to;
        Cells tested;
    } cases[] = {
        {{2, 1}, {5, 1}, {{2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {{5, 1}, {2, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        {{3, 5}, {6, 3}, {{3, 5}, {4, 5}, {4, 4}, {5, 4}, {5, 3}, {6, 3}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FireCells(c.from, c.to), c.tested)
            << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
}

// With the unit's own cell as target, the fire block that stops longer lines is ignored and
// RadarBlock decides. On a longer line it is the other way round, as the unit at (1, 3) looking
// across (3, 3) shows.
TEST_F(LineTest, SightOfTheOwnCellAnswersOnlyItsRadarBlock) {
    const int16_t unit = world.AddUnit(test::kBattleship, 1, 3, 3);
    EXPECT_EQ(LineOfSightBlocked(game, unit, 3, 3), 0);
    game.Map.At(3, 3).Terrain = kBlocksFire;
    EXPECT_EQ(LineOfSightBlocked(game, unit, 3, 3), 0);
    game.Map.At(3, 3).Terrain = kBlocksRadar;
    EXPECT_EQ(LineOfSightBlocked(game, unit, 3, 3), -1);
    // A radar block elsewhere on the line does nothing.
    EXPECT_EQ(LineOfSightBlocked(game, world.AddUnit(test::kBattleship, 1, 1, 3), 5, 3), 0);
    // The defaults record stands for a cell without terrain.
    game.Map.At(3, 3).Terrain = 0;
    game.Rules.Terrains[0].RadarBlock = -1;
    EXPECT_EQ(LineOfSightBlocked(game, unit, 3, 3), -1);
}

// The refusal text is written when a shot is refused and left alone when it is allowed. The marker
// "before" makes the difference visible.
TEST_F(LineTest, FireAtTheOwnCellEndsAtOnce) {
    const int16_t unit = world.AddUnit(test::kBattleship, 1, 3, 3);
    game.MapRules.BombardRefusal = "before";
    EXPECT_EQ(BombardLineOfFire(game, unit, 3, 3), -1);
    EXPECT_EQ(game.MapRules.BombardRefusal, "before");
    game.Map.At(3, 3).Terrain = kBlocksFire;
    EXPECT_EQ(BombardLineOfFire(game, unit, 3, 3), 0);
    EXPECT_EQ(game.MapRules.BombardRefusal, kRefusalBlockedByTerrain);
}

// No cell of this board has a terrain, so the blocks can come only from entry 0. Impassable is set
// there as well to show that TerrainImpassable does not consult that entry for such a cell.
TEST_F(LineTest, LinesReadTheDefaultsRecordForCellsWithoutTerrain) {
    game.Rules.Terrains[0].BombardBlock = -1;
    game.Rules.Terrains[0].Impassable = -1;
    const int16_t unit = world.AddUnit(test::kBattleship, 1, 2, 2);
    EXPECT_EQ(LineOfSightBlocked(game, unit, 6, 2), -1);
    EXPECT_EQ(BombardLineOfFire(game, unit, 6, 2), 0);
    // The simple tests do not.
    EXPECT_EQ(TerrainImpassable(game, 2, 2), 0);
}

// Coordinates start at 1 and the board is 8 by 6, so column 0, column 9 and row 7 are just
// outside. Unit numbers 0 and 99 belong to no unit and count as blocked too.
TEST_F(LineTest, TargetsOffTheMapAreBlocked) {
    const int16_t unit = world.AddUnit(test::kBattleship, 1, 2, 2);
    EXPECT_EQ(LineOfSightBlocked(game, unit, 0, 2), -1);
    EXPECT_EQ(LineOfSightBlocked(game, unit, 9, 2), -1);
    EXPECT_EQ(BombardLineOfFire(game, unit, 2, 7), 0);
    EXPECT_EQ(LineOfSightBlocked(game, 0, 3, 3), -1);
    EXPECT_EQ(LineOfSightBlocked(game, 99, 3, 3), -1);
}

// Steps of 7 from 1 give 15 columns and 15 rows, including 50, so the 225 targets cover straight,
// diagonal and odd slopes as well as the unit's own cell. Nothing on this board blocks, so a wrong
// answer would come from the stepping itself, for instance by missing the target.
TEST_F(LineTest, LongLinesArriveInEveryDirection) {
    TestWorld big(Water(99, 99));
    Game& g = big.game;
    const int16_t unit = big.AddUnit(test::kBattleship, 1, 50, 50);
    for (int16_t x = 1; x <= 99; x += 7) {
        for (int16_t y = 1; y <= 99; y += 7) {
            EXPECT_EQ(LineOfSightBlocked(g, unit, x, y), 0) << x << "," << y;
            EXPECT_EQ(BombardLineOfFire(g, unit, x, y), -1) << x << "," << y;
        }
    }
}

// The order of the checks shows in the refusal text: no unit gives 0 without a text, then comes
// the terrain on the line, then the carrier. The first string is row 2, where the city, the
// transport and the gun stand.
TEST(BombardLineOfFire, NoFiringFromInsideAMovingCarrier) {
    TestWorld world({"1t....", "......"});
    Game& game = world.game;
    AddTerrains(game);
    const int16_t city = world.UnitAt(1, 2);
    const int16_t transport = world.UnitAt(2, 2);
    const int16_t gun = world.AddUnit(test::kBattleship, 1, 2, 2);

    game.MapRules.BombardRefusal = "before";
    EXPECT_EQ(BombardLineOfFire(game, 0, 4, 2), 0);
    EXPECT_EQ(game.MapRules.BombardRefusal, "before") << "unit 0 leaves the text alone";

    game.Units.Carrier[gun] = transport;
    EXPECT_EQ(BombardLineOfFire(game, gun, 5, 2), 0);
    EXPECT_EQ(game.MapRules.BombardRefusal, kRefusalInsideUnit);
    // The terrain test comes first.
    game.Map.At(4, 2).Terrain = kBlocksFire;
    EXPECT_EQ(BombardLineOfFire(game, gun, 5, 2), 0);
    EXPECT_EQ(game.MapRules.BombardRefusal, kRefusalBlockedByTerrain);
    game.Map.At(4, 2).Terrain = 0;

    // A carrier that cannot move (a city) lets its units fire.
    game.Units.Position[gun] = {1, 2};
    game.Units.Carrier[gun] = city;
    game.MapRules.BombardRefusal = "before";
    EXPECT_EQ(BombardLineOfFire(game, gun, 5, 2), -1);
    EXPECT_EQ(game.MapRules.BombardRefusal, "before");
}

// The reach is the distance minus the shooter's outgoing and the target's incoming adjustment, at
// least 1, and it must not exceed MaxRange. The gun stands at column 1, so target column 4 means a
// distance of 3. In the last case 3 + 32767 = 32770 would wrap to -32766 in 16 bits and be raised
// to 1, which is in range. A MaxRange of 32766 lies one below the largest 16-bit value, so a sum
// clamped to that value is still refused.
TEST(BombardInRange, DistanceLessTheTerrainAdjustmentsAgainstMaxRange) {
    enum : int16_t { kFiresFar = 1, kEasyTarget, kHardTarget, kHugeAdjustment };
    const struct {
        int16_t shooterTerrain, targetTerrain, targetX, maxRange, inRange;
    } cases[] = {
        {kFiresFar, 0, 4, 2, -1},          // 3 - 1 = 2
        {kFiresFar, 0, 4, 1, 0},           //
        {0, 0, 4, 3, -1},                  // no terrain: no adjustment
        {0, 0, 4, 2, 0},                   //
        {0, kEasyTarget, 4, 1, -1},        // 3 - 5 is below 1: a reach of 1
        {0, 0, 2, 0, 0},                   // MaxRange 0 is never in range
        {0, kHardTarget, 4, 4, 0},         // 3 + 2 = 5
        {0, kHardTarget, 4, 5, -1},        //
        {0, kHugeAdjustment, 4, 32766, 0}, // 3 + 32767 is clamped, not wrapped to 1
    };
    for (const auto& c : cases) {
        // A fresh world for every case keeps terrain, units and the refusal text from leaking into
        // the next one.
        TestWorld world({"......"});
        Game& game = world.game;
        auto& terrains = game.Rules.Terrains;
        terrains.resize(5);
        game.Rules.TerrainCount = 4;
        terrains[kFiresFar].BombardoutAdjustment = 1;
        terrains[kEasyTarget].BombardInAdjustment = 5;
        terrains[kHardTarget].BombardInAdjustment = -2;
        terrains[kHugeAdjustment].BombardInAdjustment = -32767;
        game.Rules.UnitTypes[test::kBattleship].MaxRange = c.maxRange;
        const int16_t gun = world.AddUnit(test::kBattleship, 1, 1, 1);
        game.Map.At(1, 1).Terrain = c.shooterTerrain;
        game.Map.At(c.targetX, 1).Terrain = c.targetTerrain;
        game.MapRules.BombardRefusal = "before";
        EXPECT_EQ(BombardInRange(game, gun, c.targetX, 1), c.inRange)
            << c.shooterTerrain << " " << c.targetTerrain << " " << c.maxRange;
        EXPECT_EQ(game.MapRules.BombardRefusal, c.inRange ? "before" : kRefusalOutOfRange);
    }
}

// Row 1 is repainted with one terrain after another while row 2 stays without terrain for
// comparison. Flying units are exempt from the land block and from radar cover, but not from
// impassable terrain or from hiding from sight.
TEST(SimpleTerrainTests, FlagsOfTheUnitsOwnOrTheAskedCell) {
    TestWorld world({"....", "...."});
    Game& game = world.game;
    AddTerrains(game);
    const int16_t infantry = world.AddUnit(test::kInfantry, 1, 1, 1);
    const int16_t ship = world.AddUnit(test::kDestroyer, 1, 2, 1);
    const int16_t fighter = world.AddUnit(test::kFighter, 1, 3, 1);
    const auto on = [&](int16_t terrain) {
        for (int16_t x = 1; x <= 4; ++x)
            game.Map.At(x, 1).Terrain = terrain;
    };

    on(kBlocksLand);
    EXPECT_EQ(TerrainBlocksLandUnit(game, infantry, 1, 1), -1);
    EXPECT_EQ(TerrainBlocksLandUnit(game, ship, 2, 1), -1) << "ships too";
    EXPECT_EQ(TerrainBlocksLandUnit(game, 0, 4, 1), -1) << "no particular unit";
    EXPECT_EQ(TerrainBlocksLandUnit(game, fighter, 3, 1), 0);
    EXPECT_EQ(TerrainBlocksLandUnit(game, infantry, 1, 2), 0) << "no terrain";
    EXPECT_EQ(TerrainImpassable(game, 1, 1), 0);

    on(kImpassable);
    EXPECT_EQ(TerrainImpassable(game, 3, 1), -1) << "flying units too";
    EXPECT_EQ(TerrainBlocksLandUnit(game, infantry, 1, 1), 0);

    on(kHidesFromSight);
    EXPECT_EQ(UnitTerrainHidesFromSight(game, fighter), -1);
    EXPECT_EQ(UnitTerrainHidesFromRadar(game, infantry), 0);

    on(kHidesFromRadar);
    EXPECT_EQ(UnitTerrainHidesFromRadar(game, infantry), -1);
    EXPECT_EQ(UnitTerrainHidesFromRadar(game, fighter), 0) << "flying units show on radar";
    EXPECT_EQ(UnitTerrainHidesFromSight(game, infantry), 0);

    // A cell without terrain hides and blocks nothing, whatever the defaults record says.
    game.Rules.Terrains[0].LandUnitBlock = game.Rules.Terrains[0].HiddenFromSight = -1;
    on(0);
    EXPECT_EQ(TerrainBlocksLandUnit(game, infantry, 1, 1), 0);
    EXPECT_EQ(UnitTerrainHidesFromSight(game, infantry), 0);
    EXPECT_EQ(TerrainImpassable(game, 9, 9), 0) << "off the grid";
}

// The entry roll draws from the game's generator: a twin generator with the same seed
// tells how many numbers a roll used and what they were.
struct EntryRollTest : ::testing::Test {
    // The twin matches only while both generators have handed out equally many numbers. Building
    // the world and adding units must therefore draw nothing, or the counts below would be off.
    static constexpr uint32_t kSeed = 20240611;
    TestWorld world{{"..##", "..##"}, kSeed};
    Game& game = world.game;
    Random twin{kSeed};
    void SetUp() override {
        AddTerrains(game);
        game.Map.At(2, 1).Terrain = game.Map.At(3, 1).Terrain = kBlocksFire;
    }
    // Draws the twin forward to the game's position, checking it took `draws` numbers.
    void ExpectDraws(int draws) {
        for (int i = 0; i < draws; ++i)
            twin.Rnd();
        // The comparison itself takes one more number from both generators, so they stay in step
        // and the next count starts from zero.
        EXPECT_EQ(game.Rnd(), twin.Rnd()) << "after " << draws << " draws";
    }
};

// Entering another terrain takes three numbers: the exit, the entry and the type's chance. The
// steps that change no terrain take two, and a flying unit takes one. The roll does not move the
// unit, which is why the infantry can be asked again and again from (4, 1).
TEST_F(EntryRollTest, NumberOfDrawsFollowsTheKindOfStep) {
    const int16_t infantry = world.AddUnit(test::kInfantry, 1, 4, 1);
    const int16_t fighter = world.AddUnit(test::kFighter, 1, 4, 2);
    EXPECT_EQ(TerrainEntryRoll(game, infantry, 4, 2), -1); // no terrain to no terrain
    ExpectDraws(2);
    EXPECT_EQ(TerrainEntryRoll(game, infantry, 3, 1), -1); // into another terrain
    ExpectDraws(3);
    EXPECT_EQ(TerrainEntryRoll(game, fighter, 3, 1), -1); // flying: the type's chance only
    ExpectDraws(1);
    // Giving the unit's own cell the terrain of (3, 1) turns the three-number step of before into
    // one within a single terrain.
    game.Map.At(4, 1).Terrain = kBlocksFire;
    EXPECT_EQ(TerrainEntryRoll(game, infantry, 3, 1), -1); // within one terrain
    ExpectDraws(2);
}

// A failed roll must not use up the numbers of the rolls after it, or later results in the game
// would shift. With an exit chance of 0 a single number is gone.
TEST_F(EntryRollTest, RollsStopAtTheFirstFailure) {
    const int16_t infantry = world.AddUnit(test::kInfantry, 1, 4, 1);
    game.Rules.Terrains[0].PercentChanceOfExit = 0;
    EXPECT_EQ(TerrainEntryRoll(game, infantry, 3, 1), 0);
    ExpectDraws(1);

    // Half the entries into the terrain fail; the twin replays each roll.
    game.Rules.Terrains[0].PercentChanceOfExit = 100;
    game.Rules.Terrains[kBlocksFire].PercentChanceOfEntry = 50;
    int succeeded = 0;
    for (int roll = 0; roll < 40; ++roll) {
        // The twin draws ahead exactly what the game should draw in this round: two numbers when
        // the entry fails, three when it succeeds. A single miscount would put the remaining
        // rounds out of step.
        twin.Rnd();                            // the exit: always succeeds
        const bool enters = twin.Rnd() <= 0.5; // the entry
        if (enters) twin.Rnd();                // the type's chance: always succeeds
        EXPECT_EQ(TerrainEntryRoll(game, infantry, 3, 1), enters ? -1 : 0) << roll;
        succeeded += enters;
    }
    // The loop has already kept the twin level, so no numbers are left to skip.
    ExpectDraws(0);
    // Wide bounds around the expected 20 of 40, there to make sure that both outcomes occurred.
    EXPECT_GT(succeeded, 5);
    EXPECT_LT(succeeded, 35);
}

// Angles run counter-clockwise from the positive x axis, and the zero vector is given 270. The
// axis directions are compared exactly, the diagonals with a tolerance.
TEST(VectorAngle, DirectionsInDegrees) {
    EXPECT_EQ(VectorToAngle(0, 0), 270.0f);
    EXPECT_EQ(VectorToAngle(0, 2), 90.0f);
    EXPECT_EQ(VectorToAngle(-1, 0), 180.0f);
    EXPECT_EQ(VectorToAngle(1, 0), 0.0f);
    // The arctangent of 1 is 0.785398, and 0.785398 * 180 / 3.1415 = 45.0013. The other diagonals
    // carry the same excess: 360 - 45.0013 and 180 + 45.0013.
    EXPECT_NEAR(VectorToAngle(1, 1), 45.0013f, 0.0001f) << "pi taken as 3.1415";
    EXPECT_NEAR(VectorToAngle(1, -1), 314.9987f, 0.0001f);
    EXPECT_NEAR(VectorToAngle(-1, -1), 225.0013f, 0.0001f);
    float x = 0, y = 0;
    // The way back needs a closer pi: with 3.1415 the cosine of 90 degrees would be about
    // 0.000046, well outside the tolerance.
    AngleToVector(90.0f, x, y);
    EXPECT_NEAR(x, 0.0f, 1e-6f);
    EXPECT_EQ(y, 1.0f);
}

} // namespace
} // namespace vellumar
