/*
 * Checks how planned paths are kept in a pool of slots and handed out cell by cell. StoreUnitPath
 * takes the cells from PathResult, destination first, and TakeNextPathStep walks them from the
 * last entry back to the first. Unit and slot point at each other through PathSlot and
 * PathSlotOwner, where 0 means none, and the two must agree. A path is only used while its first
 * entry equals the unit's Destination, so both are set before a path is stored. The debug log
 * shows when slots are created, reused and freed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movement/path_pool.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/path_search.h"

namespace vellumar {
namespace {

using test::TestWorld;

// A world of three tanks on a strip of land, with the debug log captured.
class PathPoolTest : public ::testing::Test {
  protected:
    PathPoolTest() {
        // The line arrives as a string_view, so the log keeps its own copy as a string for
        // comparison at the end of a test.
        game.Announcements.WriteDebugLog = [this](std::string_view line) {
            log.emplace_back(line);
        };
    }

    // Leaves the cells in PathResult as the search would: the destination first.
    void SetPathResult(const std::vector<CellCoord>& cells) {
        game.MapRules.PathResult.Cells = cells;
        // Count is held apart from the vector and has to be set along with it.
        game.MapRules.PathResult.Count = static_cast<int16_t>(cells.size());
    }
    // Stores a path for the unit with its Destination set to the path's first entry.
    void StorePath(int16_t unit, const std::vector<CellCoord>& cells) {
        SetPathResult(cells);
        // front() of an empty vector is undefined, so an empty path leaves the destination as it
        // was.
        if (!cells.empty()) game.Units.Destination[unit] = cells.front();
        StoreUnitPath(game, unit);
    }

    // Members are initialised in the order they are declared, so world has to stand before the
    // reference into it.
    TestWorld world{{"aaa#######"}};
    Game& game = world.game;
    std::vector<std::string> log;
};

TEST_F(PathPoolTest, WalksAStoredPathFromTheLastEntryToTheDestination) {
    StorePath(1, {{7, 1}, {6, 1}, {5, 1}, {4, 1}});
    ASSERT_EQ(game.Units.PathSlot[1], 1);
    EXPECT_EQ(game.Movement.PathSlotOwner[1], 1);
    EXPECT_EQ(game.Movement.PathPool[1].StepsLeft, 4);

    struct Step {
        int16_t result, x, stepsLeft;
    };
    // PathStepsLeft is the count before the step is taken: the first of four steps reports 4 and
    // the last reports 1, not 0.
    const Step expected[] = {{kPathStepMoreToCome, 4, 4},
                             {kPathStepMoreToCome, 5, 3},
                             {kPathStepMoreToCome, 6, 2},
                             {kPathStepLast, 7, 1}};
    for (const Step& step : expected) {
        int16_t x = 0, y = 0;
        EXPECT_EQ(TakeNextPathStep(game, 1, x, y), step.result);
        EXPECT_EQ(x, step.x);
        EXPECT_EQ(y, 1);
        EXPECT_EQ(game.Movement.PathStepsLeft, step.stepsLeft);
    }
    // Taking the last step already released the slot on both sides. The extra call below therefore
    // finds no path, and the log holds only one freeing line.
    EXPECT_EQ(game.Units.PathSlot[1], 0);
    EXPECT_EQ(game.Movement.PathSlotOwner[1], 0);
    int16_t x = 0, y = 0;
    EXPECT_EQ(TakeNextPathStep(game, 1, x, y), kPathStepNone);
    EXPECT_EQ(
        log, (std::vector<std::string>{"creating path 1 for unit 1", "freeing path 1 for unit 1"}));
}

TEST_F(PathPoolTest, APathFoundBySearchHandsOutTheUnitsOwnCellFirst) {
    const int32_t start = PackCell(1, 1), target = PackCell(6, 1);
    // TracePath turns the search's result into PathResult, from which StoreUnitPath reads, so the
    // search must have succeeded first.
    ASSERT_NE(FindPath(game, 1, -1, start, target, kPathSearchLimit, kPathNeighbours), 0);
    TracePath(game, target);
    game.Units.Destination[1] = {6, 1};
    StoreUnitPath(game, 1);
    int16_t x = 0, y = 0;
    EXPECT_EQ(TakeNextPathStep(game, 1, x, y), kPathStepMoreToCome);
    // A searched path includes the start. Callers must expect a first step that does not move the
    // unit.
    EXPECT_EQ(CellCoord(x, y), CellCoord(1, 1));
    int16_t result = kPathStepMoreToCome;
    while (result == kPathStepMoreToCome)
        result = TakeNextPathStep(game, 1, x, y);
    EXPECT_EQ(result, kPathStepLast);
    EXPECT_EQ(CellCoord(x, y), CellCoord(6, 1));
}

// With a single entry the first call is also the last: it hands out the destination and frees the
// slot at once.
TEST_F(PathPoolTest, AOneEntryPathIsTheLastStepAndLeavesNoSlot) {
    StorePath(2, {{3, 1}});
    int16_t x = 0, y = 0;
    EXPECT_EQ(TakeNextPathStep(game, 2, x, y), kPathStepLast);
    EXPECT_EQ(CellCoord(x, y), CellCoord(3, 1));
    EXPECT_EQ(game.Movement.PathStepsLeft, 1);
    EXPECT_EQ(game.Units.PathSlot[2], 0);
}

TEST_F(PathPoolTest, AnEmptyPathResultChangesNothing) {
    StorePath(1, {});
    EXPECT_EQ(game.Movement.PathPoolSize, 0);
    EXPECT_EQ(game.Units.PathSlot[1], 0);
    EXPECT_TRUE(log.empty());
}

// Units 1 to 3 fill slots 1 to 3, then slots 2 and 1 are freed in that order. The next store must
// still pick slot 1, which shows that the lowest number wins and not the slot freed last.
TEST_F(PathPoolTest, SlotsAreReusedLowestFirstAndThePoolGrowsOnlyWhenAllAreHeld) {
    StorePath(1, {{5, 1}, {4, 1}});
    StorePath(2, {{6, 1}, {5, 1}});
    StorePath(3, {{7, 1}, {6, 1}});
    EXPECT_EQ(game.Movement.PathPoolSize, 3);
    FreeUnitPath(game, 2);
    FreeUnitPath(game, 1);

    // Unit 3 holds slot 3 while slot 1 is free: slot 1 is taken, slot 3 released.
    log.clear();
    StorePath(3, {{8, 1}, {7, 1}});
    EXPECT_EQ(game.Units.PathSlot[3], 1);
    EXPECT_EQ(game.Movement.PathPool[3].StepsLeft, 0);
    EXPECT_EQ(game.Movement.PathSlotOwner[3], 0);
    EXPECT_EQ(game.Movement.PathPoolSize, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"Reusing path 1", "freeing path 3 for unit 3"}));

    // A unit whose own slot is the lowest free one gets it back.
    FreeUnitPath(game, 3);
    StorePath(3, {{9, 1}});
    EXPECT_EQ(game.Units.PathSlot[3], 1);
    // Slot 1 held the entries 8 and 7 before. Reuse has to replace them, not append to them.
    EXPECT_EQ(game.Movement.PathPool[1].StepX, (std::vector<int16_t>{9}));
}

// Storing a path for unit 2 scans the slots, finds that unit 1 no longer points back at slot 1,
// and clears the owner.
TEST_F(PathPoolTest, AStaleOwnerLinkIsCutWhenTheSlotsAreScanned) {
    StorePath(1, {{5, 1}, {4, 1}});
    game.Units.PathSlot[1] = 0; // the unit forgot its slot without freeing it
    StorePath(2, {{6, 1}});
    EXPECT_EQ(game.Movement.PathSlotOwner[1], 0);
    // The orphaned slot keeps its count, so it is not reused: unit 2 gets a new slot.
    EXPECT_EQ(game.Movement.PathPool[1].StepsLeft, 2);
    EXPECT_EQ(game.Units.PathSlot[2], 2);
}

// The stored path ends at (5, 1) but the unit now wants (9, 1). The mismatch yields kPathStepNone
// while slot and count stay untouched.
TEST_F(PathPoolTest, APathLaidForAnotherGoalIsNeitherUsedNorReleased) {
    StorePath(1, {{5, 1}, {4, 1}});
    game.Units.Destination[1] = {9, 1};
    int16_t x = 0, y = 0;
    EXPECT_EQ(TakeNextPathStep(game, 1, x, y), kPathStepNone);
    EXPECT_EQ(game.Units.PathSlot[1], 1);
    EXPECT_EQ(game.Movement.PathPool[1].StepsLeft, 2);
}

TEST_F(PathPoolTest, AUnitThatCannotMoveLosesGoalAndOrdersEvenWithoutAPath) {
    // The fixture has only tanks, so a city in a world of its own serves as the unit that cannot
    // move.
    TestWorld cityWorld({"1#"});
    Game& g = cityWorld.game;
    g.Units.Destination[1] = {2, 1};
    g.Units.Status[1] = PathSet | NewUnit;
    int16_t x = 0, y = 0;
    EXPECT_EQ(TakeNextPathStep(g, 1, x, y), kPathStepNone);
    EXPECT_EQ(g.Units.Destination[1], CellCoord(0, 0));
    // Only the order bits are removed. NewUnit is not an order and has to survive.
    EXPECT_EQ(g.Units.Status[1], NewUnit);
}

TEST_F(PathPoolTest, FreeingAUnitWithoutAPathWritesNothing) {
    // Unit 1 exists but has no path; 0 and 99 match none of the three tanks. All three calls must
    // return without a log line.
    FreeUnitPath(game, 1);
    FreeUnitPath(game, 0);
    FreeUnitPath(game, 99);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(game.Movement.PathPoolSize, 0);
}

TEST_F(PathPoolTest, ASlotBeyondThePoolIsLeftAsItIs) {
    game.Units.PathSlot[1] = 5;
    FreeUnitPath(game, 1);
    EXPECT_EQ(game.Units.PathSlot[1], 5);
    // The pool is empty, so slot 5 does not exist. The freeing line is written all the same, but
    // the link stays, and taking a step finds nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"freeing path 5 for unit 1"}));
    int16_t x = 0, y = 0;
    EXPECT_EQ(TakeNextPathStep(game, 1, x, y), kPathStepNone);
}

} // namespace
} // namespace vellumar
