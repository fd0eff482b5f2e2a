/*
 * Presses Y in the builder with Shift, Ctrl or no modifier to remove a city, place several or
 * place one, and checks the unit arrays, the map and the questions asked. Tests script their
 * answers in the order the command asks: the number of cities, whether to generate names, then a
 * production for each city if the builder's player is not 0. Values that the set-up could
 * overwrite, such as the cursor, are given after Start, while changes to the rule set come before
 * it. Picture rows run from the top down but y counts from the bottom up, so the first row has the
 * highest y.
 */
#include "mapbuilder/cities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "builder_fixture.h"
#include "world/unit_creation.h"

namespace vellumar::mapbuilder {
namespace {

using test::BuilderFixture;
using test::WaterPicture;
using vellumar::test::kArmour;
using vellumar::test::kCity;

constexpr int16_t kY = 89;
constexpr std::string_view kRandomMass = "Place it randomly in this land/water mass 2";

// Fills land in rows of eight from the third column of the third row. On a 20 by 15 map the first
// cell is (3, 13), where the tests put the cursor; 40 cells cover x 3 to 10 and y 13 down to 9.
// The picture must be at least 10 wide and tall enough for the rows, as nothing is checked here.
std::vector<std::string> Island(int width, int height, int size) {
    std::vector<std::string> picture = WaterPicture(width, height);
    for (int i = 0; i < size; ++i)
        picture[static_cast<size_t>(2 + i / 8)][static_cast<size_t>(2 + i % 8)] = '#';
    return picture;
}

TEST(Cities, YPlacesAFreeCityWithItsPlacementRule) {
    BuilderFixture f({"###", "###", "###"});
    f.Start();
    f.game.MapCursor = {2, 2};
    f.services.AnswerPickList(std::string(kRandomMass), "is created...");
    f.Press(kY);
    ASSERT_EQ(f.game.Units.CityCount, 1);
    EXPECT_EQ(f.game.Units.UnitType[1], kCity);
    EXPECT_EQ(f.game.Units.Owner[1], 0);
    // The placement rule picked from the list is kept in the city's mission and region size: this
    // choice gives 1 and 1000.
    EXPECT_EQ(f.game.Units.Mission[1], 1);
    EXPECT_EQ(f.game.Units.RegionSize[1], 1000);
    EXPECT_EQ(f.game.Map.At(2, 2).TopUnit, 1);
    EXPECT_FALSE(f.game.Units.UnitName[1].empty());
    EXPECT_EQ(f.Cues(), 1);
}

TEST(Cities, YRefusesTheWrongMedium) {
    BuilderFixture f({"###", "###"});
    // Turns the fixture's land city into a sea city, so that the land under the cursor is the
    // wrong medium.
    f.game.Rules.UnitTypes[kCity].ByLand = 0;
    f.game.Rules.UnitTypes[kCity].BySea = -1;
    f.Start();
    f.Press(kY);
    EXPECT_TRUE(f.ErrorSounded());
    EXPECT_TRUE(f.services.WasSaid("Wrong land/sea placement for this city type"));
    EXPECT_EQ(f.game.Units.UnitCount, 0);
}

TEST(Cities, YAtTheLimitAsksNoType) {
    BuilderFixture f({"###"});
    // The list counts from 1, so slot 0 is a filler. With two types there would be a choice to
    // offer, and the single question recorded at the end shows that the limit was checked before
    // it.
    f.game.RuleIndex.CityTypeList = {0, kCity, kCity};
    f.game.RuleIndex.CityTypeCount = 2;
    f.Start();
    f.game.Units.CityCount = kMaxCities;
    f.services.AnswerMsgBox(kAnswerOk, "Maximum cities is 255");
    f.Press(kY);
    EXPECT_TRUE(f.ErrorSounded());
    EXPECT_TRUE(f.services.AllAnswersUsed());
    EXPECT_EQ(f.services.asked.size(), 1u);
}

TEST(Cities, NoCityTypeInTheRuleSet) {
    BuilderFixture f({"###"});
    f.game.RuleIndex.CityTypeCount = 0;
    f.Start();
    f.Press(kY);
    EXPECT_TRUE(f.services.WasSaid("No cities defined in Unit Definition"));
}

TEST(Cities, ShiftYRemovesTheCityAndLeavesTheUnits) {
    BuilderFixture f({"#1#", "###"});
    f.Start();
    f.world.AddUnit(kArmour, 1, 2, 2);
    f.world.AddUnit(kArmour, 1, 2, 2);
    f.game.MapCursor = {2, 2};
    f.Press(kY, kShiftBit);
    EXPECT_EQ(f.game.Units.CityCount, 0);
    EXPECT_EQ(f.game.Units.UnitCount, 2);
    // The city held slot 1 and the two armour units came after it. Removing it closes the gap, so
    // an armour unit now stands in slot 1 and two units remain.
    EXPECT_EQ(f.game.Units.UnitType[1], kArmour);
    EXPECT_EQ(f.Cues(), 1);
    f.game.MapCursor = {1, 1};
    f.Press(kY, kShiftBit);
    EXPECT_TRUE(f.ErrorSounded()) << "no city there";
}

TEST(Cities, SeveralCitiesAnswersThatEndTheCommand) {
    // Zero is a valid way to ask for nothing and ends quietly. Text that is no number, an empty
    // answer and a negative number end with the error sound, and none of the four creates a city.
    for (auto [answer, error] : {std::pair{"0", false}, std::pair{"x", true}, std::pair{"", true},
                                 std::pair{"-3", true}}) {
        BuilderFixture f(Island(20, 15, 40));
        f.Start();
        f.game.MapCursor = {3, 13};
        f.services.AnswerInputBox(answer, "cities would you like to create on this land mass?");
        f.Press(kY, kControlBit);
        EXPECT_EQ(f.ErrorSounded(), error) << answer;
        EXPECT_EQ(f.game.Units.UnitCount, 0) << answer;
    }
}

TEST(Cities, SeveralCitiesRefusesToPassTheLimit) {
    BuilderFixture f(Island(20, 15, 40));
    f.Start();
    // 250 cities and 6 more would make 256, one above the limit of 255. The whole request is
    // refused with a message, not cut down to the 5 that would fit.
    f.game.Units.CityCount = 250;
    f.game.MapCursor = {3, 13};
    f.services.AnswerInputBox("6");
    f.services.AnswerMsgBox(kAnswerOk, "Maximum cities is 255.  You currently have 250");
    f.Press(kY, kControlBit);
    EXPECT_TRUE(f.services.AllAnswersUsed());
    EXPECT_FALSE(f.ErrorSounded());
}

// Looks at the eight neighbours, diagonals included, for water. The centre is looked at too, so
// the caller has to check separately that the city itself stands on land.
bool OnCoast(const Game& game, CellCoord cell) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const MapCell* next = game.Map.Find(cell.x + dx, cell.y + dy);
            // A cell can be found and still lie off the map, so both are tested; the map's edge
            // alone does not make a coast.
            if (next && game.Map.OnMap(cell.x + dx, cell.y + dy) && next->Land == 0) return true;
        }
    return false;
}

TEST(Cities, CitiesOfASmallIslandAllStandOnItsCoast) {
    // The 8 by 5 island has 22 cells on its rim and 18 inside, so six cities fit on the coast with
    // room to spare, and one standing inland would be a real failure.
    BuilderFixture f(Island(20, 15, 40), 3);
    f.Start();
    f.game.MapCursor = {3, 13};
    f.services.AnswerInputBox("6");
    f.services.AnswerMsgBox(kAnswerNo, "generate city names");
    f.Press(kY, kControlBit);
    ASSERT_EQ(f.game.Units.CityCount, 6);
    for (int16_t c = 1; c <= 6; ++c) {
        const CellCoord at = f.game.Units.Position[c];
        EXPECT_EQ(f.game.Map.At(at).Land, -1);
        EXPECT_TRUE(OnCoast(f.game, at)) << at.x << "," << at.y;
        EXPECT_EQ(f.game.Units.UnitName[c], "City") << "generic names";
        EXPECT_EQ(f.game.Units.Production[c], 0) << "free cities make nothing";
    }
    // One cue sounds for the whole command, not one for each of the six cities.
    EXPECT_EQ(f.Cues(), 1);
}

TEST(Cities, AFullAreaStopsThePlacingInsteadOfHanging) {
    // Three land cells take one city each, so the fourth finds no free cell. The command has to
    // notice this, keep the three it placed and report the shortfall.
    BuilderFixture f(Island(20, 15, 3));
    f.Start();
    f.game.MapCursor = {3, 13};
    f.services.AnswerInputBox("5");
    f.services.AnswerMsgBox(kAnswerYes);
    f.Press(kY, kControlBit);
    EXPECT_EQ(f.game.Units.CityCount, 3);
    EXPECT_TRUE(f.services.WasSaid("Only 3 of 5 cities could be placed in this area."));
}

// The default production is a unit type: Escape puts the question again (the list says it
// as it opens), and a city type is not taken.
TEST(Cities, DefaultProductionIsAskedUntilAUnitType) {
    BuilderFixture f(Island(20, 15, 40));
    f.Start();
    f.program.Builder.BuilderPlayer = 1;
    f.game.MapCursor = {3, 13};
    f.services.AnswerInputBox("2");
    f.services.AnswerMsgBox(kAnswerYes);
    // The first city asks four times: two Escapes, City, which is refused, and then Armour. The
    // second city takes Infantry at once, which makes the five questions counted below.
    f.services.AnswerPickList("", "default production");
    f.services.AnswerPickList("", "default production");
    f.services.AnswerPickList("City", "default production");
    f.services.AnswerPickList("Armour", "default production");
    f.services.AnswerPickList("Infantry", "default production");
    f.Press(kY, kControlBit);
    ASSERT_EQ(f.game.Units.CityCount, 2);
    EXPECT_EQ(f.game.Units.Owner[1], 1);
    std::vector<int16_t> made = {f.game.Units.Production[1], f.game.Units.Production[2]};
    // Sorted so that the check does not depend on which city was given which product.
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<int16_t>{vellumar::test::kInfantry, kArmour}));
    EXPECT_TRUE(f.services.AllAnswersUsed());
    const auto asked =
        std::count_if(f.services.asked.begin(), f.services.asked.end(), [](const auto& q) {
            // A match at position 0 means that the text starts with this question; the recorder
            // puts "p:" before it.
            return q.text.rfind("p:What would you like the default production to be?", 0) == 0;
        });
    EXPECT_EQ(asked, 5);
}

// Closed on the first city's production question, at once or after an Escape that put the
// question again: the question ends as its Cancel would, the city makes nothing, and no
// further city is placed, each of which would ask its production again.
TEST(Cities, SeveralCitiesEndWithTheProgram) {
    for (const int escapes : {0, 1}) {
        SCOPED_TRACE(escapes);
        BuilderFixture f(Island(20, 15, 80));
        f.Start();
        f.program.Builder.BuilderPlayer = 1;
        f.game.MapCursor = {3, 13};
        f.services.AnswerInputBox("25");
        f.services.AnswerMsgBox(kAnswerNo, "generate city names");
        // One empty answer for each Escape, and one more for the question that is up when the
        // program closes.
        for (int k = 0; k <= escapes; ++k)
            f.services.AnswerPickList("", "default production");
        // The number of cities is question 1, the names are question 2 and the first production is
        // question 3; an Escape before the close moves it to question 4.
        f.CloseOnQuestion(3 + escapes);
        f.Press(kY, kControlBit);
        EXPECT_TRUE(f.services.AllAnswersUsed());
        // One of the 25 cities stands, although the 80 cells of the island have room for them all.
        EXPECT_EQ(f.game.Units.CityCount, 1);
        EXPECT_EQ(f.game.Units.Production[1], 0);
    }
}

TEST(Cities, AFactionWithNothingToBuildIsNotAskedForever) {
    BuilderFixture f(Island(20, 15, 40));
    // Gives the unit types below the city to another faction, so player 1 has no product to
    // choose. No production answer is scripted: the city is placed and left with production 0.
    for (int type = 1; type < kCity; ++type)
        f.game.Rules.UnitTypes[type].FactionList = {"Other"};
    f.game.Players[1].FactionName = "Mine";
    f.Start();
    f.program.Builder.BuilderPlayer = 1;
    f.game.MapCursor = {3, 13};
    f.services.AnswerInputBox("1");
    f.services.AnswerMsgBox(kAnswerYes);
    f.Press(kY, kControlBit);
    EXPECT_EQ(f.game.Units.CityCount, 1);
    EXPECT_EQ(f.game.Units.Production[1], 0);
}

} // namespace
} // namespace vellumar::mapbuilder
