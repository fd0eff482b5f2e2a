/*
 * Checks how areas, single cells, units and the city naming method are named, and how the map
 * cursor is held inside its limits. The name table is a set of parallel lists by slot, with slot 0
 * left for no name; a slot belongs to an area through its anchor cell or through cells that carry
 * its number. AreaNameAt uses such a slot if there is one and otherwise makes or asks for a name.
 * Dialog answers are queued before the call that uses them.
 */
#include <gtest/gtest.h>

#include "support/ascii_map.h"
#include "world/area_names.h"
#include "world/cursor.h"
#include "world/regions.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

using test::TestWorld;

// Two islands, west and east, with sea between them.
class AreaNameTest : public ::testing::Test {
  protected:
    // Columns 1 and 2 are the west island, 3 and 4 the sea, 5 and 6 the east island.
    TestWorld world{{
                        "##..##",
                        "##..##",
                    },
                    5};
    Game& game = world.game;
    AreaNameTable& table = game.UnitsOnMap.Areas;
};

TEST_F(AreaNameTest, GenericNamingStoresTheWordSettled) {
    game.Options.NumericOptions[10] = kNamingGeneric;
    int16_t noPrompt = 0;
    EXPECT_EQ(AreaNameAt(game, 1, 1, noPrompt), "land");
    EXPECT_EQ(AreaNameAt(game, 3, 2, noPrompt), "water");
    EXPECT_EQ(table.AreaNameCount, 2);
    EXPECT_EQ(table.AreaNameSettled[1], -1);
    EXPECT_EQ(AreaNameAt(game, 2, 2, noPrompt), "land") << "found through the area of its anchor";
    EXPECT_EQ(table.AreaNameCount, 2);
}

TEST_F(AreaNameTest, ProvisionalNameIsAskedAboutLater) {
    int16_t noPrompt = -1;
    // With the prompt held back a name is drawn and stored as unsettled (0). It serves the island
    // until a call that may ask replaces it in the same slot and sets the mark to -1.
    const std::string drawn = AreaNameAt(game, 1, 1, noPrompt);
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(table.AreaNameSettled[1], 0);
    EXPECT_EQ(AreaNameAt(game, 1, 2, noPrompt), drawn);

    world.services.AnswerInputBox("Greenholm", "Please enter a name for the land :");
    int16_t ask = 0;
    EXPECT_EQ(AreaNameAt(game, 1, 2, ask), "Greenholm");
    EXPECT_EQ(table.AreaNameCount, 1) << "stored in place of the provisional name";
    EXPECT_EQ(table.AreaNameSettled[1], -1);
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

TEST_F(AreaNameTest, UnchartedCellHasNoName) {
    game.Map.At(1, 1).Charted[1] = 0;
    int16_t ask = 0;
    EXPECT_EQ(AreaNameAt(game, 1, 1, ask), "");
    EXPECT_EQ(AreaNameAt(game, 0, 9, ask), "") << "off the map";
    EXPECT_EQ(PromptAreaName(game, 1, 1, ask), "");
}

// A map open in the builder asks for no name, also while the builder hands a key to the
// game's keys (its keyboard flag is then off for the key's run).
TEST_F(AreaNameTest, NoNameIsAskedWhileAMapIsOpenInTheBuilder) {
    game.MapBuilderMode = -1;
    // Both values of the keyboard flag give the same result, so MapBuilderMode is what stops the
    // question.
    for (const int16_t keyboard : {-1, 0}) {
        game.MapBuilderActive = keyboard;
        int16_t ask = 0;
        EXPECT_EQ(AreaNameAt(game, 1, 1, ask), "") << keyboard;
    }
    EXPECT_TRUE(world.services.asked.empty());
    EXPECT_EQ(table.AreaNameCount, 0);
}

// The builder names an area through its cells: that name is the area's, and nobody is
// asked for another one.
TEST_F(AreaNameTest, AnAreaNamedThroughItsCellsIsNotAskedAgain) {
    const int16_t slot = FindOrAddAreaName(game, "Blue Sound");
    // These four cells are the whole sea between the islands. They take the slot number before
    // another name is added, because a slot that no cell uses may be given away, as the Wreck case
    // below shows.
    for (int16_t y = 1; y <= 2; ++y)
        for (int16_t x = 3; x <= 4; ++x)
            game.Map.At(x, y).AreaNameIndex = slot;
    int16_t ask = 0;
    EXPECT_EQ(AreaNameAt(game, 4, 2, ask), "Blue Sound");
    EXPECT_TRUE(world.services.asked.empty());
    EXPECT_EQ(table.AreaNameCount, 1) << "no second name";
}

TEST_F(AreaNameTest, TwoNamesForOneAreaAreSettledByThePlayer) {
    // Two names anchored in the west island, as when two coasts were named apart.
    game.Options.NumericOptions[10] = kNamingGeneric;
    // Entry 0 of the three lists is a filler, so the count is 2 while the lists hold three. Both
    // anchors lie in the west island.
    table.AreaNameCount = 2;
    table.AreaNames = {"", "Northholm", "Southholm"};
    table.AreaNameAnchor = {{}, {1, 2}, {2, 1}};
    table.AreaNameSettled = {0, -1, -1};
    world.services.AnswerPickList("Southholm", "p:The land  or water has been given more than one "
                                               "name. Please select one.|Northholm|Southholm");
    int16_t ask = 0;
    EXPECT_EQ(AreaNameAt(game, 1, 1, ask), "Southholm");
    EXPECT_EQ(table.AreaNames[1], "Southholm");
    EXPECT_EQ(table.AreaNames[2], "") << "the other name is dropped";

    // The first choice emptied slot 2, so the clash is set up again. X is not one of the names
    // offered: the call returns the first name and leaves both in the table.
    table.AreaNames[2] = "Northholm";
    table.AreaNameAnchor[2] = {2, 2};
    world.services.AnswerPickList("X");
    EXPECT_EQ(AreaNameAt(game, 1, 1, ask), "Southholm") << "a dialog that gave way: the first";
    EXPECT_EQ(table.AreaNames[2], "Northholm");

    game.Movement.MoveLock = -1;
    EXPECT_EQ(AreaNameAt(game, 1, 1, ask), "Southholm") << "no dialog under the move lock";
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

TEST_F(AreaNameTest, SetAreaNameKeepsOneNamePerAreaAndReusesSlots) {
    NumberMapAreas(game, 1);
    SetAreaName(game, "West", 1, 1, 0);
    SetAreaName(game, "East", 5, 1, 0);
    // 2, 2 is on the same island as 1, 1, so the new name takes over slot 1 and the anchor moves
    // with it.
    SetAreaName(game, "Westland", 2, 2, 0);
    EXPECT_EQ(table.AreaNameCount, 2);
    EXPECT_EQ(table.AreaNames[1], "Westland");
    EXPECT_EQ(table.AreaNameAnchor[1], (CellCoord{2, 2}));
    table.AreaNames[2].clear();
    // The last argument and the stored mark run opposite ways: -1 here means provisional and is
    // stored as 0.
    SetAreaName(game, "Eastmere", 6, 2, -1);
    EXPECT_EQ(table.AreaNames[2], "Eastmere");
    EXPECT_EQ(table.AreaNameSettled[2], 0) << "provisional";
}

TEST_F(AreaNameTest, CellNamesShareSlotsAndFreeUnusedOnes) {
    const int16_t slot = FindOrAddAreaName(game, "Lighthouse");
    EXPECT_EQ(slot, 1);
    game.Map.At(3, 1).AreaNameIndex = slot;
    EXPECT_EQ(FindOrAddAreaName(game, "Lighthouse"), slot) << "the slot its cells use";
    EXPECT_EQ(FindOrAddAreaName(game, ""), 0);
    const int16_t other = FindOrAddAreaName(game, "Wreck");
    EXPECT_EQ(other, 2);
    // Slot 1 is kept because cell 3, 1 carries its number; slot 2 was not written to a cell and is
    // handed out again.
    EXPECT_EQ(FindOrAddAreaName(game, "Reef"), 2) << "no cell used the Wreck slot";
    game.Map.At(4, 1).AreaNameIndex = 77; // out of range, as from a damaged file
    // The call also sets a slot number outside the table back to 0, which is the effect checked
    // here.
    FindOrAddAreaName(game, "Reef");
    EXPECT_EQ(game.Map.At(4, 1).AreaNameIndex, 0);
}

TEST_F(AreaNameTest, NamingCommandNamesAreaCellAndUnit) {
    world.services.AnswerInputBox("Westholm", "Name this land:");
    game.MapCursor = {1, 1};
    // With no unit selected the plain command names the area under the cursor and the shifted one
    // the single cell; with a unit selected, as further down, the plain command names that unit.
    NameUnitOrCell(game, kNameCommand);
    EXPECT_EQ(table.AreaNames[1], "Westholm");
    EXPECT_EQ(table.AreaNameAnchor[1], (CellCoord{1, 1}));

    world.services.AnswerInputBox("Ferry", "Enter the name for this cell:");
    game.MapCursor = {3, 1};
    NameUnitOrCell(game, kShiftNameCommand);
    EXPECT_EQ(table.AreaNames[game.Map.At(3, 1).AreaNameIndex], "Ferry");

    const int16_t unit = world.AddUnit(test::kInfantry, 1, 2, 2);
    game.SelectedUnit = unit;
    world.services.AnswerInputBox("   ", "Name Infantry:"); // blank: asked again
    world.services.AnswerInputBox("Scouts", "Name Infantry:");
    NameUnitOrCell(game, kNameCommand);
    EXPECT_EQ(game.Units.UnitName[unit], "Scouts");
    EXPECT_EQ(game.Units.SyncPending[unit] & 0x40, 0x40);

    world.services.AnswerPickList("Auto Generated");
    game.SelectedUnit = 0;
    game.MapCursor = {1, 2};
    // The cell now shows a city on top, and there the shifted command offers a choice of city
    // naming method instead of asking for a cell name.
    game.Map.At(1, 2).TopUnit = world.AddUnit(test::kCity, 1, 1, 2);
    NameUnitOrCell(game, kShiftNameCommand);
    EXPECT_EQ(game.Options.CityNamingMethod(), kNamingAutoGenerated);
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

TEST(ClampCursor, BumpsOncePerCorrection) {
    TestWorld world(std::vector<std::string>(20, std::string(20, '#')));
    auto& game = world.game;
    game.Rules.General.Sound(SoundRole::ErrorBoopSound) = "boop.wav";
    game.Options.NumericOptions[10] = 2; // the cell report names the area without asking
    // Counts the bumps and empties the list, so a result covers the calls since the last count.
    const auto bumps = [&] {
        int n = 0;
        for (const auto& s : world.services.sounds)
            n += s.name == "boop.wav";
        world.services.sounds.clear();
        return n;
    };
    game.MapCursor = {0, 0};
    ClampCursor(game, 1, 1);
    EXPECT_EQ(game.MapCursor, (CellCoord{1, 1}));
    // Both coordinates were outside the map, so two corrections are made.
    EXPECT_EQ(bumps(), 2);
    game.MapCursor = {25, 3};
    ClampCursor(game, 20, 3);
    EXPECT_EQ(game.MapCursor, (CellCoord{20, 3}));
    EXPECT_EQ(bumps(), 1);
    game.MapCursor = {7, 7};
    ClampCursor(game, 7, 6);
    EXPECT_EQ(bumps(), 0);

    // The zone covers 1 to 5 both ways, the top corner having the larger y. 6, 5 is on the map but
    // outside the zone and costs one bump; 5, 1 is the corner itself, and the edges belong to the
    // zone.
    game.GameWide.PlacementPhase = -1;
    game.Players[1].PlacementZoneTopLeft = {1, 5};
    game.Players[1].PlacementZoneBottomRight = {5, 1};
    game.MapCursor = {6, 5};
    ClampCursor(game, 5, 5);
    EXPECT_EQ(game.MapCursor, (CellCoord{5, 5})) << "back into the zone";
    EXPECT_EQ(bumps(), 1);
    game.MapCursor = {5, 1};
    ClampCursor(game, 5, 2);
    EXPECT_EQ(bumps(), 0);
}

} // namespace
} // namespace vellumar
