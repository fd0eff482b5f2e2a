// The computer player's choice of what a city builds.
#include <gtest/gtest.h>

#include "ai/city_production_counts.h"
#include "ai/production_choice.h"
#include "ai/regional_picture.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/regions.h"

namespace vellumar {
namespace {

using test::TestWorld;

// Every row sits on a boundary, the last turn of one stage or the first of the next. On 2200 cells
// stage 3 starts at turn 251, while one more cell keeps stage 2 until turn 350, so 2200 itself
// belongs to the smaller map class.
TEST(ProductionChoice, GameStageAndLandPortionTables) {
    struct StageCase {
        int32_t cells;
        int16_t turn, stage;
    };
    const StageCase stages[] = {{600, 49, 1},   {600, 50, 2},   {600, 125, 2},  {600, 126, 3},
                                {2200, 99, 1},  {2200, 250, 2}, {2200, 251, 3}, {2201, 124, 1},
                                {2201, 350, 2}, {2201, 351, 3}};
    for (const StageCase& c : stages)
        EXPECT_EQ(GameStageFor(c.cells, c.turn), c.stage) << c.cells << " at " << c.turn;
    const std::pair<int16_t, int16_t> portions[] = {{76, 1}, {75, 2}, {31, 2}, {30, 3}, {0, 3}};
    for (const auto& [percent, portion] : portions)
        EXPECT_EQ(LandPortionFor(percent, false), portion) << percent;
    // With the flag set the percentage no longer counts: 10 percent alone would give portion 3.
    EXPECT_EQ(LandPortionFor(10, true), 1);
}

class ChoiceFixture : public ::testing::Test {
  protected:
    // A computer player's city on a small island with `infantry` infantry beside it.
    void Build(int infantry) {
        Game& game = world.game;
        game.Players[1].IsComputer = -1;
        for (int i = 0; i < infantry; ++i)
            world.AddUnit(test::kInfantry, 1, 3, 2);
        // Replaces the whole table, so the equal shares set below do not mix with earlier entries.
        game.Rules.Builds = BuildTable(1, game.Rules.UnitTypeCount);
        for (int stage = 1; stage <= 3; ++stage)
            for (int portion = 1; portion <= 3; ++portion) {
                // The same shares at each stage and portion keep the tests from depending on which
                // of them the map and turn lead to.
                game.Rules.Builds.Set(1, stage, 1, portion, test::kInfantry, 0.5f);
                game.Rules.Builds.Set(1, stage, 1, portion, test::kArmour, 0.5f);
            }
        NumberMapAreas(game, 0);
        BuildPlayerAreaTable(game, 1);
        // Counts the city's production as it stands now; a test that changes it after Build must
        // count again before it relies on the counts.
        CountCityProduction(game);
    }
    TestWorld world{{
        "..........",
        ".1##......",
        ".###......",
        "..........",
    }};
};

TEST_F(ChoiceFixture, UnderProducedShareWinsAndCountsFollow) {
    Build(4);
    Game& game = world.game;
    game.Units.Production[1] = test::kInfantry;
    // Build counted before the line above set infantry, so without this call the city's infantry
    // would be missing from the counts.
    CountCityProduction(game);
    ChooseCityProduction(game, 1);
    // Infantry is at its whole share (1 of 1); armour at none: 0.5 / 0.01 x 3000.
    EXPECT_EQ(game.Units.Production[1], test::kArmour);
    // There is no recount after the choice, so the chooser itself must move the city from one
    // type's count to the other.
    EXPECT_EQ(game.Computer.Areas[1].ProducingByType[test::kArmour], 1);
    EXPECT_EQ(game.Computer.Areas[1].ProducingByType[test::kInfantry], 0);
    EXPECT_NE(game.Units.Status[1] & FirstBuildPending, 0);
}

TEST_F(ChoiceFixture, FewerThanFourInfantryForcesInfantry) {
    Build(3);
    Game& game = world.game;
    game.Rules.Builds.Set(1, 1, 1, 2, test::kInfantry, 0.0f); // infantry: no share at all
    game.Rules.Builds.Set(1, 1, 1, 3, test::kInfantry, 0.0f);
    // Starting on armour makes the forced change to infantry visible.
    game.Units.Production[1] = test::kArmour;
    ChooseCityProduction(game, 1);
    EXPECT_EQ(game.Units.Production[1], test::kInfantry);
}

TEST_F(ChoiceFixture, WithoutTheInfantryLikeGateNothingIsForced) {
    // Even fewer infantry than in the test before, so only the closed gate explains why infantry
    // is not forced.
    Build(0);
    Game& game = world.game;
    game.Rules.UnitTypes[6].ComputerAI = 6; // type 6 transport-like: the gated rules stop
    for (int portion = 1; portion <= 3; ++portion)
        game.Rules.Builds.Set(1, 1, 1, portion, test::kInfantry, 0.0f);
    ChooseCityProduction(game, 1);
    EXPECT_EQ(game.Units.Production[1], test::kArmour);
}

TEST_F(ChoiceFixture, RadarByDifficulty) {
    Build(4);
    Game& game = world.game;
    game.Rules.UnitTypes[test::kCity].RadarBuildTime = 7;
    game.GameWide.AiDifficultyLevel = 4;
    game.Units.ProductionProgress[1] = 3;
    ChooseCityProduction(game, 1);
    EXPECT_NE(game.Units.Status[1] & ProduceWithRadar, 0);
    // The progress is replaced, not reduced: 3 becomes -7, the radar's build time still to be
    // worked off, and not 3 - 7 = -4.
    EXPECT_EQ(game.Units.ProductionProgress[1], -7);
    // The flag is still set from the first choice, so the second one has to clear it, and it must
    // leave the progress of 3 alone.
    game.GameWide.AiDifficultyLevel = 0;
    game.Units.ProductionProgress[1] = 3;
    ChooseCityProduction(game, 1);
    EXPECT_EQ(game.Units.Status[1] & ProduceWithRadar, 0);
    EXPECT_EQ(game.Units.ProductionProgress[1], 3);
}

TEST_F(ChoiceFixture, DefaultBuildOutsideTheTypesChangesNothing) {
    Build(4);
    Game& game = world.game;
    game.Rules.General.DefaultBuild = 99;
    game.Rules.UnitTypes[6].ComputerAI = 6;
    // With no valid type left there is nothing to choose, and the default of 99 is no type to fall
    // back on.
    for (int16_t t = 1; t <= game.Rules.UnitTypeCount; ++t)
        game.Rules.UnitTypes[t].ValidUnit = 0;
    game.Units.RegionSize[1] = 100;
    // A value no choice would produce, so that a write of any kind shows.
    game.Units.Production[1] = -2;
    ChooseCityProduction(game, 1);
    EXPECT_EQ(game.Units.Production[1], -2);
}

TEST_F(ChoiceFixture, IsTheDefaultHandOver) {
    Build(4);
    Game& game = world.game;
    game.Units.Production[1] = 0;
    // The test never sets this hand-over, so a newly made game must already lead to a working
    // chooser.
    game.Production.HandOvers.ChooseCityProduction(game, 1);
    EXPECT_GT(game.Units.Production[1], 0);
}

} // namespace
} // namespace vellumar
