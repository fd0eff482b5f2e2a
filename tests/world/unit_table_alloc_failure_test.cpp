// Makes the allocator fail part-way through a grow, to show that a grow is all or nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <set>

#include "world/unit_table.h"

namespace {
int g_allocationsBeforeFailure = -1; // -1: never fail
}

// Replaces the allocator for the whole test program, not just for the table. A counter of 2 lets
// two allocations through, and from the third on each one throws until the counter is set back to
// -1.
void* operator new(size_t size) {
    if (g_allocationsBeforeFailure == 0) throw std::bad_alloc();
    if (g_allocationsBeforeFailure > 0) --g_allocationsBeforeFailure;
    // malloc(0) may return null, which would look like a failure, so at least one byte is
    // requested.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory now comes from malloc, so both forms of delete have to hand it back to free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace vellumar {
namespace {

// Each round moves the failure one allocation further on, and either outcome is accepted as long
// as it is complete: 500 units or the old 3. The failure must come back as false, not as an
// exception.
TEST(UnitTableAllocationFailure, FailedGrowLeavesEveryArrayAsItWas) {
    for (int failAfter = 0; failAfter < 40; ++failAfter) {
        UnitTable table;
        ASSERT_TRUE(table.ResizeUnitArraysPreserve(3));
        table.UnitType[2] = 7;
        table.UnitName[2] = "Dauntless";

        g_allocationsBeforeFailure = failAfter;
        const bool grown = table.ResizeUnitArraysPreserve(500);
        // Switched off before the checks, because the set below and the test framework allocate
        // too.
        g_allocationsBeforeFailure = -1;

        std::set<size_t> lengths;
        table.ForEachArray([&](const auto& array) { lengths.insert(array.size()); });
        ASSERT_EQ(lengths.size(), 1u) << "fail after " << failAfter;
        EXPECT_EQ(*lengths.begin(), static_cast<size_t>(table.UnitCount) + 1);
        EXPECT_EQ(table.UnitCount, grown ? 500 : 3);
        EXPECT_EQ(table.UnitType[2], 7);
        EXPECT_EQ(table.UnitName[2], "Dauntless");
        EXPECT_TRUE(table.CellIndexConsistent());
    }
}

TEST(UnitTableAllocationFailure, FailedRecreateLeavesTheTableAsItWas) {
    for (int failAfter = 0; failAfter < 40; ++failAfter) {
        UnitTable table;
        ASSERT_TRUE(table.ResizeUnitArraysPreserve(3));
        table.UnitType[1] = 2;

        g_allocationsBeforeFailure = failAfter;
        const bool recreated = table.ResizeUnitArrays(800);
        g_allocationsBeforeFailure = -1;

        EXPECT_EQ(table.UnitCount, recreated ? 800 : 3);
        EXPECT_EQ(table.UnitType[1], recreated ? 0 : 2);
        std::set<size_t> lengths;
        table.ForEachArray([&](const auto& array) { lengths.insert(array.size()); });
        EXPECT_EQ(lengths.size(), 1u);
    }
}

} // namespace
} // namespace vellumar
