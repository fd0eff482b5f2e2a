// Placing and removing units through the builder's keys.
#include <gtest/gtest.h>

#include <string>

#include "builder_fixture.h"
#include "world/unit_creation.h"

namespace vellumar::mapbuilder {
namespace {

using test::BuilderFixture;
using vellumar::test::kArmour;
using vellumar::test::kCity;
using vellumar::test::kDestroyer;
using vellumar::test::kInfantry;
using vellumar::test::kTransport;

// The keys are Windows virtual-key codes, so 117 is F6 and 46 is Delete. Press takes them as plain
// numbers.
constexpr int16_t kF6 = 117, kF9 = 120, kF10 = 121, kEnter = 13, kDelete = 46;
// Each modifier is a separate bit, so a chord is built with |: Shift and Ctrl together give 1 | 2
// = 3.
constexpr int16_t kShift = 1, kCtrl = 2, kAlt = 4;

// A builder run on a small map: land on the left, water on the right, a city of player 1
// at (2, 2), a transport of player 1 at (5, 2) and an armour of player 2 at (3, 1).
class UnitCommands : public ::testing::Test {
  protected:
    // The picture is written top row first, but y grows upwards from 1, so the last string is row
    // 1. The A is the third character of that string and stands at (3, 1); the digit in the middle
    // string is a city at (2, 2) and names its owner.
    UnitCommands()
        : f({
              "###...",
              "#1#.t.",
              "##A...",
          }) {
        // Player 1 is made the current player once the builder runs. Cases that need another
        // player overwrite BuilderPlayer before they press a key.
        f.Start();
        f.program.Builder.BuilderPlayer = 1;
    }
    // The placing and deleting keys act on the cursor cell, so a test calls this before it presses
    // one of them.
    void At(int16_t x, int16_t y) { f.game.MapCursor = {x, y}; }
    // Counts by scanning slots 1 to UnitCount; slot 0 holds no unit. Cities lie in the same table,
    // so kCity can be counted here as well.
    int UnitsOfTypeAt(int16_t type, int16_t x, int16_t y) const {
        int count = 0;
        for (int16_t k = 1; k <= f.game.Units.UnitCount; ++k)
            count +=
                f.game.Units.UnitType[k] == type && f.game.Units.Position[k] == CellCoord{x, y};
        return count;
    }
    // Returns the highest slot holding the type, or 0 when there is none. The starting map has no
    // infantry, so for that type the result is a unit the test has placed. Because 0 is also a
    // valid index, a result of 0 would make the caller read slot 0 instead of failing.
    int16_t LastUnitOfType(int16_t type) const {
        int16_t found = 0;
        for (int16_t k = 1; k <= f.game.Units.UnitCount; ++k)
            if (f.game.Units.UnitType[k] == type) found = k;
        return found;
    }
    BuilderFixture f;
};

TEST_F(UnitCommands, F6OnAnEmptyCellPlacesOneUnitWithoutQuestions) {
    At(1, 3);
    // The answer has to be scripted before the key is pressed, as the command asks its question
    // while Press runs. The second argument is the text that goes with the question.
    f.services.AnswerPickList("Infantry", "p:Select the unit to Add for Player 1 player");
    f.Press(kF6);
    EXPECT_EQ(UnitsOfTypeAt(kInfantry, 1, 3), 1);
    EXPECT_TRUE(f.services.WasSaid("Use Enter to place an identical unit"));
    EXPECT_EQ(f.Cues(), 1);
    EXPECT_EQ(f.game.Units.Mission[LastUnitOfType(kInfantry)], 0);
    // The placed type is remembered here, which lets Enter place another one without showing the
    // menu.
    EXPECT_EQ(f.program.Builder.Edit.RepeatUnitType, kInfantry);
    // Placing a unit leaves the map unverified: F9 sets this to -1, and it has to be 0 after a
    // change.
    EXPECT_EQ(f.game.GameWide.MapVerified, 0);
    // Shows that the menu really was asked for. Without this check, an answer nobody fetched would
    // go unnoticed.
    EXPECT_TRUE(f.services.AllAnswersUsed());
}

// On an empty cell F6 places a single unit, so there is no number to ask for. A cell with a holder
// or a city can take several, and the input box follows the type menu.
TEST_F(UnitCommands, F6OnAHolderOrACityAsksHowMany) {
    At(5, 2); // the transport holds infantry
    f.services.AnswerPickList("Infantry");
    f.services.AnswerInputBox("3", "How many units would you like to create?");
    f.Press(kF6);
    EXPECT_EQ(UnitsOfTypeAt(kInfantry, 5, 2), 3);
    At(2, 2); // the city: no room check, any number
    f.services.AnswerPickList("Destroyer");
    f.services.AnswerInputBox("4");
    f.Press(kF6);
    EXPECT_EQ(UnitsOfTypeAt(kDestroyer, 2, 2), 4);
    // The four destroyers and three infantry go in behind the city. Cities come first in the unit
    // table, so slot 1 must still be the city after units have been added.
    EXPECT_EQ(f.game.Units.CityCount, 1) << "the city keeps the first slot";
    EXPECT_EQ(f.game.Units.UnitType[1], kCity);
}

TEST_F(UnitCommands, EnterRepeatsTheLastTypeWithoutQuestions) {
    At(1, 3);
    f.services.AnswerPickList("Armour");
    f.Press(kEnter); // no type yet: the menu is shown once
    EXPECT_TRUE(f.services.WasSaid("Use Enter to place an identical unit"));
    // Nothing is scripted for this second press, so the armour on (1, 2) must come from the type
    // remembered at the first one.
    At(1, 2);
    f.Press(kEnter);
    EXPECT_EQ(UnitsOfTypeAt(kArmour, 1, 3), 1);
    EXPECT_EQ(UnitsOfTypeAt(kArmour, 1, 2), 1);
    EXPECT_TRUE(f.services.AllAnswersUsed());
    At(3, 1); // player 2's armour: refused before any question
    // Empties the record of questions and speech, so that the checks below see what this one press
    // did and not the menu from the start of the test.
    f.services.Clear();
    f.Press(kEnter);
    EXPECT_TRUE(f.services.asked.empty());
    EXPECT_TRUE(f.services.WasSaid("Units added to a cell may not share that cell with units of "
                                   "another player, even if they will be eventually relocated."));
    EXPECT_EQ(UnitsOfTypeAt(kArmour, 3, 1), 1);
}

// Ctrl+F6 asks the number and then the rule; the rule's digit minus one is kept in Mission.
struct RuleCase {
    const char* name;
    // The text of the list line to choose; the digit at its end is the number of the rule.
    std::string answer;
    int16_t mission;
    // Speech expected besides the placing, or null when the case expects none. Null skips the
    // check; it does not prove silence.
    const char* warning;
};

class CtrlF6Rules : public UnitCommands, public ::testing::WithParamInterface<RuleCase> {};

// The three answers are scripted in the order the command asks: type, number, rule. Each case
// places two units and reads the rule back from the last of them.
TEST_P(CtrlF6Rules, KeepTheRuleInMission) {
    At(1, 3);
    f.services.AnswerPickList("Infantry");
    f.services.AnswerInputBox("2");
    f.services.AnswerPickList(GetParam().answer, "P:When units are place on a map");
    f.Press(kF6, kCtrl);
    // Two units may share this empty land cell because their rule is stored with them. With no
    // rule the same request is refused, as the cancelled case below shows.
    EXPECT_EQ(UnitsOfTypeAt(kInfantry, 1, 3), 2);
    EXPECT_EQ(f.game.Units.Mission[LastUnitOfType(kInfantry)], GetParam().mission);
    EXPECT_FALSE(f.services.WasSaid("Use Enter to place an identical unit"));
    if (GetParam().warning != nullptr) {
        EXPECT_TRUE(f.services.WasSaid(GetParam().warning));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CtrlF6Rules,
    ::testing::Values(RuleCase{"Mass", "Place them randomly in this land/water mass 2", 1, nullptr},
                      RuleCase{"Anywhere", "Place them randomly anywhere in the map 7", 6, nullptr},
                      RuleCase{"PlacementAreaWarns",
                               "Place them randomly anywhere in the placement area 8", 7,
                               "Warning, Initial Placements are not selected"},
                      RuleCase{"Fixed", "Fix them in place 9", 8, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitCommands, CtrlF6WithTheRuleListCancelledKeepsUnitsInPlaceOneToACell) {
    At(1, 3);
    f.services.AnswerPickList("Infantry");
    f.services.AnswerInputBox("2");
    // An empty answer cancels the list. The command then carries on as if the units were to stay
    // where they are put.
    f.services.AnswerPickList("");
    f.Press(kF6, kCtrl);
    EXPECT_EQ(UnitsOfTypeAt(kInfantry, 1, 3), 0) << "two kept in place on one cell";
    EXPECT_TRUE(f.ErrorSounded());
    // The same answers with one unit instead of two succeed, which shows that the number was
    // refused and not the cancelled list.
    f.services.AnswerPickList("Infantry");
    f.services.AnswerInputBox("1");
    f.services.AnswerPickList("");
    f.Press(kF6, kCtrl);
    EXPECT_EQ(UnitsOfTypeAt(kInfantry, 1, 3), 1);
    // Mission 0 means no placing rule, the same value that plain F6 leaves.
    EXPECT_EQ(f.game.Units.Mission[LastUnitOfType(kInfantry)], 0);
}

// A container rule needs a second value, the type of the container. Mission keeps the rule and
// OrderTime keeps that type.
TEST_F(UnitCommands, ContainerRulesAskForTheContainerType) {
    At(1, 3);
    f.services.AnswerPickList("Infantry");
    f.services.AnswerInputBox("1");
    f.services.AnswerPickList("place them randomly in a specified unit or city in this named "
                              "area 5");
    // Both the transport and the city can hold infantry, so there is a choice and the list is
    // shown with those two lines.
    f.services.AnswerPickList("Transport 4", "P:Select the containing unit or city|Transport "
                                             "4|City 7");
    f.Press(kF6, kCtrl);
    const int16_t infantry = LastUnitOfType(kInfantry);
    // Stops the test if nothing was placed, since the two checks below would otherwise read slot
    // 0.
    ASSERT_NE(infantry, 0) << "a transport exists: no warning";
    // The chosen line was number 5, so 5 - 1 = 4 is stored.
    EXPECT_EQ(f.game.Units.Mission[infantry], 4);
    EXPECT_EQ(f.game.Units.OrderTime[infantry], kTransport);

    // A destroyer fits in one container type only: the city, chosen without a list; with no
    // container type at all the command ends.
    f.game.Rules.UnitTypes[kCity].ContainList = {kInfantry};
    f.services.AnswerPickList("Destroyer");
    f.services.AnswerInputBox("1");
    f.services.AnswerPickList("Place them randomly in any specified unit or city in the map 6");
    // With the city's list cut down to infantry, no type can hold a destroyer. The command says so
    // after the rule is chosen, and the unit is not placed.
    f.services.AnswerMsgBox(kAnswerOk, "There are no containers for this unit.");
    At(6, 3);
    f.Press(kF6, kCtrl);
    EXPECT_EQ(UnitsOfTypeAt(kDestroyer, 6, 3), 0);
    EXPECT_TRUE(f.services.AllAnswersUsed());
}

TEST_F(UnitCommands, AContainerTypeWithNoUnitOnTheMapAsksFirst) {
    // The three lists leave the destroyer as the one type that can hold armour. It is therefore
    // taken without a list, and as the map has no destroyer the user is asked before anything is
    // created.
    f.game.Rules.UnitTypes[kCity].ContainList = {};
    f.game.Rules.UnitTypes[kTransport].ContainList = {kInfantry};
    f.game.Rules.UnitTypes[kDestroyer].ContainList = {kArmour};
    At(1, 3);
    f.services.AnswerPickList("Armour");
    f.services.AnswerInputBox("1");
    f.services.AnswerPickList(
        "Place them randomly in a specified unit or city in this land mass 4");
    f.services.AnswerMsgBox(kAnswerNo, "This option requires that you will need to create "
                                       "Destroyers  before you can play this map. Create these "
                                       "units anyways?");
    f.Press(kF6, kCtrl);
    // Answering No drops the whole command, not just the rule.
    EXPECT_EQ(UnitsOfTypeAt(kArmour, 1, 3), 0);
    EXPECT_TRUE(f.services.AllAnswersUsed());
}

TEST_F(UnitCommands, TheNineThousandLimitCountsUnitsAndCities) {
    UnitTable& units = f.game.Units;
    // The fixture's city, transport and armour fill slots 1 to 3, so the filling starts at 4.
    const int16_t first = static_cast<int16_t>(units.UnitCount + 1);
    // The resize keeps the three existing units and brings the table to 8990 entries. The loop
    // then gives the new slots a type, an owner and a place.
    ASSERT_TRUE(units.ResizeUnitArraysPreserve(8990));
    for (int16_t k = first; k <= 8990; ++k) {
        units.UnitType[k] = kInfantry;
        units.Owner[k] = 1;
        units.SetPosition(k, {1, 1});
    }
    // The city takes any number without a room check, so the total is the one thing that can
    // refuse the request.
    At(2, 2);
    f.services.AnswerPickList("Infantry");
    // 8990 + 11 = 9001 is one too many and nothing is created, not even the ten that would fit.
    // The second request gives 8990 + 10 = 9000, which is still allowed.
    f.services.AnswerInputBox("11");
    f.services.AnswerMsgBox(kAnswerOk, "The maximum units plus cities you can create is 9000. "
                                       "You currently have 8990 and you requested 11");
    f.Press(kF6);
    EXPECT_EQ(units.UnitCount, 8990);
    EXPECT_TRUE(f.ErrorSounded());
    f.services.AnswerPickList("Infantry");
    f.services.AnswerInputBox("10");
    f.Press(kF6);
    EXPECT_EQ(units.UnitCount, 9000);
    EXPECT_TRUE(f.services.AllAnswersUsed());
}

// Refusals before any question: what was said, and whether the error sound played.
struct RefusalCase {
    const char* name;
    int16_t player;
    CellCoord cursor;
    // Turns initial placement on for the case. The zone itself is set either way and matters when
    // this is true.
    bool placementZones;
    const char* said;
    // Tells the refusals that sound the error from those that are merely spoken. Only the free
    // player's case expects the sound.
    bool errorSound;
};

class AddUnitRefusals : public UnitCommands, public ::testing::WithParamInterface<RefusalCase> {};

// No answer is scripted, because these refusals come before the unit menu. The unchanged unit
// count shows that the key had no effect on the table.
TEST_P(AddUnitRefusals, SayWhyAndChangeNothing) {
    const RefusalCase& c = GetParam();
    f.program.Builder.BuilderPlayer = c.player;
    f.game.GameWide.InitialPlacement = c.placementZones ? -1 : 0;
    // The zone is the single cell (1, 3), so the cursor at (1, 2) in the OutsideZone case lies
    // just below it.
    f.game.Players[c.player].PlacementZoneTopLeft = {1, 3};
    f.game.Players[c.player].PlacementZoneBottomRight = {1, 3};
    f.game.MapCursor = c.cursor;
    const int16_t before = f.game.Units.UnitCount;
    f.Press(kF6);
    EXPECT_TRUE(f.services.WasSaid(c.said));
    EXPECT_EQ(f.ErrorSounded(), c.errorSound);
    EXPECT_EQ(f.game.Units.UnitCount, before);
}

// Each case breaks one condition. For the city case player 2 stands on player 1's city, and for
// the units case player 1 stands on player 2's armour.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddUnitRefusals,
    ::testing::Values(
        RefusalCase{"FreePlayer", 0, {1, 3}, false, "free not allowed for units.", true},
        RefusalCase{"OutsideZone",
                    1,
                    {1, 2},
                    true,
                    "Trying to place unit outside of its own placement area",
                    false},
        RefusalCase{"OtherPlayersCity",
                    2,
                    {2, 2},
                    false,
                    "Units added to a city must belong to the owner of the city.",
                    false},
        RefusalCase{"OtherPlayersUnits",
                    1,
                    {3, 1},
                    false,
                    "Units added to a cell may not share that cell with units of another player, "
                    "even if they will be eventually relocated.",
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitCommands, TooManyForTheHolderIsRefused) {
    At(5, 2);
    f.services.AnswerPickList("Armour"); // size 2, the transport holds 6
    // 4 x 2 = 8 is more than the room of 6, while three armour would fill it exactly. The whole
    // request is refused, so none of the four is placed.
    f.services.AnswerInputBox("4");
    f.Press(kF6);
    EXPECT_TRUE(f.services.WasSaid("Too many units for unit to contain"));
    EXPECT_TRUE(f.ErrorSounded());
    EXPECT_EQ(UnitsOfTypeAt(kArmour, 5, 2), 0);
}

TEST_F(UnitCommands, DeleteTakesTheUnitsOfTheCellAndLeavesItsCity) {
    At(2, 2);
    f.services.AnswerPickList("Infantry");
    f.services.AnswerInputBox("2");
    f.Press(kF6);
    // Drops what was said while placing, so the count below can only come from the deletion.
    f.services.Clear();
    f.Press(kDelete);
    // The count is the two infantry; the city on the cell is neither counted nor removed.
    EXPECT_TRUE(f.services.WasSaid("2 units deleted."));
    EXPECT_EQ(UnitsOfTypeAt(kInfantry, 2, 2), 0);
    EXPECT_EQ(UnitsOfTypeAt(kCity, 2, 2), 1);
    f.services.Clear();
    f.Press(kF6, kShift); // Shift+F6 with only the city left
    EXPECT_TRUE(f.ErrorSounded());
    EXPECT_EQ(UnitsOfTypeAt(kCity, 2, 2), 1);
}

TEST_F(UnitCommands, RemoveAllUnitsOfThePlayerTakesItsCitiesToo) {
    f.services.AnswerPickList("1", "p:Player's units you would like deleted|The current player "
                                   "|All players");
    f.services.AnswerPickList("1", "Remove all units for Player 1 player |Remove a specific unit");
    f.Press(kF6, kShift | kCtrl);
    // Player 1 owns the city and the transport, and both are in the count. Here cities go too,
    // unlike with Delete on a cell.
    EXPECT_TRUE(f.services.WasSaid("2 units deleted."));
    EXPECT_EQ(f.game.Units.UnitCount, 1);
    // The armour has moved down to slot 1: a removal closes the gaps in the table, so unit numbers
    // taken before it no longer hold.
    EXPECT_EQ(f.game.Units.Owner[1], 2) << "player 2's armour stays";
    EXPECT_EQ(f.game.Units.CityCount, 0);
}

TEST_F(UnitCommands, RemoveOneTypeForAllPlayersAsksTheType) {
    f.services.AnswerPickList("2");
    f.services.AnswerPickList("Armour", "p:Select the unit to remove for all players");
    f.Press(kF6, kShift | kCtrl);
    EXPECT_EQ(UnitsOfTypeAt(kArmour, 3, 1), 0);
    // Three units less the one armour leaves the city and the transport.
    EXPECT_EQ(f.game.Units.UnitCount, 2);
    EXPECT_FALSE(f.services.WasSaid("1 units deleted.")) << "a single removal is not counted";
    EXPECT_EQ(f.Cues(), 1);
}

// Ctrl+F9 takes the cities and leaves the other units, Ctrl+F10 clears the units, and each asks
// before it acts.
TEST_F(UnitCommands, ClearAllCitiesAndAllUnits) {
    f.services.AnswerMsgBox(kAnswerYes, "clear all the cities from the map?");
    f.Press(kF9, kCtrl);
    EXPECT_TRUE(f.services.WasSaid("1 cities deleted."));
    EXPECT_EQ(f.game.Units.CityCount, 0);
    // The transport and the armour are left; the No that follows must keep this number at 2.
    EXPECT_EQ(f.game.Units.UnitCount, 2);
    f.services.AnswerMsgBox(kAnswerNo, "clear all the units from the map?");
    f.Press(kF10, kCtrl);
    EXPECT_EQ(f.game.Units.UnitCount, 2);
    f.services.AnswerMsgBox(kAnswerYes, "clear all the units from the map?");
    f.Press(kF10, kCtrl);
    EXPECT_EQ(f.game.Units.UnitCount, 0);
    EXPECT_EQ(f.game.GameWide.MapVerified, 0);
}

TEST_F(UnitCommands, AltF6IsTakenAndDoesNothing) {
    // Blanked first, so that a keystroke passed on by the builder would show up in the comparison
    // at the end.
    f.program.Keyboard.LastKeyPress = {};
    f.Press(kF6, kAlt);
    EXPECT_TRUE(f.services.asked.empty());
    EXPECT_TRUE(f.services.spoken.empty());
    EXPECT_EQ(f.program.Keyboard.LastKeyPress, (Keystroke{})) << "not handed to the game";
}

} // namespace
} // namespace vellumar::mapbuilder
