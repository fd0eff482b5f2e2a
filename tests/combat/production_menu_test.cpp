// The production menu: which lines a producer is offered where it stands, how an answer
// becomes a production code, and the production command that stores it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "combat/production.h"
#include "combat/production_codes.h"
#include "combat/production_menu.h"
#include "movement/status_flags.h"
#include "production_fixture.h"
#include "world/mine_fields.h"
#include "world/regions.h"
#include "world/unit_creation.h"
#include "world/unit_naming.h"

namespace vellumar::test {
namespace {

// Each line starts with the bar that parts it from the one before. The two times are FirstBuild
// and BuildTime, which AddProductionRules sets to 3 and 2 for infantry.
const std::string kInfantryLine = "|Infantry, Build Time 3/2";
// Strings at this level are built from top to bottom within a file, so kInfantryLine has to stay
// above the line that uses it.
const std::string kLandTypeLines =
    kInfantryLine + "|Armour, Build Time 6/5|Fighter, Build Time 6/5";
const std::string kShipLines = "|Transport, Build Time 6/5|Destroyer, Build Time 6/5"
                               "|Battleship, Build Time 6/5";

// A city of player 1 at 2, 2 on a strip of three land cells with water all round. Members are
// built before the constructor's body runs, so it can use game and city although they are declared
// further down.
class ProductionMenuTest : public ::testing::Test {
  protected:
    ProductionMenuTest() {
        AddProductionRules(game);
        // The leading quote belongs to the stored name only; the prompts and messages expected
        // below say Ashford without it.
        game.Units.UnitName[city] = "\"Ashford";
    }

    // The list the next menu shows, after its prompt.
    std::string ItemsOffered(int16_t unit) {
        // An empty answer closes the list without a choice. The question is recorded all the same,
        // and its text is what this helper is after.
        world.services.AnswerPickList("");
        ProductionMenu(game, 1, "P:Make?", unit);
        EXPECT_EQ(world.services.asked.size(), 1u);
        // A failed EXPECT lets the test go on, so an empty record has to be caught before back()
        // is called on it.
        if (world.services.asked.empty()) return "(no list)";
        const std::string list = world.services.asked.back().text;
        // Emptied so that another call in the same test again finds exactly one question.
        world.services.asked.clear();
        return list.substr(std::string("P:Make?").size());
    }

    TestWorld world{{
        "......",
        ".1##..",
        "......",
    }};
    Game& game = world.game;
    // Units are numbered from 1 and this map places just the city.
    const int16_t city = 1;
};

TEST_F(ProductionMenuTest, CityOffersShipsOnlyOnABigBodyOfWater) {
    // 6 x 3 cells: more than 18 / 8 water cells make the water big.
    game.Units.RegionSize[city] = 2;
    EXPECT_EQ(ItemsOffered(city), kLandTypeLines);
    // The two sizes lie on either side of the limit: 18 / 8 is 2.25, so 2 cells are too few and 3
    // are enough. The size is written by hand and not counted from the map.
    game.Units.RegionSize[city] = 3;
    EXPECT_EQ(ItemsOffered(city), kLandTypeLines + kShipLines);
}

// A city with land on every side beside a coastal city (of another owner) lies in that sea
// in the region grids, but offers no ships: they could never leave it.
TEST(ProductionMenuRegions, CityBesideACoastalCityOffersNoShips) {
    TestWorld world{{
        "........",
        ".####...",
        ".#12....",
        ".####...",
        "........",
    }};
    Game& game = world.game;
    AddProductionRules(game);
    // Fills the region grids from the map, where the test above sets the size by hand. With 29
    // water cells against a limit of 40 / 8 = 5 the sea is big enough, so the enclosed city is
    // refused ships for its place alone.
    LabelMapRegions(game);
    const auto offered = [&](int16_t city) {
        world.services.AnswerPickList("");
        // Each city is asked in the name of its own owner, as the two belong to different players.
        ProductionMenu(game, game.Units.Owner[city], "P:Make?", city);
        return world.services.asked.back().text.substr(std::string("P:Make?").size());
    };
    EXPECT_EQ(offered(world.UnitAt(3, 3)), kLandTypeLines);
    EXPECT_EQ(offered(world.UnitAt(4, 3)), kLandTypeLines + kShipLines);
}

TEST_F(ProductionMenuTest, ShipsNeedACityAndLandUnitsNeedLand) {
    // A producer that is not a city never offers sailing types on land, whatever the water.
    game.Rules.UnitTypes[kEngineer].BuildList = {kInfantry, kDestroyer, kFighter};
    const int16_t onLand = world.AddUnit(kEngineer, 1, 3, 2);
    // 400 is far above the limit of 2.25, so it cannot be the size of the water that keeps the
    // destroyer off the list.
    game.Units.RegionSize[onLand] = 400;
    EXPECT_EQ(ItemsOffered(onLand), kInfantryLine + "|Fighter, Build Time 6/5");

    // On water the same build list loses its infantry instead, while the fighter fits either cell.
    const int16_t onWater = world.AddUnit(kEngineer, 1, 5, 1);
    EXPECT_EQ(ItemsOffered(onWater), "|Destroyer, Build Time 6/5|Fighter, Build Time 6/5");
}

TEST_F(ProductionMenuTest, WorksFitTheCell) {
    // The engineer can do land, water, mine field and forest works. Each cell leaves out the work
    // that would make it what it already is, and the water cell leaves out the forest as well.
    const int16_t onLand = world.AddUnit(kEngineer, 1, 3, 2);
    EXPECT_EQ(ItemsOffered(onLand),
              "|water, Build Time 20|Lay Mine Field, Laying Time 20|Forest, Build Time 7");
    const int16_t onWater = world.AddUnit(kEngineer, 1, 5, 2);
    EXPECT_EQ(ItemsOffered(onWater), "|land, Build Time 20|Lay Mine Field, Laying Time 20");
}

TEST_F(ProductionMenuTest, AnyMineFieldOnTheCellOffersItsRemoval) {
    const int16_t engineer = world.AddUnit(kEngineer, 1, 3, 2);
    // The enemy's field is tried first and the player's own second, with the cell cleared in
    // between so that each is tested alone. Removal takes the place of laying; the two are not
    // offered together.
    for (const int16_t layer : {2, 1}) {
        game.Map.At(3, 2).MineFields = 0;
        MarkMineField(game, layer, 3, 2);
        const std::string items = ItemsOffered(engineer);
        EXPECT_NE(items.find("|Remove Mine Field, Removal Time 10"), std::string::npos) << layer;
        EXPECT_EQ(items.find("Lay Mine Field"), std::string::npos) << layer;
    }
    // The loop's last pass left a field of player 1 on the cell, so the removal line is still
    // there to be picked.
    world.services.AnswerPickList("Remove Mine Field, Removal Time 10");
    EXPECT_TRUE(ChooseProduction(game, 1, engineer));
    EXPECT_EQ(game.Units.Production[engineer], kRemoveMineField);
}

TEST_F(ProductionMenuTest, NoWorksInsideACity) {
    const int16_t engineer = world.AddUnit(kEngineer, 1, 2, 2); // the city shows the cell
    game.Map.At(2, 2).TopUnit = city;
    EXPECT_EQ(world.services.asked.size(), 0u);
    world.services.AnswerPickList("");
    // An answer that names nothing also gives 0, so the code alone does not say why there was no
    // choice. The missing question and the error sound show that the menu was empty.
    EXPECT_EQ(ProductionMenu(game, 1, "P:Make?", engineer), 0);
    EXPECT_TRUE(world.services.asked.empty()); // an empty menu shows no list
    EXPECT_TRUE(world.services.SoundPlayed("error.wav"));
    world.services.Clear();
    // The city itself offers its unit types and never its land works.
    EXPECT_EQ(ItemsOffered(city), kLandTypeLines);
}

TEST_F(ProductionMenuTest, CancelIsOfferedOnlyToAProducingUnitThatIsNoCity) {
    const int16_t engineer = world.AddUnit(kEngineer, 1, 3, 2);
    EXPECT_EQ(ItemsOffered(engineer).find("Cancel"), std::string::npos);
    game.Units.Production[engineer] = kLayMineField;
    EXPECT_EQ(ItemsOffered(engineer),
              "|water, Build Time 20|Lay Mine Field, Laying Time 20|Forest, Build Time 7"
              "|Cancel Production, ");
    game.Units.Production[city] = kInfantry;
    EXPECT_EQ(ItemsOffered(city).find("Cancel"), std::string::npos);

    // Picking this line counts as a choice made, so the call returns true, and the unit is left
    // with kProduceNothing. Closing the list also stops production but returns false.
    world.services.AnswerPickList("Cancel Production, ");
    EXPECT_TRUE(ChooseProduction(game, 1, engineer));
    EXPECT_EQ(game.Units.Production[engineer], kProduceNothing);
}

TEST_F(ProductionMenuTest, FactionsLimitTheTypes) {
    // Faction names are compared without regard to case: NORTH admits this player and south shuts
    // him out. Infantry is given no list here and stays open to him.
    game.Players[1].FactionName = "North";
    game.Rules.UnitTypes[kArmour].FactionList = {"south"};
    game.Rules.UnitTypes[kFighter].FactionList = {"NORTH"};
    EXPECT_EQ(ItemsOffered(city), kInfantryLine + "|Fighter, Build Time 6/5");
}

TEST_F(ProductionMenuTest, WithoutAProducerEveryValidTypeIsOffered) {
    game.Rules.UnitTypes[kArmour].ValidUnit = 0;
    // Without a producer there is no cell to judge by, so sailing types, the city and the engineer
    // all appear together. Works are not listed, and ValidUnit 0 still takes armour out.
    EXPECT_EQ(ItemsOffered(0), kInfantryLine + "|Fighter, Build Time 6/5" + kShipLines +
                                   "|City, Build Time 6/5|Engineer, Build Time 4/3");
}

TEST_F(ProductionMenuTest, AnswersBecomeCodes) {
    game.Rules.UnitTypes[kFighter].Name = "Infantry"; // the lower number wins a shared name
    // The text up to the comma is turned into a code without a check against the lines on offer:
    // for unit 0 no works are listed, as the test above shows, yet their names still give codes.
    // Case matters for unit names but not for works, and a name that nothing bears gives 0.
    const struct {
        const char* answer;
        int16_t code;
    } cases[] = {
        {"Infantry, Build Time 3/2", kInfantry},
        {"Battleship, Build Time 6/5", kBattleship},
        {"infantry, Build Time 3/2", 0}, // unit names match exactly
        {"FOREST, Build Time 7", TerrainWorksCode(kForest)},
        {"Land, Build Time 20", kLandWorks},
        {"water, Build Time 20", kWaterWorks},
        {"lay mine field, Laying Time 20", kLayMineField},
        {"Remove Mine Field, Removal Time 10", kRemoveMineField},
        {"Cancel Production, ", kCancelProduction},
        {"Cancel Production", kCancelProduction}, // no comma: the whole line
        {"Moat, Build Time 3", 0},
    };
    for (const auto& c : cases) {
        world.services.AnswerPickList(c.answer);
        EXPECT_EQ(ProductionMenu(game, 1, "P:Make?", 0), c.code) << c.answer;
    }
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

TEST(ProductionItemNameTest, NamesEveryCode) {
    TestWorld world{{"#1#"}};
    AddProductionRules(world.game);
    // A unit type gives its short name. Type 99 lies past the 8 types of the rules and terrain 2
    // past the single terrain, so both must give an empty string instead of being used as an
    // index.
    const struct {
        int32_t code;
        const char* name;
    } cases[] = {{kArmour, "Arm"},
                 {TerrainWorksCode(kForest), "Forest"},
                 {kLandWorks, "land"},
                 {kWaterWorks, "water"},
                 {kLayMineField, "Mine Field"},
                 {kRemoveMineField, ""},
                 {kCancelProduction, ""},
                 {0, ""},
                 {99, ""},
                 {TerrainWorksCode(2), ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ProductionItemName(world.game, c.code), c.name) << c.code;
}

// The production command.

TEST_F(ProductionMenuTest, ChoosingStartsANewProduction) {
    // Leftovers of earlier orders: progress, a destination, a path and a target. A new product has
    // to wipe them all, and the status is compared whole below so that a PathSet left behind would
    // fail the test.
    game.Units.ProductionProgress[city] = 4;
    game.Units.Destination[city] = {5, 1};
    game.Units.Status[city] = PathSet;
    game.Units.TargetUnit[city] = 3;
    world.services.AnswerPickList("Armour, Build Time 6/5",
                                  "P:What would you like to produce for Ashford at 2, 2?|");
    EXPECT_TRUE(ChooseProduction(game, 1, city));

    for (const std::string& text : world.services.SpokenTexts())
        EXPECT_NE(text, " at 2, 2") << "the place alone, before the question";
    EXPECT_EQ(game.MapCursor, (CellCoord{2, 2}));
    EXPECT_EQ(world.services.caret, (CellCoord{2, 2}));
    EXPECT_EQ(game.Units.Production[city], kArmour);
    EXPECT_EQ(game.Units.ProductionProgress[city], 0);
    EXPECT_EQ(game.Units.Status[city], FirstBuildPending);
    EXPECT_EQ(game.Units.Destination[city], (CellCoord{}));
    EXPECT_EQ(game.Units.TargetUnit[city], 0);
    ASSERT_FALSE(world.services.sounds.empty());
    EXPECT_EQ(world.services.sounds.back().name, kSuccessSound);
    EXPECT_EQ(world.services.sounds.back().volume, -800);
}

TEST_F(ProductionMenuTest, TheSameItemAgainChangesNothing) {
    game.Units.Production[city] = kInfantry;
    game.Units.ProductionProgress[city] = 2;
    // Keeping the item still answers the question, so with AutoMove on the next movement tick has
    // to be requested here as well.
    game.Movement.AutoMove = -1;
    world.services.AnswerPickList("Infantry, Build Time 3/2");
    EXPECT_TRUE(ChooseProduction(game, 1, city));

    EXPECT_EQ(game.Units.ProductionProgress[city], 2);
    EXPECT_FALSE(HasStatus(game.Units.Status[city], FirstBuildPending));
    EXPECT_EQ(world.services.SpokenTexts().back(), "Production unchanged");
    EXPECT_FALSE(world.services.SoundPlayed(kSuccessSound));
    EXPECT_EQ(game.Movement.MovementTickRequested, -1);
}

TEST_F(ProductionMenuTest, NewTypeWithOptionalRadarAsksAndCostsItsRadarTime) {
    // Kind 1 leaves the radar to the player, who pays for it in advance: progress starts at -4
    // instead of 0, which makes the unit take that much longer.
    game.Rules.UnitTypes[kFighter].HasRadar = 1;
    game.Rules.UnitTypes[kFighter].RadarBuildTime = 4;
    world.services.AnswerPickList("Fighter, Build Time 6/5");
    world.services.AnswerMsgBox(kAnswerYes,
                                "Would you like to build this unit with radar  capabilities?");
    ChooseProduction(game, 1, city);
    EXPECT_EQ(world.services.asked.back().heading, "With radar?");
    EXPECT_EQ(game.Units.ProductionProgress[city], -4);
    EXPECT_TRUE(HasStatus(game.Units.Status[city], ProduceWithRadar));

    // Radar always fitted: no question, no delay.
    game.Rules.UnitTypes[kArmour].HasRadar = 2;
    world.services.AnswerPickList("Armour, Build Time 6/5");
    // The change of type starts afresh at 0; the fighter's -4 must not carry over to the armour.
    ChooseProduction(game, 1, city);
    EXPECT_EQ(game.Units.ProductionProgress[city], 0);
    EXPECT_TRUE(HasStatus(game.Units.Status[city], ProduceWithRadar));
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

TEST_F(ProductionMenuTest, KeepingATypeWithOptionalRadarAsksAgain) {
    game.Rules.UnitTypes[kFighter].HasRadar = 1;
    game.Rules.UnitTypes[kFighter].RadarBuildTime = 4;
    game.Rules.UnitTypes[kCity].RadarBuildTime = 3; // adding radar later costs the city's time
    game.Units.Production[city] = kFighter;
    game.Units.ProductionProgress[city] = 5;
    const std::string question =
        "Would you like to continue building this unit with radar capabilities?";

    world.services.AnswerPickList("Fighter, Build Time 6/5");
    world.services.AnswerMsgBox(kAnswerYes, question);
    ChooseProduction(game, 1, city);
    EXPECT_EQ(world.services.asked.back().heading, "VLR");
    // Progress 5 less the city's 3 leaves 2. Charging the fighter's own 4 would leave 1.
    EXPECT_EQ(game.Units.ProductionProgress[city], 2);
    EXPECT_TRUE(world.services.WasSaid("radar  now being added to production"));

    // Drops the speech so far, because the size check below counts the messages of the next call
    // alone.
    world.services.Clear();
    world.services.AnswerPickList("Fighter, Build Time 6/5");
    world.services.AnswerMsgBox(kAnswerYes, question);
    ChooseProduction(game, 1, city); // already with radar: nothing changes
    EXPECT_EQ(game.Units.ProductionProgress[city], 2);
    EXPECT_EQ(world.services.SpokenTexts().back(), "Production unchanged");
    EXPECT_EQ(world.services.spoken.size(), 1u) << "nothing but that";

    world.services.AnswerPickList("Fighter, Build Time 6/5");
    world.services.AnswerMsgBox(kAnswerNo, question);
    // Giving up the radar clears the flag but returns no time: progress stays at 2 and does not go
    // back to 5.
    ChooseProduction(game, 1, city);
    EXPECT_FALSE(HasStatus(game.Units.Status[city], ProduceWithRadar));
    EXPECT_TRUE(world.services.WasSaid("radar  no longer being produced on this unit."));
    EXPECT_EQ(game.Units.ProductionProgress[city], 2);
}

TEST_F(ProductionMenuTest, ClosingTheMenuStopsProductionAndSaysWhy) {
    game.Units.Production[city] = kInfantry;
    game.Units.ProductionProgress[city] = 2;
    // Closing the list is not the same as keeping the item: the infantry and its progress of 2 are
    // lost, and false reports a producer left without work.
    world.services.AnswerPickList("");
    EXPECT_FALSE(ChooseProduction(game, 1, city));
    EXPECT_EQ(game.Units.Production[city], kProduceNothing);
    EXPECT_EQ(game.Units.ProductionProgress[city], 0);
    EXPECT_EQ(world.services.SpokenTexts().back(),
              "No production chosen for Ashford; it stays idle.");
}

TEST_F(ProductionMenuTest, NothingToOfferIsSaid) {
    game.Rules.UnitTypes[kCity].BuildList = {kDestroyer}; // sails only; the water is small
    // An empty menu asks nothing, so no answer is queued here. The result is false, as for a
    // closed list, and the spoken sentence tells the player which of the two it was.
    EXPECT_FALSE(ChooseProduction(game, 1, city));
    EXPECT_TRUE(world.services.asked.empty());
    EXPECT_TRUE(world.services.SoundPlayed("error.wav"));
    EXPECT_EQ(world.services.SpokenTexts().back(),
              "Nothing can be produced for Ashford; it stays idle.");
}

// A city passing to the local player is asked for its production until it has one; a
// declined or empty menu ends the asking at once.
TEST_F(ProductionMenuTest, ACapturedCityIsAskedOnceWhenTheQuestionCannotBeAnswered) {
    // Written straight into the table, so that SetUnitOwner has a real change from player 2 to
    // player 1 to carry out.
    game.Units.Owner[city] = 2;
    game.Options.NumericOptions[9] = 4;  // numbered city names: no name question
    game.Options.NumericOptions[10] = 2; // generic area names: no question either
    world.services.AnswerPickList("");
    SetUnitOwner(game, 1, city);
    EXPECT_EQ(world.services.asked.size(), 1u); // one pick list, no other question
    EXPECT_EQ(game.Units.Production[city], kProduceNothing);
    // Read after the handover, since taking the city can give it a new name.
    const std::string name = UnitNameForPlayer(game, city, -1, 0);
    EXPECT_TRUE(world.services.WasSaid("No production chosen for " + name + "; it stays idle."));

    world.services.Clear();
    // Put back by hand for a second capture, this time with nothing but a ship on the city's build
    // list.
    game.Units.Owner[city] = 2;
    game.Rules.UnitTypes[kCity].BuildList = {kDestroyer};
    SetUnitOwner(game, 1, city);
    EXPECT_TRUE(world.services.asked.empty());
    const auto said = world.services.SpokenTexts();
    // Counted rather than searched for, because asking again in a loop would say the sentence more
    // than once.
    EXPECT_EQ(std::count(said.begin(), said.end(),
                         "Nothing can be produced for " + UnitNameForPlayer(game, city, -1, 0) +
                             "; it stays idle."),
              1);
}

TEST_F(ProductionMenuTest, ACapturedCityAskedAgainUntilItProduces) {
    game.Units.Owner[city] = 2;
    game.Options.NumericOptions[9] = 4;
    game.Options.NumericOptions[10] = 2;
    world.services.AnswerPickList("Moat, Build Time 1"); // names nothing: asked again
    world.services.AnswerPickList("Armour, Build Time 6/5");
    // The queued answers are used in order. An unknown name leaves the city without production and
    // brings the question back, whereas the closed list in the test above ends the asking.
    SetUnitOwner(game, 1, city);
    EXPECT_TRUE(world.services.AllAnswersUsed());
    EXPECT_EQ(game.Units.Production[city], kArmour);
}

} // namespace
} // namespace vellumar::test
