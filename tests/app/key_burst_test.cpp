#include "app/key_burst.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/qt_app.h"

namespace vellumar {
namespace {

// The burst is judged by the stamps the keys carry, however soon or late the program reads
// them: keys read one right after the other but pressed seconds apart are no burst.
TEST(KeyBurst, KeysAreOneBurstByTheirOwnTimeStamps) {
    test::TestApplication();
    KeyBurst burst;
    unsigned long stamp = 1000;
    burst.Note(stamp, false);
    burst.Begin();
    burst.Note(stamp += KeyBurst::kBurstGapMs - 100, false);
    burst.Note(stamp += KeyBurst::kBurstGapMs - 100, true);
    EXPECT_TRUE(burst.Running());
    EXPECT_TRUE(burst.LatestWasClose());
    burst.Note(stamp += 3000, false);
    EXPECT_FALSE(burst.Running());
    burst.Note(stamp += 10, false);
    EXPECT_FALSE(burst.Running()) << "a burst ended stays ended until the next begins";
}

TEST(KeyBurst, TheWindowSystemsClockTurnsOverWithinABurst) {
    test::TestApplication();
    KeyBurst burst;
    burst.Note(UINT32_MAX - 100, false);
    burst.Begin();
    burst.Note(200, false);
    EXPECT_TRUE(burst.Running());
    burst.Note(200 + KeyBurst::kBurstGapMs, false);
    EXPECT_FALSE(burst.Running());
}

// A close stamped by no window system is taken as within the burst of the key before it.
TEST(KeyBurst, AnUnstampedCloseIsOfTheBurstBeforeIt) {
    test::TestApplication();
    KeyBurst burst;
    burst.Note(5000, false);
    burst.Begin();
    burst.Note(std::nullopt, true);
    EXPECT_TRUE(burst.Running());
    EXPECT_TRUE(burst.LatestWasClose());
    burst.Note(5100, false);
    EXPECT_TRUE(burst.Running());
    EXPECT_FALSE(burst.LatestWasClose());
}

} // namespace
} // namespace vellumar
