// Space and Delete while the placement phase runs, through the dispatcher: choosing the
// type to buy, and clearing the cursor cell of every unit but its city.
#include <gtest/gtest.h>

#include "gamestate/packed_string.h"
#include "input/order_key_fixture.h"

namespace vellumar::test {
namespace {

// Windows virtual-key codes, not characters: 46 is the Delete key here, although it is also the
// ASCII code of the full stop.
constexpr int16_t kPlacementSpace = 32, kPlacementDelete = 46;

class PlacementKeys : public OrderKeyTest {
  protected:
    // Player 1 places in the four western columns; player 2's infantry stands inside them.
    PlacementKeys()
        : OrderKeyTest({
              "######",
              "#1i###",
              "##I###",
              "######",
          }) {
        game.RuleIndex.CityTypeList = {0, kCity};
        game.GameWide.PlacementPhase = -1;
        // The top-left corner has the larger y because y counts up from the bottom row. Columns 1
        // to 4 of all four rows lie inside, so a cell in column 6 serves as the outside.
        game.Players[1].PlacementZoneTopLeft = {1, 4};
        game.Players[1].PlacementZoneBottomRight = {4, 1};
        game.Players[1].PlacementPoints = 100;
        // The network test expects this handle as the target of its message.
        game.Players[1].GamerHandle = "hanna";
    }
    // These initialisers run after the base class has built the map and before the constructor
    // body. The second map line is y = 3, which puts the city at 2, 3.
    int16_t city = world.UnitAt(2, 3);
    int16_t infantry = world.UnitAt(3, 3);
    int16_t enemy = world.UnitAt(3, 2);
};

struct SpaceCase {
    const char* name;
    std::string answer; // the line chosen in the list of types
    int16_t chosenType; // PlacementType afterwards (it starts as infantry)
    std::vector<std::string> heard;
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const SpaceCase& c, std::ostream* out) {
    *out << c.name;
}

class SpaceKey : public PlacementKeys, public testing::WithParamInterface<SpaceCase> {};

TEST_P(SpaceKey, ChoosesTheTypeToPlace) {
    // Starting from infantry rather than 0 shows that a refused or cancelled choice keeps the
    // earlier type instead of clearing it.
    program.KeyCommands.PlacementType = kInfantry;
    Focus(1, 1, 0);
    // The answer has to be queued before the key is pressed, since the list is asked for while the
    // key is handled.
    services().AnswerPickList(GetParam().answer, "P:Select the unit you wish to start placing");
    Press(kPlacementSpace);
    EXPECT_TRUE(services().AllAnswersUsed());
    EXPECT_EQ(program.KeyCommands.PlacementType, GetParam().chosenType);
    EXPECT_EQ(Spoken(), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpaceKey,
    testing::Values(SpaceCase{"AUnitType",
                              "Armour, Build Time 6/5",
                              kArmour,
                              {"Now use the Enter key to place Armour one at a time or the B key "
                               "to place a box of these units and the Delete Key to remove them. "
                               "Press Escape when finished."}},
                    SpaceCase{"TheCityType",
                              "City, Build Time 6/5",
                              kInfantry,
                              {"All cities allowed have been placed."}},
                    SpaceCase{"Nothing", "", kInfantry, {}}),
    [](const testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

TEST_F(PlacementKeys, ModifiedOrOutsideTheZoneSpaceIsNoPlacementKey) {
    // An unexpected question would fail the test: neither asks for a type.
    Focus(1, 1, 0);
    // The cursor is inside the zone here, so Ctrl alone must rule the key out; the next press is
    // unmodified and only its cell, 6, 1, rules it out.
    Ctrl(kPlacementSpace);
    Focus(6, 1, 0);
    Press(kPlacementSpace);
    EXPECT_EQ(program.KeyCommands.PlacementType, 0);
}

TEST_F(PlacementKeys, DeleteRemovesEveryUnitOfTheCellButItsCity) {
    const int16_t armour = world.AddUnit(kArmour, 1, 3, 3);
    const int16_t guest = world.AddUnit(kInfantry, 1, 2, 3); // inside the city
    // The names are read before any delete, because deleting sets the unit's type to 0. Their
    // order is also the order in which the deletions must be spoken.
    const std::string names[] = {Name(infantry), Name(armour), Name(enemy), Name(guest)};
    Focus(3, 3, 0);
    Press(kPlacementDelete);
    Focus(3, 2, 0);
    Press(kPlacementDelete); // another player's unit inside the zone goes too
    Focus(2, 3, 0);
    Press(kPlacementDelete);
    for (int16_t u : {infantry, armour, enemy, guest})
        EXPECT_EQ(game.Units.UnitType[u], 0) << u;
    EXPECT_EQ(game.Units.UnitType[city], kCity);
    EXPECT_EQ(game.Map.At(3, 3).TopUnit, 0);
    // The guest has left the city's cell, so the city itself must be the top unit again.
    EXPECT_EQ(game.Map.At(2, 3).TopUnit, city);
    std::vector<std::string> heard;
    for (const std::string& name : names)
        heard.push_back("Deleting " + name);
    EXPECT_EQ(Spoken(), heard);
    EXPECT_TRUE(services().server.empty()) << "a local game tells nobody";
}

TEST_F(PlacementKeys, DeleteInANetworkGameTellsTheGameOfEachUnit) {
    game.Announcements.RemoteGame = -1;
    Focus(3, 3, 0);
    Press(kPlacementDelete);
    // Stops the test if the count is wrong, so that the first element below is known to exist.
    ASSERT_EQ(services().server.size(), 1u);
    const ServerMessage& sent = services().server[0];
    EXPECT_EQ(sent.operation, 1);
    EXPECT_EQ(sent.gameOperation, 16);
    EXPECT_EQ(sent.target, "hanna");
    EXPECT_EQ(sent.data, PackInteger(12, 1) + PackInteger(infantry, 2));
}

TEST_F(PlacementKeys, DeleteOutsideTheZoneLeavesTheUnits) {
    // The unit belongs to the placing player, so only its position can save it.
    const int16_t outside = world.AddUnit(kInfantry, 1, 6, 1);
    Focus(6, 1, 0);
    Press(kPlacementDelete);
    EXPECT_EQ(game.Units.UnitType[outside], kInfantry);
}

} // namespace
} // namespace vellumar::test
