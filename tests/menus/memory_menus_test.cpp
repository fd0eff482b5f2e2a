// The memory menus: what each lists for the memory slots, and what a named memory does.
#include <gtest/gtest.h>

#include "fake_menu_view.h"
#include "menus/menu_families.h"
#include "support/ascii_map.h"
#include "world/unit_naming.h"

namespace vellumar::menus {
namespace {

// Drives the memory menus through the menu engine with no window, over a small test map. Each test
// fills the saved-place slots, opens a menu by id, then checks the lines it lists or selects one
// and presses a key. The engine works on the state, game, keys and view held by the fixture, and
// results are read back from the slots, the map cursor and the recorded speech and sounds.
class MemoryMenusTest : public ::testing::Test {
  protected:
    MemoryMenusTest()
        : world({"#####", "#i###", "#####", "#####"}), menus(state, world.game, keys, view, {}) {
        // The link must be set before a line is selected: the view reports a new selection through
        // this pointer and stays quiet while it is null.
        view.engine = &menus;
        AddStandardMenus(menus);
        // Indexes run from 0 to 13. Digit memory d sits in slot d + 1, so digit 3 is slot 4, and
        // the named memories start at slot 11.
        world.game.Places.SavedPlaces.resize(14);
        world.game.Places.SavedPlaceCount = 13;
        world.game.MapCursor = {2, 3}; // the infantry's cell
    }
    SavedPlace& Slot(int k) { return world.game.Places.SavedPlaces[static_cast<size_t>(k)]; }
    std::vector<std::pair<std::string, int16_t>> Items() const {
        std::vector<std::pair<std::string, int16_t>> items;
        for (const MenuLine& line : menus.Lines())
            items.emplace_back(line.shown, line.value);
        return items;
    }
    // The mode is written on each call, so a 999 from one opening does not carry over to the next.
    // Depth 1 is also the index at which the back stack records the menu.
    void Open(const char* id, int16_t mode = 0) {
        state.DirectionMenuMode = mode;
        state.MenuDepth = 1;
        menus.MenuRoutine(id, 0);
    }
    void Press(int16_t key) {
        int16_t shift = 0;
        menus.ListMenuKeyDown(key, shift);
    }

    test::TestWorld world;
    MenuState state;
    KeyMapTable keys;
    FakeMenuView view;
    // Declared last because members are built in declaration order and the engine is constructed
    // from the four above.
    MenuSystem menus;
};

TEST_F(MemoryMenusTest, ListsTextsAndCommandValues) {
    const int16_t unit = world.UnitAt(2, 3);
    Slot(4) = {"", 12, 40}; // digit memory 3: a cell
    // A tracked unit is stored as its negated index in X, with its serial number in Y. Slot 6 is
    // digit memory 5, hence the value 53 below, which is 48 + 5.
    Slot(6) = {"", static_cast<int16_t>(-unit),
               world.game.Units.SerialNumber[static_cast<size_t>(unit)]};
    Slot(11) = {"Harbour|48", 3, 3};                      // a named cell whose name holds "|"
    Slot(12) = {"Scout", static_cast<int16_t>(-unit), 0}; // a named tracked unit
    Slot(13) = {"Gone", 0, 0};                            // deleted: its name stays

    Open("MEMORY//RE");
    const auto recall = Items();
    ASSERT_EQ(recall.size(), 4u);
    EXPECT_EQ(recall[0], (std::pair<std::string, int16_t>{"Location at 12, 40 (3), 3", 51}))
        << "digit memory 3 runs the key of digit 3";
    const CellCoord at = world.game.Units.Position[static_cast<size_t>(unit)];
    EXPECT_NE(recall[1].first.find(" at " + std::to_string(at.x) + ", " + std::to_string(at.y) +
                                   " (5), "),
              std::string::npos)
        << recall[1].first;
    EXPECT_EQ(recall[1].second, 53);
    // Value 0 shows that the "|48" in the name was not taken as a command.
    EXPECT_EQ(recall[2], (std::pair<std::string, int16_t>{"Harbour|48", 0}));
    EXPECT_EQ(recall[3], (std::pair<std::string, int16_t>{"Scout (tracked)", 0}));

    Open("MEMORY//RE", 999); // named memories only
    EXPECT_EQ(Items().size(), 2u);

    Open("MEMORY//SE");
    // Both tracked units drop out, leaving only fixed cells. The digit's value is 2000 + 51.
    EXPECT_EQ(Items(), (std::vector<std::pair<std::string, int16_t>>{
                           {"Location at 12, 40 (3), Control-3", 2051}, {"Harbour|48", 0}}));

    Open("MEMORY//TR");
    EXPECT_EQ(Items().front(),
              (std::pair<std::string, int16_t>{"Unit (0), Shift-Control-0", 3048}));
    EXPECT_EQ(Items().back().second, 3192);

    Open("MEMORY//SA");
    EXPECT_EQ(Items().size(), 14u) << "ten digits, three names, and the named save";
    EXPECT_EQ(Items()[12], (std::pair<std::string, int16_t>{"Gone", 0}));
}

TEST_F(MemoryMenusTest, NamedMemoriesGoDeleteAndRefuse) {
    Slot(11) = {"Harbour|48", 4, 3};
    Slot(12) = {"Gone", 0, 0};
    Open("MEMORY//SA");
    // Choosing the line whose name holds "|48" goes to its own cell, not to digit memory 0.
    view.SelectLine(10);
    // The answer is queued before Enter is pressed, since arriving asks for the name.
    world.services.AnswerInputBox("Ridge"); // the cursor's new area is named on arrival
    Press(13);
    EXPECT_EQ(world.game.MapCursor, (CellCoord{4, 3}));
    EXPECT_FALSE(menus.IsOpen());

    Open("MEMORY//SA");
    view.SelectLine(11);
    // Clears earlier sounds, so the error cue can only come from this key press.
    world.services.Clear();
    Press(13);
    EXPECT_TRUE(world.services.SoundPlayed("error.wav")) << "a deleted memory";

    Open("MEMORY//RE");
    // Named memories follow the digits and the deleted one is not listed, so the last line is slot
    // 11.
    view.SelectLine(static_cast<int>(menus.Lines().size()) - 1);
    Press(46); // Delete on the named memory clears it without a word
    EXPECT_EQ(Slot(11).X, 0);
    EXPECT_EQ(Slot(11).Name, "Harbour|48");

    world.services.Clear();
    Open("MEMORY//RE");
    EXPECT_FALSE(menus.IsOpen());
    EXPECT_TRUE(world.services.SoundPlayed("error.wav")) << "nothing left to recall";
}

TEST_F(MemoryMenusTest, MemoryMenuOffersWhatTheSlotsHold) {
    Open("COMMANDS//ME");
    EXPECT_EQ(view.shownLines,
              (std::vector<std::string>{"Save Location to Memory", "Track unit with Memory"}));
    EXPECT_EQ(state.MenuHistory[1], "COMMANDS//ME");
    // One filled slot is enough to bring in the recall and set-path lines.
    Slot(3) = {"", 5, 5};
    Open("COMMANDS//ME");
    EXPECT_EQ(view.shownLines, (std::vector<std::string>{"Recall Memory", "Save Location to Memory",
                                                         "Track unit with Memory",
                                                         "Set Path to Location in Memory"}));
}

TEST_F(MemoryMenusTest, PathToANamedMemory) {
    Slot(11) = {"Hill", 4, 3};
    world.game.SelectedUnit = world.UnitAt(2, 3);
    Open("MEMORY//SE");
    view.SelectLine(0);
    Press(13);
    EXPECT_TRUE(world.services.WasSaid(
        UnitNameForPlayer(world.game, world.game.SelectedUnit, -1, 0) + " path set to 4, 3."));
    // The cursor stays with the unit: only the path takes the memory's cell.
    EXPECT_EQ(world.game.MapCursor,
              world.game.Units.Position[static_cast<size_t>(world.game.SelectedUnit)]);
    EXPECT_TRUE(menus.IsOpen()) << "the set-path menu stays";
}

} // namespace
} // namespace vellumar::menus
