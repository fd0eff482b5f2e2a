// Production each period: idle producers asked, progress from period 1 on, units made on
// the producer's cell, engineering works that change the map, producers that may not exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/production.h"
#include "combat/production_codes.h"
#include "movement/status_flags.h"
#include "production_fixture.h"
#include "world/mine_fields.h"
#include "world/regions.h"

namespace vellumar::test {
namespace {

// Sets up a small three-city map and drives UpdatePlayerProduction period by period, then inspects
// the unit arrays, the map, the sync flags and the spoken text. Player 1 is the local human and
// player 2 a computer, so the same rule can be watched from both sides. Tests give a producer its
// item with Produce, advance with RunPeriods and count the results by cell. Human choices are
// scripted as pick list answers, which must be queued before the period that asks; computer
// choices only land in computerChoices.
class ProductionTest : public ::testing::Test {
  protected:
    ProductionTest() {
        AddProductionRules(game);
        BuildMapSectors(game);
        game.Players[2].IsComputer = -1;
        game.GameWide.HasComputerPlayers = -1;
        // The stored name begins with a quotation mark, yet the announcement expected later reads
        // "by Ashford.", so the mark must be dropped when the name is spoken.
        game.Units.UnitName[1] = "\"Ashford";
        // The local player's city is busy with a long item unless a test says otherwise.
        game.Rules.UnitTypes[kBattleship].FirstBuild = 100;
        // Needs the FirstBuild of 100 set just above: no test runs a player for more than seven
        // periods, so the battleship is never finished and adds no unit or speech.
        Produce(1, kBattleship);
        // Records who was asked and leaves Production untouched, so a computer's producer stays
        // idle after its turn to choose.
        game.Production.HandOvers.ChooseCityProduction = [this](Game&, int16_t unit) {
            computerChoices.push_back(unit);
        };
    }

    // Runs the next n periods of the player's production.
    void RunPeriods(int n, int16_t player) {
        // The turn number rises before the update, so the first period run is 1. Period 0 can be
        // tested only by calling UpdatePlayerProduction directly. The counter is shared, so
        // running another player afterwards continues from the same number.
        for (int i = 0; i < n; ++i) {
            ++game.TurnNumber;
            UpdatePlayerProduction(game, player);
        }
    }

    int UnitsOfTypeAt(int16_t type, int16_t x, int16_t y) const {
        int count = 0;
        for (int16_t u = 1; u <= game.Units.UnitCount; ++u)
            if (game.Units.UnitType[u] == type && game.Units.Position[u] == CellCoord{x, y})
                ++count;
        return count;
    }

    // Writes the order straight into the unit, without any dialog. Progress goes back to 0 and
    // FirstBuildPending is set, so the next item is measured against FirstBuild rather than the
    // ordinary build time.
    void Produce(int16_t unit, int32_t code) {
        game.Units.Production[unit] = code;
        game.Units.ProductionProgress[unit] = 0;
        game.Units.Status[unit] |= FirstBuildPending;
    }

    // Cells are counted from 1: city 1 stands at 2, 2, city 2 at 6, 2 and city 3 at 8, 2, with sea
    // at 5, 2 between the two pieces of land.
    TestWorld world{{
        "........",
        ".1##.2#3",
        "........",
    }};
    // Refers into world, so it must stay declared after it: members are initialised in declaration
    // order.
    Game& game = world.game;
    std::vector<int16_t> computerChoices;
};

TEST_F(ProductionTest, PeriodZeroAsksAndChoosesButMakesNoProgress) {
    game.Units.Production[1] = kProduceNothing;
    game.Units.LastAttackTime[1] = 5;
    game.Units.LastAttackTime[2] = 5;
    world.services.AnswerPickList("Infantry, Build Time 3/2");
    UpdatePlayerProduction(game, 1);
    UpdatePlayerProduction(game, 2);

    EXPECT_TRUE(world.services.AllAnswersUsed());
    EXPECT_EQ(game.Units.Production[1], kInfantry);
    EXPECT_EQ(game.Units.ProductionProgress[1], 0);
    EXPECT_EQ(computerChoices, (std::vector<int16_t>{2}));
    EXPECT_EQ(game.Units.LastAttackTime[1], -50);
    EXPECT_EQ(game.Units.LastAttackTime[2], -50);

    // Ten is well past infantry's first build time of 3, so only the rule for period 0 can keep
    // the unit from appearing.
    game.Units.ProductionProgress[1] = 10;
    UpdatePlayerProduction(game, 1);
    EXPECT_EQ(game.Units.ProductionProgress[1], 10);
    EXPECT_EQ(UnitsOfTypeAt(kInfantry, 2, 2), 0);
}

TEST_F(ProductionTest, FirstItemTakesTheFirstBuildTimeLaterOnesTheBuildTime) {
    Produce(1, kInfantry); // first build 3, build time 2
    std::vector<int> made;
    for (int period = 1; period <= 7; ++period) {
        RunPeriods(1, 1);
        made.push_back(UnitsOfTypeAt(kInfantry, 2, 2));
    }
    // Counts are running totals: the first unit comes in period 3, then one every 2 periods, in 5
    // and 7.
    EXPECT_EQ(made, (std::vector<int>{0, 0, 1, 1, 2, 2, 3}));
    EXPECT_EQ(game.Units.Production[1], kInfantry); // a city starts the same item again
    EXPECT_FALSE(HasStatus(game.Units.Status[1], FirstBuildPending));
    EXPECT_TRUE(world.services.WasSaid("***Infantry created at 2, 2 by Ashford."));

    const int16_t made1 = static_cast<int16_t>(game.Units.UnitCount);
    EXPECT_EQ(game.Units.Owner[made1], 1);
    EXPECT_EQ(game.Units.SectorCode[made1], SectorOfCell(game, 2, 2));
    // Without this, the sector comparison above would also pass if both sides were 0.
    EXPECT_NE(game.Units.SectorCode[made1], 0);
}

TEST_F(ProductionTest, RadarProductionStartsEachItemBehindByTheProducersRadarTime) {
    // Set on the city, not on the infantry, because the delay comes from the producer's type.
    game.Rules.UnitTypes[kCity].RadarBuildTime = 2;
    Produce(1, kInfantry);
    game.Units.Status[1] |= ProduceWithRadar;
    RunPeriods(3, 1);
    EXPECT_EQ(UnitsOfTypeAt(kInfantry, 2, 2), 1);
    // Produce started the first item at 0, so it took the plain 3 periods. The next starts at -2
    // and needs 2 + 2 = 4 periods, which puts it in period 7.
    EXPECT_EQ(game.Units.ProductionProgress[1], -2);
    RunPeriods(3, 1);
    EXPECT_EQ(UnitsOfTypeAt(kInfantry, 2, 2), 1);
    RunPeriods(1, 1);
    EXPECT_EQ(UnitsOfTypeAt(kInfantry, 2, 2), 2);
}

TEST_F(ProductionTest, OnlyTheHostCounts) {
    game.LocalPlayer = 2;
    game.Players[2].IsComputer = 0;
    Produce(2, kInfantry);
    RunPeriods(5, 2);
    // Five periods would have covered the first build time of 3, so zero progress means that
    // nothing was counted here at all.
    EXPECT_EQ(game.Units.ProductionProgress[2], 0);
    EXPECT_EQ(UnitsOfTypeAt(kInfantry, 6, 2), 0);
}

TEST_F(ProductionTest, AnotherPlayerOfANetworkGameSendsHisChoiceToTheHost) {
    game.LocalPlayer = 2;
    game.Players[2].IsComputer = 0;
    game.Announcements.RemoteGame = -1;
    game.UnitsOnMap.NetworkGameName = "Northern Front";
    world.services.AnswerPickList("Armour, Build Time 6/5");
    RunPeriods(1, 2);
    EXPECT_EQ(game.Units.Production[2], kArmour);
    // Stops the test when no message was sent, since the lines below index the first one.
    ASSERT_EQ(world.services.server.size(), 1u);
    EXPECT_EQ(world.services.server[0].operation, 1);
    EXPECT_EQ(world.services.server[0].gameOperation, 16);
    EXPECT_EQ(world.services.server[0].target, "Northern Front");
    EXPECT_EQ(world.services.server[0].data[0], 2); // a UnitStateItem
}

// Engineering works: an engineer makes one item and goes idle with its orders dropped.
class WorksTest : public ProductionTest {
  protected:
    int16_t EngineerDoing(int32_t code, int16_t owner, int16_t x, int16_t y) {
        const int16_t engineer = world.AddUnit(kEngineer, owner, x, y);
        Produce(engineer, code);
        // Sentry is set beforehand so that ExpectIdle can show that finishing the work clears it.
        game.Units.Status[engineer] |= OnSentry;
        return engineer;
    }
    void ExpectIdle(int16_t engineer) {
        EXPECT_EQ(game.Units.Production[engineer], kProduceNothing);
        EXPECT_FALSE(HasStatus(game.Units.Status[engineer], OnSentry));
    }
};

TEST_F(WorksTest, LandWorksMakeLandAndEveryoneHearsOfThem) {
    game.Rules.General.LandBuildTime = 2;
    for (const int16_t owner : {1, 2}) {
        world.services.Clear();
        // The previous owner's pass turned this cell into land, so it is made sea again and the
        // sync flag cleared; otherwise the second pass would prove nothing.
        game.Map.At(5, 2).Land = 0;
        game.Production.MapChangedForSync = 0;
        const int16_t engineer = EngineerDoing(kLandWorks, owner, 5, 2);
        RunPeriods(1, owner);
        EXPECT_EQ(game.Map.At(5, 2).Land, 0);
        RunPeriods(1, owner);
        EXPECT_EQ(game.Map.At(5, 2).Land, -1) << owner;
        EXPECT_EQ(game.Production.MapChangedForSync, -1);
        EXPECT_EQ(game.MapRules.RegionsLabelled, -1);
        // The island at 3..4 and the city at 6 are one land area now.
        EXPECT_EQ(game.Map.At(4, 2).AreaNumber[0], game.Map.At(7, 2).AreaNumber[0]);
        EXPECT_TRUE(world.services.WasSaid("***land works completed at 5, 2")) << owner;
        ExpectIdle(engineer);
    }
}

TEST_F(WorksTest, WaterworksAreToldToTheirOwnerOnly) {
    game.Rules.General.WaterBuildTime = 1;
    for (const int16_t owner : {1, 2}) {
        world.services.Clear();
        game.Map.At(3, 2).Land = -1;
        const int16_t engineer = EngineerDoing(kWaterWorks, owner, 3, 2);
        RunPeriods(1, owner);
        EXPECT_EQ(game.Map.At(3, 2).Land, 0);
        // Checks both directions at once: the text must be heard for player 1, who is local, and
        // must be absent for player 2.
        EXPECT_EQ(world.services.WasSaid("***Waterway dug  at 3, 2"), owner == 1) << owner;
        ExpectIdle(engineer);
    }
}

TEST_F(WorksTest, MineFieldsAreLaidSilentlyAndRemovedForEveryone) {
    game.Rules.General.MineLayingTime = 1;
    game.Rules.General.MineRemovalTime = 2;
    const int16_t layer = EngineerDoing(kLayMineField, 1, 3, 2);
    // The other player's field is already there, so the check below shows that laying adds a bit
    // without erasing the one present.
    MarkMineField(game, 2, 3, 2);
    RunPeriods(1, 1);
    EXPECT_EQ(game.Map.At(3, 2).MineFields, MineLaidBit(1) | MineLaidBit(2));
    EXPECT_EQ(game.Production.TerrainChangedForSync, -1);
    EXPECT_TRUE(world.services.spoken.empty());
    ExpectIdle(layer);

    // Laying has already raised this flag; clearing it makes the later check depend on the removal
    // alone.
    game.Production.TerrainChangedForSync = 0;
    const int16_t remover = EngineerDoing(kRemoveMineField, 1, 3, 2);
    RunPeriods(2, 1);
    EXPECT_EQ(game.Map.At(3, 2).MineFields, 0); // the owner's own field too
    EXPECT_EQ(game.Production.TerrainChangedForSync, -1);
    EXPECT_TRUE(world.services.WasSaid("***Mine field removed at 3, 2"));
    ExpectIdle(remover);
}

TEST_F(WorksTest, TerrainWorksLayTheTerrain) {
    const int16_t engineer = EngineerDoing(TerrainWorksCode(kForest), 1, 4, 2);
    RunPeriods(6, 1);
    // Still bare after six periods; the seventh completes the forest.
    EXPECT_EQ(game.Map.At(4, 2).Terrain, 0);
    RunPeriods(1, 1);
    EXPECT_EQ(game.Map.At(4, 2).Terrain, kForest);
    EXPECT_EQ(game.Production.TerrainChangedForSync, -1);
    EXPECT_TRUE(world.services.WasSaid("***Forest has been completed."));
    ExpectIdle(engineer);

    world.services.Clear(); // another player's terrain works are not told
    // Keeps the computer's city busy, so the only entry expected in computerChoices is the
    // engineer that has finished.
    Produce(2, kBattleship);
    const int16_t computers = EngineerDoing(TerrainWorksCode(kForest), 2, 7, 2);
    RunPeriods(7, 2);
    EXPECT_EQ(game.Map.At(7, 2).Terrain, kForest);
    EXPECT_TRUE(world.services.spoken.empty());
    EXPECT_EQ(computerChoices, (std::vector<int16_t>{computers})); // and it chooses again
}

// Producers that may not exist.
TEST_F(ProductionTest, CityTypeProducersOutsideTheCitySlotsAreRemoved) {
    // The map's three cities already hold the first slots, so this city lands beyond them.
    const int16_t base = world.AddUnit(kCity, 1, 3, 2);
    Produce(base, kInfantry);
    const int16_t settler = world.AddUnit(kEngineer, 1, 4, 2);
    Produce(settler, kCity);
    RunPeriods(1, 1);
    // Type 0 marks an empty slot: both the misplaced city and the engineer ordered to build a city
    // are gone after one period.
    EXPECT_EQ(game.Units.UnitType[base], 0);
    EXPECT_EQ(game.Units.UnitType[settler], 0);
}

TEST_F(ProductionTest, AHumanCityKeepsMakingACityAndAComputerCityChoosesAgain) {
    // Only cleared slots can receive a new city, so city 3 is removed to make room for one.
    game.Units.UnitType[3] = 0; // a free city slot
    game.Units.Owner[3] = 0;
    game.Rules.UnitTypes[kCity].FirstBuild = 1;
    Produce(1, kCity);
    Produce(2, kCity);
    // The new city takes the free slot, which the same pass then reaches: it is asked too.
    world.services.AnswerPickList("Infantry, Build Time 3/2",
                                  "P:What would you like to produce for ");
    RunPeriods(1, 1);
    EXPECT_EQ(game.Units.Production[1], kCity);
    EXPECT_EQ(game.Units.UnitType[3], kCity);
    // The new city stands on its producer's cell, not where the old city 3 was.
    EXPECT_EQ(game.Units.Position[3], (CellCoord{2, 2}));
    EXPECT_EQ(game.Units.Production[3], kInfantry);

    RunPeriods(1, 2);
    // Player 1's pass never calls the computer's chooser, so the first entry comes from city 2
    // finishing its own one-period item.
    EXPECT_EQ(computerChoices.front(), 2);
}

} // namespace
} // namespace vellumar::test
