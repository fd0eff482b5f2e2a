// The select, list and survey menus through the menu engine: what each offers, what a
// choice sets, and the commands they hand to the key dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialogs/select_list.h"
#include "fake_menu_view.h"
#include "support/ascii_map.h"

namespace vellumar::menus {
namespace {

// Windows virtual-key codes, typed as int16_t to match what Press takes.
enum : int16_t { kEnter = 13, kLeft = 37 };

using Item = std::pair<std::string, int16_t>;

// Opens the select, list and survey menus by their ids on a small map and checks what they offer
// and set. Open builds a menu, Items and Shown read its lines, and Choose or Press sends keys
// through the engine. A choice shows its effect in two places: in the game's Reports, where the
// condition and the list settings live, and in fed, where the formKeyDown hook collects the
// commands meant for the key dispatcher. State lasts through a test, so tests that open several
// menus reset the condition or fed between them.
class SelectMenusTest : public ::testing::Test {
  protected:
    SelectMenusTest()
        : world({"#####", "#1###", "#####", "#####"}),
          menus(state, world.game, keys, view, Hooks()) {
        view.engine = &menus;
        AddStandardMenus(menus);
        InstallSelectList(world.game);
    }
    // Called while the members are still being initialised, before fed exists. That works because
    // the lambda just stores this; it must not run until the initialisers are done.
    MenuHooks Hooks() {
        MenuHooks hooks;
        hooks.formKeyDown = [this](int16_t key, int16_t shift) { fed.push_back({key, shift}); };
        return hooks;
    }
    // Pairs each line's text with its command value, in menu order, so an index here is also the
    // index Choose takes.
    std::vector<Item> Items() const {
        std::vector<Item> items;
        for (const MenuLine& line : menus.Lines())
            items.emplace_back(line.shown, line.value);
        return items;
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const MenuLine& line : menus.Lines())
            shown.push_back(line.shown);
        return shown;
    }
    // The depth must be set before MenuRoutine runs. At depth 1 the menu's id ends up in
    // MenuHistory[1], as the survey test checks.
    void Open(const char* id, int16_t depth = 1) {
        state.MenuDepth = depth;
        menus.MenuRoutine(id, 0);
    }
    void Press(int16_t key) {
        int16_t k = key, shift = 0;
        menus.ListMenuKeyDown(k, shift);
    }
    // The line at `index` chosen with Enter.
    void Choose(int index) {
        view.SelectLine(index);
        Press(kEnter);
    }
    Game& G() { return world.game; }
    SelectionCondition& Condition() { return world.game.Reports.Condition; }

    test::TestWorld world;
    MenuState state;
    KeyMapTable keys;
    FakeMenuView view;
    MenuSystem menus;
    std::vector<std::pair<int16_t, int16_t>> fed; // command values fed to the dispatcher
};

TEST_F(SelectMenusTest, KindMenuOffersWhatTheListHolds) {
    // Nonzero words the lines as "matching"; the 0 set further down turns them into
    // "non-matching".
    Condition().ConditionMatching = -1;
    Open("SELECT//00", 0); // no list open: units and cities
    EXPECT_TRUE(world.services.WasSaid("Select Menu"));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Units with matching criteria",
                                                 "Cities with matching criteria"}));
    // The city line sets kind 2 and leads straight on to the city conditions, which are the eight
    // lines counted next.
    Choose(1);
    EXPECT_EQ(Condition().ConditionKind, 2);
    EXPECT_EQ(Shown().size(), 8u);

    // A list of cities only offers cities.
    const int16_t city = world.UnitAt(2, 3);
    // The list is opened as a list of units but its one row is a city, so the offer has to follow
    // the rows and not the kind of list.
    ShowSelectListRows(G(), kListUnits, {{"city", city, false}}, 0);
    Condition().ConditionMatching = 0;
    Open("SELECT//00", 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Cities with non-matching criteria"});
}

TEST_F(SelectMenusTest, ConditionMenusCarryTheRuleSetsWords) {
    // The words are put into the lines when a menu opens, so they are set before Open, and a later
    // change needs another Open to show.
    G().Rules.General.RadarName = "sonar";
    G().Rules.General.CityName = "port";
    G().Rules.General.WaterName = "sea";
    Open("SELECT//UN", 0);
    EXPECT_TRUE(world.services.WasSaid("Select units"));
    const auto units = Shown();
    ASSERT_EQ(units.size(), 18u);
    EXPECT_EQ(units[0], "Idle I");
    EXPECT_EQ(units[12], "Units with sonar (R)");
    EXPECT_EQ(units[17], "Units with Flight path set to entered location (A)");
    Open("SELECT//CI", 0);
    // The city word opens this line and gets a capital, while the water word inside it keeps its
    // small letter.
    EXPECT_EQ(Shown()[2], "Port on sea W (W)");
    G().Rules.General.CityName = "c"; // too short to capitalise: no first word
    Open("SELECT//CI", 0);
    EXPECT_EQ(Shown()[2], " on sea W (W)");
}

TEST_F(SelectMenusTest, PlainConditionFiltersAndShowsTheListAgain) {
    Open("SELECT//UN", 0);
    // For this line the index and the condition number agree; that does not hold for the whole
    // menu, as the next test shows.
    Choose(7); // "Damaged D"
    EXPECT_EQ(Condition().ConditionKind, 1);
    EXPECT_EQ(Condition().ConditionNumber, 7);
    EXPECT_NE(Condition().ConditionActive, 0);
    EXPECT_FALSE(menus.IsOpen());
    // The choice feeds one command, 5001 without shift, after the menu has closed.
    EXPECT_EQ(fed, (std::vector<std::pair<int16_t, int16_t>>{{5001, 0}}));
}

TEST_F(SelectMenusTest, DestinationConditionsAwaitTheSelectKey) {
    struct Case {
        const char* menu;
        int moves;
        int16_t number;
    };
    for (const Case c : {Case{"SELECT//UN", 11, 11}, Case{"SELECT//UN", 17, 21},
                         Case{"SELECT//CI", 4, 4}, Case{"SELECT//CI", 6, 6}}) {
        Condition() = {};
        Condition().ConditionActive = -1; // an earlier condition stays active meanwhile
        Condition().ConditionMatching = 0;
        // Without clearing, the prompt spoken for one case would satisfy the check of the next.
        world.services.Clear();
        fed.clear();
        Open(c.menu, 0);
        Choose(c.moves);
        EXPECT_EQ(Condition().ConditionNumber, c.number) << c.menu << " " << c.moves;
        EXPECT_NE(Condition().AwaitingConditionCell, 0);
        EXPECT_NE(Condition().ConditionActive, 0);
        EXPECT_TRUE(world.services.WasSaid(
            "Press the Alt-N key again at the location you wish to use as the destination"));
        // Nothing is fed yet: the condition still lacks the cell it compares with, so the list is
        // not shown again.
        EXPECT_TRUE(fed.empty());
    }
    // Patrol does not compare a cell, so it does not ask for one.
    Condition() = {};
    Open("SELECT//UN", 0);
    Choose(13);
    EXPECT_EQ(Condition().ConditionNumber, 13);
    EXPECT_EQ(Condition().AwaitingConditionCell, 0);
}

TEST_F(SelectMenusTest, ProducingConditionAsksForTheUnitType) {
    world.services.AnswerPickList("Armour", "P:Select the unit|Infantry|Armour");
    Open("SELECT//CI", 0);
    Choose(0);
    EXPECT_TRUE(world.services.AllAnswersUsed());
    // For this condition ConditionX holds a unit type, not a column of the map.
    EXPECT_EQ(Condition().ConditionX, test::kArmour);
    EXPECT_NE(Condition().ConditionActive, 0);
    EXPECT_EQ(fed.size(), 1u);

    // Both results of the first half are wiped, otherwise they would hide whether Cancel leaves
    // the condition off and feeds nothing.
    Condition() = {};
    fed.clear();
    world.services.AnswerPickList("", "Select the unit"); // Cancel
    Open("SELECT//CI", 0);
    Choose(0);
    EXPECT_EQ(Condition().ConditionActive, 0);
    EXPECT_TRUE(fed.empty());
}

TEST_F(SelectMenusTest, ListBuilderSetsScopeSideAndType) {
    // A known scope is put in first, so that the check after the third line can tell that it was
    // left alone.
    G().Reports.List.ListScope = 2;
    Open("LISTS//01");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"World Scope", "Regional Scope", "Local Cell "}));
    Choose(2); // "Local Cell ": the anchor cell only, the scope kept
    EXPECT_EQ(G().Reports.List.ListScope, 2);
    // Bit 128 of the flags carries the choice of the local cell, apart from the scope number.
    EXPECT_NE(G().Options.UnitListFlags & 128, 0);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"All Players", "Friendly Units Only", "Enemy Units Only"}));
    Choose(2);
    EXPECT_EQ(G().Reports.List.ListSide, 2);
    const auto types = Items();
    ASSERT_GE(types.size(), 2u);
    // The first line is a command of its own, so unit type t stands at line t and the loop starts
    // at 1.
    EXPECT_EQ(types[0].second, 4085);
    // Compares just the start of each line, as long as the type's name, since a line may go on
    // after it.
    for (size_t i = 1; i < types.size(); ++i)
        EXPECT_EQ(types[i].first.substr(0, G().Rules.Type(static_cast<int>(i)).Name.size()),
                  G().Rules.Type(static_cast<int>(i)).Name)
            << "defined types in type order";
    Press(kLeft); // back to the side menu, and back again to the scope menu
    EXPECT_EQ(Shown()[0], "All Players");
    Press(kLeft);
    EXPECT_EQ(Shown()[0], "World Scope");
}

TEST_F(SelectMenusTest, TypeListKeysRunAndATypeWithoutOneIsListedDirectly) {
    G().Rules.UnitTypes[test::kArmour].ListKeyStroke = 4065;
    G().Rules.UnitTypes[test::kInfantry].ListKeyStroke = 0;
    Open("LISTS2//AL");
    const auto types = Items();
    EXPECT_EQ(types[test::kArmour].second, 4065);
    EXPECT_EQ(types[test::kInfantry].second, 0);
    // A value of 0 means there is no key to feed. The choice stores the type itself and then feeds
    // 5001, as the conditions do.
    Choose(test::kInfantry);
    EXPECT_EQ(G().Reports.List.ListUnitType, test::kInfantry);
    EXPECT_EQ(fed, (std::vector<std::pair<int16_t, int16_t>>{{5001, 0}}));
}

TEST_F(SelectMenusTest, ListControlMenuOffersTheListCommands) {
    // Unit types with a key of their own add lines to this menu. Clearing their keys leaves the 14
    // fixed lines to be counted.
    for (int t = 1; t <= G().Rules.UnitTypeCount; ++t)
        G().Rules.UnitTypes[static_cast<size_t>(t)].ListKeyStroke = 0;
    Open("SURVEY//00");
    EXPECT_TRUE(world.services.WasSaid("List Control"));
    const auto fixed = Items();
    ASSERT_EQ(fixed.size(), 14u);
    EXPECT_EQ(fixed[1].second, 4087);
    EXPECT_EQ(fixed[3].second, 4087);
    EXPECT_EQ(fixed[1].first, fixed[3].first);
    EXPECT_EQ(fixed[13].second, 4071);
    EXPECT_EQ(state.MenuHistory[1], "SURVEY//00");

    G().Rules.UnitTypes[test::kArmour].ListKeyStroke = 4065;
    Open("SURVEY//00");
    ASSERT_EQ(Items().size(), 15u);
    EXPECT_EQ(Items()[14].second, 4065);
    // Searching backwards from position 0 can match just at the start, so this asks whether the
    // line begins with the type's name.
    EXPECT_EQ(Items()[14].first.rfind(G().Rules.Type(test::kArmour).Name + " List , ", 0), 0u);
    Choose(14);
    EXPECT_FALSE(menus.IsOpen());
    // One entry in all: opening the menu twice fed nothing, and the type's own key went out once.
    EXPECT_EQ(fed, (std::vector<std::pair<int16_t, int16_t>>{{4065, 0}}));
}

TEST_F(SelectMenusTest, GeographicalScopeRunsTheScopeKeys) {
    Open("SURVEY//GE");
    EXPECT_TRUE(world.services.WasSaid("Geographical Scope"));
    ASSERT_EQ(Items().size(), 2u);
    EXPECT_EQ(Items()[0].second, 4087);
    EXPECT_EQ(Items()[1].second, 4082);
}

TEST_F(SelectMenusTest, PlayerScopeSetsSideAndAnchorSilently) {
    int remembered = 0;
    G().Tick.HandOvers.RememberLocation = [&remembered](Game&) { ++remembered; };
    // The cursor is moved before the choice because the list's anchor is taken from it.
    G().MapCursor = {4, 2};
    Open("SURVEY//PI");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"All units", "Your units", "Enemy units"}));
    world.services.Clear();
    Choose(2);
    EXPECT_EQ(G().Reports.List.ListSide, 2);
    EXPECT_EQ(G().Reports.List.ListAnchor, (CellCoord{4, 2}));
    // The location is remembered once for the choice, and no command follows it.
    EXPECT_EQ(remembered, 1);
    EXPECT_FALSE(menus.IsOpen());
    EXPECT_TRUE(fed.empty());
}

} // namespace
} // namespace vellumar::menus
