/*
 * Pins the cell arithmetic with small tables: moving along a compass direction, packing two
 * coordinates into one 32-bit number and back, and the distance between cells. North raises y and
 * East raises x, and StepInDirection writes the new position back into the x and y it is given.
 */
#include <gtest/gtest.h>

#include "world/cell.h"

namespace vellumar {
namespace {

struct StepCase {
    int16_t direction, x, y, n, wantX, wantY;
};

TEST(StepInDirection, MovesAlongEachCompassDirection) {
    const StepCase cases[] = {
        {North, 5, 5, 1, 5, 6}, {NorthEast, 5, 5, 1, 6, 6},
        {East, 5, 5, 1, 6, 5},  {SouthEast, 5, 5, 1, 6, 4},
        {South, 5, 5, 1, 5, 4}, {SouthWest, 5, 5, 2, 3, 3},
        {West, 5, 5, 3, 2, 5},  {NorthWest, 5, 5, 1, 4, 6},
        {0, 5, 5, 1, 5, 5}, // not a direction: unchanged
        {9, 5, 5, 1, 5, 5},     {-1, 5, 5, 1, 5, 5},
        {South, 1, 1, 1, 1, 0}, // off the map: callers test it
    };
    for (const auto& c : cases) {
        int16_t x = c.x, y = c.y;
        StepInDirection(c.direction, x, y, c.n);
        EXPECT_EQ(x, c.wantX) << "direction " << c.direction;
        EXPECT_EQ(y, c.wantY) << "direction " << c.direction;
    }
}

// The packed value is y * 65536 plus x taken as 16 unsigned bits: (3, 7) gives 458752 + 3, and x =
// -1 gives 65535 without disturbing y.
TEST(PackCell, PacksXLowAndYHigh) {
    const struct {
        int16_t x, y;
        int32_t packed;
    } cases[] = {
        {3, 7, 458755}, {-1, 0, 65535}, {0, 0, 0}, {99, 99, 99 * 65536 + 99}, {0, -1, -65536}};
    for (const auto& c : cases) {
        EXPECT_EQ(PackCell(c.x, c.y), c.packed) << c.x << "," << c.y;
        EXPECT_EQ(UnpackCell(c.packed), (CellCoord{c.x, c.y})) << c.packed;
    }
}

// A diagonal step counts as one, so (1, 1) to (4, 2) is max(3, 1) = 3.
TEST(CellDistance, TakesTheLargerDifference) {
    EXPECT_EQ(CellDistance(1, 1, 4, 2), 3);
    EXPECT_EQ(CellDistance(5, 5, 5, 5), 0);
    EXPECT_EQ(CellDistance(4, 2, 1, 1), 3);
    EXPECT_EQ(CellDistance(1, 1, 99, 99), 98);
    EXPECT_EQ(CellDistance(CellCoord{2, 9}, CellCoord{3, 1}), 8);
}

} // namespace
} // namespace vellumar
