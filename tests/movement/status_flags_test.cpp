/*
 * Checks the status bits of a unit from three sides: the step given by the four lowest bits, which
 * bits count as an order in the tick and queue masks, and the bits that must stay out of the
 * masks.
 */
#include <gtest/gtest.h>

#include "movement/status_flags.h"

namespace vellumar {
namespace {

TEST(StatusFlags, HeadingBitsGiveTheirSteps) {
    const struct {
        int32_t bits;
        int16_t dx, dy;
    } cases[] = {
        {0x1, 1, 0},   {0x3, 1, 1},  {0x2, 0, 1},  {0x6, -1, 1}, {0x4, -1, 0},
        {0xC, -1, -1}, {0x8, 0, -1}, {0x9, 1, -1}, {0x5, 0, 0}, // east and west cancel
        {0xF, 0, 0},                                            // all four cancel
        {0x7, 0, 1},
    };
    for (const auto& c : cases) {
        // OnSentry is added to every row, so a status bit outside the heading must leave the step
        // unchanged.
        const HeadingStep step = HeadingOf(c.bits | OnSentry);
        EXPECT_EQ(step.dx, c.dx) << std::hex << c.bits;
        EXPECT_EQ(step.dy, c.dy) << std::hex << c.bits;
    }
}

TEST(StatusFlags, OnlyFlightPathOrDirectPathIsNoOrder) {
    EXPECT_FALSE(HasStatus(FlightPathSet, kTickOrderMask));
    EXPECT_FALSE(HasStatus(DirectPath, kTickOrderMask));
    EXPECT_FALSE(HasStatus(TimedSentry | RoamingAircraft, kTickOrderMask));
    EXPECT_TRUE(HasStatus(AwakeHold | PathSet, kTickOrderMask));
    EXPECT_TRUE(HasStatus(Following, kTickOrderMask));
    EXPECT_FALSE(HasStatus(Following | RandomMoveOrder, kQueueOrderMask));
    EXPECT_TRUE(HasStatus(Patrolling, kQueueOrderMask));
}

TEST(StatusFlags, UnusedBitsAreInNoMask) {
    // These are bit 20, bit 23 and bits 27 to 31; the last value includes the sign bit, hence the
    // unsigned literal and the cast.
    const int32_t unused = 0x100000 | 0x800000 | static_cast<int32_t>(0xF8000000u);
    for (int32_t mask : {StandingOrderMask, kTickOrderMask, kQueueOrderMask, kAircraftOrderMemory,
                         kRoamOrRandomMask})
        EXPECT_EQ(mask & unused, 0);
}

} // namespace
} // namespace vellumar
