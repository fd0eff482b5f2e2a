/*
 * Pins down how a picture turns into map cells, city slots and units, using one small world. Two
 * further tests check that an unknown character throws and that the seed alone decides the random
 * draws.
 */
#include <gtest/gtest.h>

#include "support/ascii_map.h"

namespace vellumar::test {
namespace {

TEST(AsciiMap, PictureBecomesMapCitiesAndUnits) {
    TestWorld world({
        "..###",
        ".1#i.",
        "...T0",
    });
    const Game& game = world.game;
    EXPECT_EQ(game.Map.Width(), 5);
    EXPECT_EQ(game.Map.Height(), 3);
    // Cells count from 1 at the lower left, so the picture's first line is y = 3 and (1, 3) is its
    // leading '.'.
    EXPECT_EQ(game.Map.At(1, 3).Land, 0);
    EXPECT_EQ(game.Map.At(3, 3).Land, -1);
    EXPECT_EQ(game.Map.At(4, 1).Land, 0) << "a transport stands on water";
    EXPECT_EQ(game.Map.At(4, 2).Land, -1) << "infantry stands on land";

    // Cities take the low slots, in picture order.
    EXPECT_EQ(game.Units.CityCount, 2);
    // The '0' comes last in the picture, after both units, yet takes slot 2, because cities are
    // numbered before units.
    EXPECT_EQ(world.UnitAt(2, 2), 1);
    EXPECT_EQ(game.Units.Owner[1], 1);
    EXPECT_EQ(world.UnitAt(5, 1), 2);
    EXPECT_EQ(game.Units.Owner[2], 0);

    const int16_t infantry = world.UnitAt(4, 2), transport = world.UnitAt(4, 1);
    EXPECT_EQ(game.Units.UnitType[infantry], kInfantry);
    EXPECT_EQ(game.Units.Owner[infantry], 1);
    EXPECT_EQ(game.Units.UnitType[transport], kTransport);
    EXPECT_EQ(game.Units.Owner[transport], 2);
    EXPECT_EQ(game.Units.Hits[transport], game.Rules.Type(kTransport).Hits);
    EXPECT_EQ(game.Map.At(4, 1).TopUnit, transport);
    EXPECT_EQ(game.Units.LastAttackTime[transport], kNoAttackTime);
}

TEST(AsciiMap, UnknownCharacterIsAnError) {
    EXPECT_THROW(TestWorld({"#?#"}), std::invalid_argument);
}

TEST(AsciiMap, SeedMakesChanceRepeatable) {
    TestWorld a({"#"}, 7), b({"#"}, 7), c({"#"}, 8);
    bool differs = false;
    // The worlds draw in step; one differing draw in ten is enough for seed 8.
    for (int i = 0; i < 10; ++i) {
        const float x = a.game.Rnd();
        EXPECT_EQ(x, b.game.Rnd());
        EXPECT_GE(x, 0.0f);
        EXPECT_LT(x, 1.0f);
        differs |= x != c.game.Rnd();
    }
    EXPECT_TRUE(differs);
}

} // namespace
} // namespace vellumar::test
