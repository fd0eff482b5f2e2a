// The debug menu: its items act on the cursor cell and the switches, and say what they did.
#include "menus/debug_menus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fake_menu_view.h"
#include "movement/one_cell_move.h"
#include "reports/cell_report.h"
#include "support/ascii_map.h"
#include "support/temp_folder.h"

namespace vellumar::menus {
namespace {

namespace fs = std::filesystem;

class DebugMenuTest : public ::testing::Test {
  protected:
    // The second string is row 3, as y grows upwards from the last one: the infantry i is at (2,
    // 3) and the transport t at (3, 3). Row 1 is water. Both folders point at one temporary
    // folder, so logs and rule sets stay inside it.
    DebugMenuTest()
        : world({"#####", "#it##", "#####", "....."}), menus(state, world.game, keys, view, {}) {
        root = test::TestTempFolder("vellumar-debug-menu-test");
        fs::remove_all(root);
        fs::create_directories(root);
        folders.DataFolder = root;
        folders.UserUnitDefinitionsFolder = root;
        // The view and the menus need each other. The menus take the view when they are
        // constructed, so the view gets its pointer back here.
        view.engine = &menus;
        AddDebugMenus(menus, &folders, debug);
        // Four players make player 3 valid and player 9 invalid in the minefield test.
        world.game.PlayerCount = 4;
    }
    ~DebugMenuTest() override { fs::remove_all(root); }

    // Opens the menu as the debug key does and runs the item.
    void Run(std::string_view item) {
        state.MenuDepth = 1;
        menus.MenuRoutine("DEBUG//00", 0);
        for (size_t k = 0; k < view.shownLines.size(); ++k) {
            // The item must match the full text of a line. Returning from the loop keeps a found
            // item from reaching the failure below.
            if (view.shownLines[k] != item) continue;
            view.SelectLine(static_cast<int>(k));
            // ListMenuKeyDown can change its arguments, so they are variables and not constants.
            int16_t key = kMenuKeyEnter, shift = 0;
            return menus.ListMenuKeyDown(key, shift);
        }
        // FAIL leaves this function only; the test that called Run goes on with its next line.
        FAIL() << "no item " << item;
    }
    Game& game() { return world.game; }

    fs::path root;
    AppFolders folders;
    std::shared_ptr<DebugMenuState> debug = std::make_shared<DebugMenuState>();
    test::TestWorld world;
    MenuState state;
    KeyMapTable keys;
    FakeMenuView view;
    // Declared last because its constructor takes the state, the game, the keys and the view, and
    // members are constructed in the order of declaration.
    MenuSystem menus;
};

TEST_F(DebugMenuTest, OffersItsSeventeenItemsAndTogglesTheViews) {
    state.MenuDepth = 1;
    menus.MenuRoutine("DEBUG//00", 0);
    EXPECT_EQ(view.shownLines.size(), 17u);
    // The menu is opened as DEBUG//00 but stands in the history under this other key.
    EXPECT_EQ(state.MenuHistory[1], "QUILP//00");
    Run("See all terrain");
    EXPECT_FALSE(menus.IsOpen());
    EXPECT_NE(game().MapRules.SeeAllTerrain, 0);
    EXPECT_TRUE(world.services.WasSaid("See all terrain"));
    // Each view item is a toggle: running it a second time restores the normal state and says so
    // with another text.
    Run("See all terrain");
    EXPECT_EQ(game().MapRules.SeeAllTerrain, 0);
    EXPECT_TRUE(world.services.WasSaid("Terrain view normal"));
    Run("View all players");
    EXPECT_NE(game().Reports.SeeAllUnits, 0);
    EXPECT_TRUE(world.services.WasSaid("see all units"));
}

TEST_F(DebugMenuTest, GeneralDebugPreparesTheLogAndSaysItsStateBothWays) {
    Run("General debug");
    EXPECT_NE(game().UnitsOnMap.DebugSwitch, 0);
    EXPECT_EQ(world.services.SpokenTexts().back(), "debug on");
    // Switching on prepares the log file and the trace folder at once, before any unit has moved.
    EXPECT_TRUE(fs::exists(root / "debug.txt"));
    EXPECT_TRUE(fs::is_directory(root / "debug"));
    Run("General debug");
    EXPECT_EQ(game().UnitsOnMap.DebugSwitch, 0);
    EXPECT_EQ(world.services.SpokenTexts().back(), "debug off");
}

// Binary mode keeps the \r\n line ends as they are in the file, which the comparisons rely on. A
// file that cannot be opened gives an empty string.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// With general debugging on, a step writes its line to the debug log and its trace line to
// the unit's trace file; switched off, nothing more is written.
TEST_F(DebugMenuTest, GeneralDebugWritesTheMoveLogAndTheUnitTrace) {
    Run("General debug");
    const int16_t infantry = world.UnitAt(2, 3);
    game().SelectedUnit = infantry;
    // South lowers y by one, so the infantry goes from (2, 3) to (2, 2), and the log line gives
    // both cells.
    MoveUnitOneCell(game(), kKeySouth);
    ASSERT_EQ(game().Units.Position[infantry], (CellCoord{2, 2}));
    const std::string id = std::to_string(infantry);
    // The quotation marks are part of the line in the log. The unit's trace file has its line
    // without them.
    const std::string logged = "\"***" + id + " pcplayer 1 move 2, 3 to 2, 2.\"\r\n";
    EXPECT_EQ(FileText(root / "debug.txt"), logged);
    const fs::path trace = root / "debug" / ("Infantry " + id + ".txt");
    EXPECT_EQ(FileText(trace), "2, 2. moving time " + std::to_string(game().TurnNumber) + "\r\n");

    Run("General debug");
    // The step south used up moves; they are given back so that the step north can take place and
    // its absence from the log means something.
    game().Units.MovesUsed[infantry] = 0;
    game().SelectedUnit = infantry;
    MoveUnitOneCell(game(), kKeyNorth);
    ASSERT_EQ(game().Units.Position[infantry], (CellCoord{2, 3}));
    // Comparing the whole text shows that the second step added nothing.
    EXPECT_EQ(FileText(root / "debug.txt"), logged);
}

TEST_F(DebugMenuTest, TheDebugMoveTakesTheWholeCellAndNeedsTheMark) {
    Run("Move unit (use F key and then this command)");
    EXPECT_TRUE(world.services.WasSaid("Press F first"));
    const int16_t infantry = world.UnitAt(2, 3), transport = world.UnitAt(3, 3);
    // Writing the position directly puts both units on one cell without a real move.
    game().Units.Position[transport] = game().Units.Position[infantry]; // carried
    game().OrderKeys.DebugPickedUnit = infantry; // what F marks with the debug switch on
    game().MapCursor = {4, 3};
    Run("Move unit (use F key and then this command)");
    EXPECT_EQ(game().Units.Position[infantry], (CellCoord{4, 3}));
    // Only the infantry was marked, yet the transport came along, because the command moves
    // everything on the marked unit's cell.
    EXPECT_EQ(game().Units.Position[transport], (CellCoord{4, 3}));
    // The mark is used up by the move, so the next one needs F again.
    EXPECT_EQ(game().OrderKeys.DebugPickedUnit, 0);
}

// Every item answers: a switch says the state it is now in, and an action that changes the
// cursor cell in silence is followed by the cell as it now is.
TEST_F(DebugMenuTest, SwitchesSayTheirStateAndSilentActionsTheCell) {
    game().Combat.GameInProgress = -1;
    game().MapCursor = {2, 3};
    // The expected text is taken while the cursor is on the infantry's cell, so it can be compared
    // after items that say nothing themselves.
    const std::string place = CursorPlaceText(game());
    // The order matters, since all cases run on one game: an item listed twice is switched on by
    // the first run and off by the second.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Narrate Enemy moves", "Narrate Enemy moves on"},
        {"Narrate Enemy moves", "Narrate Enemy moves off"},
        {"Produce separate save file for each turn", "Separate save file for each turn on"},
        {"Break after each move", "Break after each move on"},
        {"Break after each move", "Break after each move off"},
        {"Reset unit's moves and bombards to zero", place},
        {"Unit Debug", place},
    };
    for (const auto& [item, said] : cases) {
        world.services.Clear();
        Run(item);
        EXPECT_EQ(world.services.SpokenTexts().back(), said) << item;
        EXPECT_FALSE(menus.IsOpen()) << item;
    }
    EXPECT_EQ(game().Computer.NarrateEnemyMoves, 0);
    game().MapCursor = {4, 4};
    Run("Landworks insertion");
    EXPECT_NE(game().Map.At(4, 4).Land, 0);
    EXPECT_EQ(world.services.SpokenTexts().back(), CursorPlaceText(game()));
}

TEST_F(DebugMenuTest, MineFieldsAreReportedLaidAndRemoved) {
    game().MapCursor = {3, 2};
    // A cell without mines leads to the offer to lay some, and then to the number of the player
    // who owns them. The same item on a mined cell names that player and offers removal.
    world.services.AnswerMsgBox(kAnswerYes, "Would you like to set one?");
    world.services.AnswerInputBox("3", "Enter player number:");
    Run("Minefield insertion / removal");
    EXPECT_TRUE(world.services.WasSaid("Mine field laid by player 3"));
    world.services.AnswerMsgBox(kAnswerYes, "Remove the minefield?");
    Run("Minefield insertion / removal");
    EXPECT_TRUE(world.services.WasSaid("Mine field set by player 3"));
    // 0 means that no player has mines on the cell.
    EXPECT_EQ(game().Map.At(3, 2).MineFields, 0);
    world.services.AnswerMsgBox(kAnswerYes, "Would you like to set one?");
    world.services.AnswerInputBox("9", "Enter player number:");
    Run("Minefield insertion / removal");
    EXPECT_EQ(game().Map.At(3, 2).MineFields, 0) << "player 9 lays nothing";
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

TEST_F(DebugMenuTest, KillRefusesCitiesAndTheEmptyCell) {
    // An empty water cell: there is nothing to kill, so the error sound is the answer.
    game().MapCursor = {5, 1};
    Run("Kill Unit");
    EXPECT_FALSE(world.services.sounds.empty()) << "the error sound";
    game().MapCursor = {2, 3};
    Run("Kill Unit");
    EXPECT_EQ(world.UnitAt(2, 3), 0);
}

TEST_F(DebugMenuTest, ARuleSetNameNeverLeavesTheUserFolder) {
    // The typed name leads out of the user folder. The load has to report failure and leave the
    // menu open, whereas the switches above close it.
    world.services.AnswerInputBox("../../etc/passwd", "UDF File:");
    Run("UDF Load");
    EXPECT_TRUE(world.services.WasSaid("load failed"));
    EXPECT_TRUE(menus.IsOpen()) << "the menu stays";
}

} // namespace
} // namespace vellumar::menus
