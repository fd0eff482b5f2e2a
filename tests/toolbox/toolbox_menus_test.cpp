// The builder's and toolbox menus through the menu engine, and the toolbox runs they
// start: file choice, the check loop, the backup and the items that are not editors.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "../menus/fake_menu_view.h"
#include "editor_fixture.h"
#include "menus/toolbox_menus.h"
#include "toolbox/toolbox_runs.h"
#include "unitdefs/unit_definitions.h"

namespace vellumar::toolbox {
namespace {

namespace fs = std::filesystem;

const fs::path kStandardRules = fs::path(VELLUMAR_DATA_DIR) / "Unit Definitions/Standard.txt";

// Drives the real menu engine over a fake view, so a test acts through the lines on show. The
// folder, the scripted player and the file choices come from EditorFixture; chosen is what a file
// choice returns, and an empty one stands for Cancel.
class ToolboxMenusTest : public test::EditorFixture {
  protected:
    // The engine takes the view and the view needs the engine, so the pointer back is set once the
    // engine exists.
    ToolboxMenusTest() : menus(menuState, game, keys, view, {}) {
        view.engine = &menus;
        menus::AddStandardMenus(menus);
        menus::AddToolboxMenus(menus, host);
    }
    // Activates the line of the menu on show that reads `shown`, as Enter would.
    void Choose(const std::string& shown) {
        const auto& lines = view.shownLines;
        const auto line = std::find(lines.begin(), lines.end(), shown);
        // ASSERT_NE leaves only this helper, not the test that called it, so after a missing line
        // the test goes on with the menu unchanged.
        ASSERT_NE(line, lines.end()) << shown;
        view.SelectLine(static_cast<int>(line - lines.begin()));
        int16_t key = menus::kMenuKeyEnter;
        int16_t shift = 0;
        menus.ListMenuKeyDown(key, shift);
    }
    // The shipped templates, a new file "fresh" of the units Scout and Town, and every
    // list of choices finished at once.
    void AnswerNewFileOfScoutAndTown() {
        host.ProgramFolder = [] { return std::string(VELLUMAR_DATA_DIR) + "/"; };
        player.OnYesNo("create a new UDF file?", kAnswerYes);
        player.On("What would you like to call your UDF File:", "fresh");
        player.On("Number of units in UDF", "2");
        player.On("Name of Unit 1", "Scout");
        player.On("Name of Unit 2", "Town");
        // The bars on both sides match the entry only where it is not preselected, since a
        // preselected one carries an asterisk. For other lists the rule gives no answer of its
        // own.
        player.pickRule = [](std::string_view spec) -> std::optional<std::string> {
            if (spec.find("|Finished selection|") != std::string_view::npos)
                return "Finished selection";
            return std::nullopt;
        };
    }
    void OpenToolbox() {
        menus.MenuRoutine("MENU//01", 0);
        Choose("Builder's Menu");
        Choose("Unit Definition File Toolbox");
    }

    // The engine is built from the state, the keys and the view, so these must be declared before
    // it.
    MenuState menuState;
    KeyMapTable keys;
    menus::FakeMenuView view;
    menus::MenuSystem menus;
};

TEST_F(ToolboxMenusTest, BuilderAndToolboxMenusListTheirItems) {
    menus.MenuRoutine("MENU//01", 0);
    Choose("Builder's Menu");
    EXPECT_EQ(view.shownLines,
              (std::vector<std::string>{"New Map", "Load Map", "Unit Definition File Toolbox",
                                        "Sound Pack Creator"}));
    Choose("Unit Definition File Toolbox");
    EXPECT_EQ(view.shownLines,
              (std::vector<std::string>{
                  "General UDF Creator - Step 1", "Unit Creater - Step 2",
                  "Attack Table Creater - Step 3", "Build Table Creater - Step 4",
                  "Create Parsed UDF File - Last Step", "Edit UDF Text file in your text editor"}));
    EXPECT_EQ(menuState.MenuName, "TOOLBOX");
}

// Leaving the file choice empties the unit table down to entry 0. Units are numbered from 1, so a
// count of 0 goes with a size of 1.
TEST_F(ToolboxMenusTest, CancelledChoiceEmptiesTheTablesAndOpensTheMainMenu) {
    Types({"Inf"});
    chosen = "";
    OpenToolbox();
    Choose("Unit Creater - Step 2");
    EXPECT_EQ(game.Rules.UnitTypeCount, 0);
    EXPECT_EQ(game.Rules.UnitTypes.size(), 1u);
    EXPECT_EQ(menuState.MenuName, "MENU");
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].Title, "Select XML text File to Load");
    EXPECT_EQ(choices[0].Pattern, "*.txt");
    EXPECT_EQ(choices[0].Flags, 8);
    // A path that ends in a slash names no file and is treated like a cancelled choice. The main
    // menu is already on show, so the test walks down from there without OpenToolbox.
    chosen = folder.string() + "/";
    Choose("Builder's Menu");
    Choose("Unit Definition File Toolbox");
    Choose("Attack Table Creater - Step 3"); // a folder was chosen
    EXPECT_EQ(menuState.MenuName, "MENU");
}

TEST_F(ToolboxMenusTest, AFailedBackupStopsTheRunBeforeTheEditor) {
    fs::copy_file(kStandardRules, path);
    fs::create_directory(path + "_Backup"); // the backup cannot replace a folder
    OpenToolbox();
    Choose("Attack Table Creater - Step 3");
    EXPECT_FALSE(player.WasSaid("Backing up Unit Definition text file"));
    // The last three texts must be the backup error, the name of the main menu and its first line,
    // in that order.
    const auto spoken = player.SpokenTexts();
    // Guards the index below, which would wrap round on a shorter list.
    ASSERT_GE(spoken.size(), 3u);
    EXPECT_TRUE(
        StartsWith(spoken[spoken.size() - 3], "Could not back up the Unit Definition text file."));
    // The main menu is back, named, on its first line.
    EXPECT_EQ(menuState.MenuName, "MENU");
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(std::vector<std::string>(spoken.end() - 2, spoken.end()),
              (std::vector<std::string>{"Main Menu", "Single-Player Game"}));
    EXPECT_FALSE(WasAsked("Select the unit you wish to enter into the attack table"));
}

// The unknown tag makes the check fail each time. OK on the second box parses the file again and
// Cancel ends the loop, so the pair of questions is scripted twice, in order. The run ends before
// a check has passed, and no backup may be left.
TEST_F(ToolboxMenusTest, ParseAgainUntilCancelLeavesNoBackup) {
    Write("rules.txt", "<UNIT=1>\r\n<Bogus=1>\r\n</UNIT>\r\n");
    player.OnYesNo("Would you like to edit the XML text file?", kAnswerNo);
    player.OnYesNo("Fix your Unit Definition text file, save it,   and then press OK.", kAnswerOk);
    player.OnYesNo("Would you like to edit the XML text file?", kAnswerNo);
    player.OnYesNo("Fix your Unit Definition text file", kAnswerCancel);
    Toolbox box = Box();
    EXPECT_EQ(BuildTableRun(box), RunEnd::NoMenu);
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_FALSE(fs::exists(path + "_Backup"));
}

// The desktop's close on a question of a run: every question after it is answered as the
// program ends it (Cancel), and the run comes back at once, writing nothing.
struct EndingCase {
    std::string name;
    // Scripts the answers that lead the run up to the question named in endsOn.
    std::function<void(test::ScriptedPlayer&)> answersBefore;
    std::string endsOn;
    RunEnd (*run)(Toolbox&);
    RunEnd expected;
    std::string untouched; // a file in the folder that stays as it was, or absent
    friend void PrintTo(const EndingCase& row, std::ostream* out) { *out << row.name; }
};

// ToolboxMenusTest is already a test class, so the parameter comes in through the interface class;
// TestWithParam would bring in a second test base.
class RunsAsTheProgramEnds : public ToolboxMenusTest,
                             public ::testing::WithParamInterface<EndingCase> {};

TEST_P(RunsAsTheProgramEnds, ComeBackAtOnceWritingNothing) {
    const EndingCase& row = GetParam();
    fs::copy_file(kStandardRules, path);
    // A missing file reads as (absent), so a row can also demand that a file is not created, as
    // the two rows on fresh.txt do.
    const auto contents = [this, &row] {
        return fs::exists(folder / row.untouched) ? Read(row.untouched) : "(absent)";
    };
    const std::string before = contents();
    // Before the close an empty entry is Enter; after it, an empty entry counts as cancelled.
    host.InputBoxCancelled = [this] { return player.ending; }; // as the desktop's boxes
    row.answersBefore(player);
    player.endsOn = row.endsOn;
    Toolbox box = Box();
    EXPECT_EQ(row.run(box), row.expected);
    // Without this a row whose question did not come up could pass unnoticed, as its file would be
    // untouched then too.
    EXPECT_TRUE(player.ending) << "the close came on \"" << row.endsOn << "\"";
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_EQ(contents(), before);
}

// Shared by both rows on a new file. At namespace scope it can be called in the lambda of a row
// without a capture.
const auto kNewFile = [](test::ScriptedPlayer& p) {
    p.OnYesNo("create a new UDF file?", kAnswerYes);
    p.On("What would you like to call your UDF File:", "fresh");
};

// The close falls on the count of units, on the second of two names, and on the unit choice with
// no scripted answer before it. The first two must leave no fresh.txt, the last an unchanged
// rules.txt.
INSTANTIATE_TEST_SUITE_P(
    Loops, RunsAsTheProgramEnds,
    ::testing::Values(EndingCase{"UnitCountOfANewFile", kNewFile, "Number of units in UDF",
                                 GeneralSectionRun, RunEnd::NoMenu, "fresh.txt"},
                      EndingCase{"UnitNameOfANewFile",
                                 [](test::ScriptedPlayer& p) {
                                     kNewFile(p);
                                     p.On("Number of units in UDF", "2");
                                     p.On("Name of Unit 1", "Scout");
                                 },
                                 "Name of Unit 2", GeneralSectionRun, RunEnd::NoMenu, "fresh.txt"},
                      EndingCase{"AnotherUnitBlock", [](test::ScriptedPlayer&) {},
                                 "Select the unit you wish to enter or edit", UnitBlockRun,
                                 RunEnd::NoMenu, "rules.txt"}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

TEST_F(ToolboxMenusTest, CompileWritesTheRuleSetAndEditOpensTheFile) {
    fs::copy_file(kStandardRules, path);
    OpenToolbox();
    Choose("Create Parsed UDF File - Last Step");
    EXPECT_TRUE(player.WasSaid("Parsed Successfully"));
    // The compiled file stands beside the text file, with the ending udf in place of txt.
    EXPECT_TRUE(fs::exists(folder / "rules.udf"));
    EXPECT_EQ(menuState.MenuName, "MENU"); // a finished run is back in the main menu too
    EXPECT_TRUE(view.shown);
    // Called directly, so that the test can see how the run ended. The compile made a file choice
    // of its own, so the one of EditRun is the last in choices.
    Toolbox box = Box();
    EXPECT_EQ(EditRun(box), RunEnd::NoMenu);
    EXPECT_EQ(choices.back().Title, "Select XML text File to edit in your text editor");
    EXPECT_EQ(player.editorOpened, std::vector<std::string>{path});
}

// The name is asked for three times: ../away is refused for its folder, taken is turned down
// because the player keeps the old file, and the empty name gives up. Giving up here returns
// MainMenu, not the NoMenu of a finished run.
TEST_F(ToolboxMenusTest, NewFileNamesAreCheckedAndAnExistingFileIsKept) {
    Write("taken.txt", "keep me");
    player.OnYesNo("create a new UDF file?", kAnswerYes);
    player.On("What would you like to call your UDF File:", "../away");
    player.On("What would you like to call your UDF File:", "taken");
    player.OnYesNo("taken.txt file already exists. Would you like to delete the old version?",
                   kAnswerNo);
    player.On("What would you like to call your UDF File:", "");
    Toolbox box = Box();
    EXPECT_EQ(GeneralSectionRun(box), RunEnd::MainMenu);
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_TRUE(WasAsked("A file name must not hold a folder: ../away"));
    EXPECT_EQ(Read("taken.txt"), "keep me");
}

TEST_F(ToolboxMenusTest, ANewFileFromTheShippedTemplateCompiles) {
    Toolbox box = Box();
    AnswerNewFileOfScoutAndTown();
    player.On("Unit that cities build when a game starts", "Scout");
    // The comma at the end must not add a nameless third faction.
    player.On("Names of the factions", "North, South,");
    player.OnYesNo("add additional terrain?", kAnswerYes);
    player.On("Flags of this terrain", "Impassable");
    player.On("Name of the terrain", "cliffs");
    player.OnYesNo("add additional terrain?", kAnswerNo);
    player.OnYesNo("go through and edit what you just entered?", kAnswerNo);
    EXPECT_EQ(GeneralSectionRun(box), RunEnd::NoMenu);
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_EQ(state.EditedUdfPath, (folder / "fresh.txt").string());
    EXPECT_TRUE(player.WasSaid("No errors"));
    const RuleSet& rules = game.Rules;
    EXPECT_EQ(rules.UnitTypeCount, 2);
    EXPECT_EQ(rules.Type(2).Name, "Town");
    // Scout is stored by its number as the first unit of the file; Town is 2.
    EXPECT_EQ(rules.General.DefaultBuild, 1);
    EXPECT_EQ(rules.General.ValidFactions, (std::vector<std::string>{"North", "South"}));
    ASSERT_EQ(rules.TerrainCount, 1);
    EXPECT_EQ(rules.Terrains[1].TerrainName, "cliffs");
    EXPECT_EQ(rules.Terrains[1].Impassable, -1);
    // No answer in this script names the sound, so it comes from the template.
    EXPECT_EQ(rules.General.Sound(SoundRole::GameWonSound), "wongame.wav");
}

// A rule set made with the shipped templates, each unit given only its name, the way it
// moves and whether it is a city, every other question left at its default, compiles at
// every check level the toolbox uses.
TEST_F(ToolboxMenusTest, ARuleSetMadeWithTheDefaultsCompilesAtEveryCheckLevel) {
    AnswerNewFileOfScoutAndTown();
    player.OnYesNo("add additional terrain?", kAnswerNo);
    player.OnYesNo("go through and edit what you just entered?", kAnswerNo);
    Toolbox box = Box();
    ASSERT_EQ(GeneralSectionRun(box), RunEnd::NoMenu);
    // The file made by step 1 becomes the one that the unit editor and the compiler open.
    chosen = state.EditedUdfPath;
    // Both units are scripted before the run starts. Only Town is answered as a city, and only
    // Town ends the loop: Yes after Scout brings up the unit choice again, No after Town finishes
    // it.
    for (const char* unit : {"Scout", "Town"}) {
        player.On("Select the unit you wish to enter or edit", unit);
        player.OnYesNo("Does this unit bombard", kAnswerNo);
        if (std::string_view(unit) == "Town") player.On("Is this unit a city", "True");
        player.On("Does it move on land", "True");
        player.OnYesNo("review and edit this unit?", kAnswerNo);
        player.OnYesNo("edit or add another unit?",
                       unit == std::string_view("Town") ? kAnswerNo : kAnswerYes);
    }
    ASSERT_EQ(UnitBlockRun(box), RunEnd::NoMenu);
    EXPECT_TRUE(player.AllScriptUsed());
    // Each level compiles the same file again and must return 0; on a failure the last recorded
    // question is added to the message.
    for (int16_t level = 1; level <= 3; ++level) {
        std::string noOutput;
        EXPECT_EQ(CompileUnitDefinitions(game, chosen, noOutput, level), 0)
            << "level " << level << ": " << Asked().back();
    }
    EXPECT_EQ(game.Rules.UnitTypeCount, 2);
    EXPECT_GT(game.Rules.Type(1).Order, 0);
}

TEST_F(ToolboxMenusTest, SoundPackCreatorRunsOrIsReportedMissing) {
    menus.MenuRoutine("MENU//01", 0);
    Choose("Builder's Menu");
    Choose("Sound Pack Creator");
    EXPECT_TRUE(WasAsked("The sound pack creator is not available."));
    // However the creator ends, the main menu takes the next key.
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(menuState.MenuName, "MENU");
    int created = 0;
    host.CreateSoundPack = [&created] { ++created; };
    // A second engine is built once the creator is set, with the view pointed at it, and the item
    // is opened directly by its path. The creator must run exactly once.
    menus::MenuSystem withCreator(menuState, game, keys, view, {});
    view.engine = &withCreator;
    menus::AddStandardMenus(withCreator);
    menus::AddToolboxMenus(withCreator, host);
    withCreator.MenuRoutine("BUILDER//SO", 0);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(menuState.MenuName, "MENU");
}

// Each tool left by its first Cancel opens the main menu; every menu under it then leads
// back to it by Escape, Left and Backspace, through each level between.
TEST_F(ToolboxMenusTest, EveryMenuLeadsBackAfterEveryCancelledTool) {
    // An empty choice cancels the tools that start by choosing a file.
    chosen = "";
    // Step 1 makes a new file, whose name box is left empty.
    player.yesNoRule = [](std::string_view text) -> std::optional<int16_t> {
        if (text.find("create a new UDF file?") != std::string_view::npos) return kAnswerYes;
        return std::nullopt;
    };
    const std::vector<std::string> tools = {
        "General UDF Creator - Step 1",       "Unit Creater - Step 2",
        "Attack Table Creater - Step 3",      "Build Table Creater - Step 4",
        "Create Parsed UDF File - Last Step", "Edit UDF Text file in your text editor"};
    // The lines chosen from the main menu down, and how many Backs lead up again.
    const std::vector<std::vector<std::string>> submenus = {
        {"Single-Player Game"},
        {"HELP"},
        {"Builder's Menu"},
        {"Builder's Menu", "Unit Definition File Toolbox"},
    };
    // Six tools, three keys and four menus give 72 walks. Each Back climbs one level, so the way
    // up from the toolbox takes two, and the main menu must come up with the line first chosen
    // selected again.
    for (const std::string& tool : tools) {
        for (const int16_t back :
             {menus::kMenuKeyEscape, menus::kMenuKeyLeft, menus::kMenuKeyBackspace}) {
            SCOPED_TRACE(tool + ", key " + std::to_string(back));
            OpenToolbox();
            Choose(tool);
            ASSERT_EQ(menuState.MenuName, "MENU");
            // This path holds menu lines and hides the fixture's path, a file name, inside the
            // loop.
            for (const auto& path : submenus) {
                for (const std::string& line : path)
                    Choose(line);
                for (size_t level = 0; level < path.size(); ++level) {
                    int16_t key = back, shift = 0;
                    menus.ListMenuKeyDown(key, shift);
                }
                EXPECT_EQ(menuState.MenuName, "MENU") << path.back();
                EXPECT_EQ(view.shownLines[static_cast<size_t>(view.selected)], path.front());
            }
        }
    }
}

} // namespace
} // namespace vellumar::toolbox
