/*
 * Checks the numbers that new-game set-up derives from map size, land share and skill level, and
 * the texts the wizard shows for them. One parameterised body runs over a table of map sizes,
 * while the plain tests pin single table entries and the points where a rule changes. No test here
 * builds a game: plain values go in and the results are compared with literals.
 */
#include "app/new_game_numbers.h"

#include <gtest/gtest.h>

#include "app/new_game_setup.h"
#include "app/random_map.h"

namespace vellumar {
namespace {

struct SizeCase {
    int16_t width, height;
    int16_t cities, mirroredCities, seedShapes, freeTurns;
};

// mirroredCities is the target for a mirrored map. In the table below it is even in every row: 90
// by 72 has 53 cities plain but 54 mirrored.
class MapSizeNumbers : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MapSizeNumbers, FollowTheMapArea) {
    const SizeCase c = GetParam();
    EXPECT_EQ(FreeCityTarget(c.width, c.height, 0), c.cities);
    EXPECT_EQ(FreeCityTarget(c.width, c.height, -1), c.mirroredCities);
    EXPECT_EQ(SeedShapeCount(c.width, c.height, 50), c.seedShapes);
    EXPECT_EQ(EasiestComputerFreeTurns(c.width, c.height), c.freeTurns);
}

INSTANTIATE_TEST_SUITE_P(
    WizardSizes, MapSizeNumbers,
    ::testing::Values(SizeCase{24, 24, 18, 18, 3, -8}, SizeCase{35, 35, 22, 22, 5, -8},
                      SizeCase{48, 48, 28, 28, 5, -10}, SizeCase{90, 72, 53, 54, 8, -14},
                      SizeCase{30, 30, 20, 20, 3, -8}),
    [](const auto& info) {
        // Gives names such as "90x72"; gtest accepts just letters, digits and underscores here.
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

// Shares of 20 and 70 are both extreme; at 21 the count drops back to 3, the same as for a share
// of 50 on this map.
TEST(MapSizeNumbers, ExtremeLandSharesDrawTwentySeeds) {
    EXPECT_EQ(SeedShapeCount(24, 24, 20), 20);
    EXPECT_EQ(SeedShapeCount(24, 24, 70), 20);
    EXPECT_EQ(SeedShapeCount(24, 24, 21), 3);
}

TEST(WizardTables, RandomMapMenuMatchesItsSizes) {
    const auto sizes = RandomMapSizes();
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_EQ(sizes[0].item, "Campaign 90 by 74");
    EXPECT_EQ(sizes[0].height, 72); // the campaign map is 72 rows, whatever its name says
    // The blank at the end belongs to the item's text.
    EXPECT_EQ(sizes[1].item, "Battle 48 by 48 ");
    ASSERT_NE(FindMapSize("SK"), nullptr);
    EXPECT_EQ(FindMapSize("SK")->cursorPageStep, 5);
    EXPECT_EQ(FindMapSize("PR")->prefix, "Practise ");
    EXPECT_EQ(FindMapSize("CU"), nullptr);
    EXPECT_EQ(SkillLevelItems(false)[2], "Bring 'em on");
    EXPECT_EQ(SkillLevelItems(true)[4], "Very fast moving game");
}

TEST(WizardTables, TurnBonusSecondsByLevel) {
    // The values follow 1000 / (level + 1) without the fraction: level 2 gives 1000 / 3 = 333.
    const int16_t expected[] = {1000, 500, 333, 250, 200};
    for (int16_t level = 0; level < 5; ++level)
        EXPECT_EQ(TurnBonusSecondsFor(level), expected[level]);
}

TEST(WizardTables, LandShareAndWorldWordsByKind) {
    // For "RA" the draw decides, from 15 at 0.0 up to 60 just below 1.0. The unknown kind "ZZ"
    // gives back the last argument, 50.
    EXPECT_EQ(LandShareForKind("RA", "land", "water", 0.0f, 50), 15);
    EXPECT_EQ(LandShareForKind("RA", "land", "water", 0.9999f, 50), 60);
    EXPECT_EQ(LandShareForKind("CO", "land", "water", 0.5f, 50), 30);
    EXPECT_EQ(LandShareForKind("LA", "land", "water", 0.5f, 50), 90);
    EXPECT_EQ(LandShareForKind("WA", "land", "water", 0.5f, 50), 15);
    EXPECT_EQ(LandShareForKind("ZZ", "land", "water", 0.5f, 50), 50);
    EXPECT_EQ(WorldWords(15, "land", "water"), "water ");
    EXPECT_EQ(WorldWords(30, "land", "water"), "land and water ");
    EXPECT_EQ(WorldWords(90, "land", "water"), "land ");
}

TEST(WizardTables, SavedGameNameJoinsDateNameAndTime) {
    // Month, day and time parts are padded to two digits, so 9 becomes 09.
    EXPECT_EQ(SavedGameNameFor(2014, 9, 23, "land and water Battle Skill 3", 14, 5, 9),
              "2014-09-23 land and water Battle Skill 3 14-05-09");
}

} // namespace
} // namespace vellumar
