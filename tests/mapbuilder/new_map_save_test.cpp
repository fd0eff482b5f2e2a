/*
 * Exercises the life of a map around the editing itself: making a new one, saving and exporting
 * it, leaving the builder, and playing the result. SavingFixture gives each test its own data
 * folder and answers the file chooser from a string the test sets, while questions are answered in
 * advance through the services. Most tests then press a key and look at the disk, the remembered
 * path and the builder's flags. The last one takes a map through the whole chain, from keys to a
 * saved file, a new game, a played period and its autosave.
 */
#include "mapbuilder/new_map.h"
#include "mapbuilder/save_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/map_file_loading.h"
#include "app/new_game.h"
#include "builder_fixture.h"
#include "combat/end_of_period.h"
#include "gamestate/compiled_rule_set.h"
#include "gamestate/game_files.h"

namespace vellumar::mapbuilder {
namespace {

namespace fs = std::filesystem;
using test::BuilderFixture;
using test::WaterPicture;

constexpr int16_t kF4 = 115, kF5 = 116, kQ = 81, kS = 83, kY = 89;

// A builder over a fresh data folder; the file chooser answers with a path in it.
class SavingFixture : public BuilderFixture {
  public:
    SavingFixture() : BuilderFixture(WaterPicture(20, 15), 5) {
        // The process number and the test name keep runs in parallel apart. The name of a
        // parameterised test contains a slash, so the root may be nested; create_directories makes
        // the parents as well.
        root = fs::temp_directory_path() /
               ("builder_save_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run that ended early may have left under the same name, so that
        // the checks for written files start from nothing.
        fs::remove_all(root);
        fs::create_directories(root / "YourCustomMaps");
        fs::create_directories(root / "rules");
        game.Period.Folders.Files.DataFolder = root;
        game.Period.Folders.Files.UnitDefinitionsFolder = root / "rules";
        // The hook captures this fixture, so the object must stay where it is while the builder
        // can call it. Each request is recorded before the answer is given.
        program.Builder.Hooks.ChooseFile = [this](const dialogs::ChooseFileRequest& request) {
            requests.push_back(request);
            return chosen;
        };
    }
    ~SavingFixture() { fs::remove_all(root); }

    fs::path root;
    // Empty by default, which the builder takes as a cancelled choice.
    std::string chosen;
    std::vector<dialogs::ChooseFileRequest> requests;
};

TEST(SaveMap, ANewNameIsAskedInTheCustomMapsFolderAndGetsItsExtension) {
    SavingFixture f;
    f.Start();
    f.chosen = (f.root / "YourCustomMaps" / "coast").string();
    f.services.AnswerMsgBox(kAnswerOk, "Note that this map is not verified");
    f.Press(kF4);
    ASSERT_EQ(f.requests.size(), 1u);
    // The start folder is passed with a trailing slash, so the comparison adds one.
    EXPECT_EQ(f.requests[0].StartFolder, (f.root / "YourCustomMaps").string() + "/");
    EXPECT_EQ(f.requests[0].Pattern, "*.mf");
    EXPECT_EQ(f.requests[0].DefaultName, "NewMap.mf");
    EXPECT_TRUE(fs::exists(f.root / "YourCustomMaps" / "coast.mf"));
    EXPECT_TRUE(f.services.WasSaid("saved"));
    EXPECT_EQ(f.game.GameWide.GameName, "coast");
    EXPECT_TRUE(f.services.AllAnswersUsed());
    // The note about an unverified map comes with each save, so it needs a second answer, though
    // the name is not asked again.
    f.services.AnswerMsgBox(kAnswerOk, "Note that this map is not verified");
    f.Press(kF4);
    EXPECT_EQ(f.requests.size(), 1u) << "the second save writes to the same file";
}

TEST(SaveMap, AMissingCustomMapsFolderIsMadeBeforeTheNameIsAsked) {
    SavingFixture f;
    f.Start();
    // Removed after Start, so it must be the save itself that makes the folder again.
    fs::remove_all(f.root / "YourCustomMaps");
    f.chosen = (f.root / "YourCustomMaps" / "coast").string();
    f.services.AnswerMsgBox(kAnswerOk, "Note that this map is not verified");
    f.Press(kF4);
    EXPECT_TRUE(fs::exists(f.root / "YourCustomMaps" / "coast.mf"));
    EXPECT_TRUE(f.services.WasSaid("saved"));
}

// The names a save is given, and where the map is written (or that nothing is).
struct NameCase {
    const char* name;
    const char* given;   // relative to the data folder
    const char* written; // "" when refused
    const char* message; // the refusal's text
};

class SaveMapNames : public testing::TestWithParam<NameCase> {};

TEST_P(SaveMapNames, WritesOrRefuses) {
    const NameCase& c = GetParam();
    SavingFixture f;
    f.Start();
    // A verified map brings no note when it is saved, so the only message box to answer is the
    // refusal, in the cases that have one.
    f.game.GameWide.MapVerified = -1;
    // A folder that itself ends in .sf shows whether the extension is replaced at the end of the
    // path only or wherever it is found first.
    fs::create_directories(f.root / "saves.sf");
    f.program.Builder.GameFilePath = (f.root / c.given).string();
    if (*c.message) f.services.AnswerMsgBox(kAnswerOk, c.message);
    f.Press(kF4);
    EXPECT_TRUE(f.services.AllAnswersUsed());
    if (*c.written) {
        EXPECT_TRUE(fs::exists(f.root / c.written));
        // The remembered path follows the file actually written, so war.sf becomes war.MF and
        // later saves go there too.
        EXPECT_EQ(f.program.Builder.GameFilePath, (f.root / c.written).string());
    } else {
        EXPECT_FALSE(f.services.WasSaid("saved"));
        EXPECT_TRUE(f.program.Builder.GameFilePath.empty()) << "the next F4 asks again";
    }
}

// A saved game's name gets the extension .MF in capitals, while a name that already ends in .mf is
// kept as typed. Other endings are refused and nothing is written; .mfx is the export's and
// belongs to Control-F4.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveMapNames,
    testing::Values(NameCase{"SavedGameBecomesMap", "war.sf", "war.MF", ""},
                    NameCase{"OnlyTheFinalExtension", "saves.sf/war.sf", "saves.sf/war.MF", ""},
                    NameCase{"MapKept", "saves.sf/war.mf", "saves.sf/war.mf", ""},
                    NameCase{"TextRefused", "coast.txt", "", "Bad file type. Must be .mf or .mfx"},
                    NameCase{"ExportRefused", "coast.mfx", "", "press Control-F4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveMap, ExportOffersTheMapsNameWithAnX) {
    SavingFixture f;
    f.Start();
    f.program.Builder.GameFilePath = (f.root / "war.mf").string();
    f.chosen = (f.root / "war.mfx").string();
    f.Press(kF4, kControlBit);
    ASSERT_EQ(f.requests.size(), 1u);
    EXPECT_EQ(f.requests[0].DefaultName, "war.mfx");
    EXPECT_EQ(f.requests[0].Title, "Enter Filename for Saved XTML map");
    EXPECT_TRUE(fs::exists(f.root / "war.mfx"));
    // An export does not take over the remembered path, so a plain F4 afterwards still writes the
    // map itself.
    EXPECT_EQ(f.program.Builder.GameFilePath, (f.root / "war.mf").string());
    // An empty answer from the chooser counts as a cancel and sounds the error.
    f.chosen.clear();
    f.Press(kF4, kControlBit);
    EXPECT_TRUE(f.ErrorSounded());
}

TEST(LeaveBuilder, NoSaveGoesToTheMainMenu) {
    SavingFixture f;
    f.Start();
    f.services.AnswerMsgBox(kAnswerNo, "Would you like to save any changes you may have made?");
    f.Press(kQ);
    EXPECT_EQ(f.game.MapBuilderActive, 0);
    EXPECT_EQ(f.game.MapBuilderMode, 0);
    EXPECT_EQ(f.program.Builder.BuilderStarted, 0);
    EXPECT_EQ(f.game.MapRules.SeeAllTerrain, 0);
    // The main menu opens once, after the builder's flags and its view of all terrain have been
    // switched off. A No to the question also means the chooser must not appear.
    EXPECT_EQ(f.menusOpened, (std::vector<std::string>{"MENU//01"}));
    EXPECT_TRUE(f.requests.empty());
}

TEST(LeaveBuilder, ACancelledSaveKeepsTheBuilderOpen) {
    SavingFixture f;
    f.Start();
    // The answer is Yes, but chosen is still empty, so the save is cancelled. Leaving then stops
    // as well, or the changes would be lost without the user having agreed.
    f.services.AnswerMsgBox(kAnswerYes, "Would you like to save any changes you may have made?");
    f.Press(kQ);
    EXPECT_TRUE(f.ErrorSounded());
    EXPECT_EQ(f.game.MapBuilderActive, -1);
    EXPECT_EQ(f.game.MapRules.SeeAllTerrain, -1);
    EXPECT_TRUE(f.menusOpened.empty());
    // After the cancelled choice the path holds the text "0", not an empty string.
    EXPECT_EQ(f.program.Builder.GameFilePath, "0");
}

TEST(LeaveBuilder, AnOwnerAbovePlayerCountRaisesItAndItsNameIsAsked) {
    SavingFixture f;
    f.Start();
    // A unit of player 4 forces the player count up to 4. The names of players 3 and 4 are blanked
    // first, so that both have to be asked for.
    f.world.AddUnit(vellumar::test::kArmour, 4, 2, 2);
    f.game.Players[3].PlayerName.clear();
    f.game.Players[4].PlayerName.clear();
    f.services.AnswerInputBox("Third", "Enter name for Player 3:");
    f.services.AnswerInputBox("Fourth", "Enter name for Player 4:");
    f.services.AnswerMsgBox(kAnswerNo);
    f.Press(kQ);
    EXPECT_EQ(f.game.PlayerCount, 4);
    EXPECT_EQ(f.game.Players[4].PlayerName, "Fourth");
    EXPECT_TRUE(f.services.AllAnswersUsed());
}

TEST(NewMap, AsksTheSizeUntilItFitsThenMakesTheMap) {
    SavingFixture f;
    std::string error;
    // The unit definition list is filled from the rules folder, so a rule set must be saved there
    // first; Test.udf is offered as "Test".
    ASSERT_TRUE(SaveCompiledRuleSet(f.root / "rules" / "Test.udf", f.game.Rules, error)) << error;
    f.game.Units.UnitCount = 0;
    f.game.GameWide.MapVerified = -1; // the map before it had passed its check
    // Each wrong answer brings a message and the same question again: text is refused, then 14,
    // one below the lowest size. The sizes accepted, 15 and 99, are the two ends of the range.
    f.services.AnswerInputBox("abc", "Enter the number of columns (x-axis size):");
    f.services.AnswerMsgBox(kAnswerOk, "Value must be numeric");
    f.services.AnswerInputBox("14");
    f.services.AnswerMsgBox(kAnswerOk, "X value must be 15 to 99");
    f.services.AnswerInputBox("15");
    f.services.AnswerInputBox("99", "Enter the number of Rows (Y-axis size):");
    // An empty choice is no answer here, and the list is shown a second time.
    f.services.AnswerPickList("", "What is the maximum number of computer and human players?");
    f.services.AnswerPickList("3");
    f.services.AnswerPickList("Test", "Select the Unit Definition File");
    BuilderRun run = f.Run();
    ASSERT_TRUE(NewMapDialog(run));
    EXPECT_TRUE(f.services.AllAnswersUsed());
    EXPECT_EQ(f.game.Map.Width(), 15);
    EXPECT_EQ(f.game.Map.Height(), 99);
    EXPECT_EQ(f.game.PlayerCount, 3);
    EXPECT_EQ(f.game.Players[2].PlayerName, "Enemy");
    EXPECT_EQ(f.game.Units.UnitCount, 0);
    // The far corner and the last player are read, so a map or a charted table sized too small
    // would show.
    EXPECT_EQ(f.game.Map.At(15, 99).Charted[3], -1);
    EXPECT_EQ(f.game.MapBuilderActive, -1);
    EXPECT_EQ(f.game.Combat.GameInProgress, -1);
    EXPECT_EQ(f.game.GameWide.UnitDefinitionFileName, (f.root / "rules" / "Test.udf").string());
    EXPECT_EQ(f.game.GameWide.MapVerified, 0) << "a new map has passed no check";
}

TEST(NewMap, CancelLeavesTheMapAndOpensTheMainMenu) {
    SavingFixture f;
    f.services.AnswerInputBox("20");
    // An empty answer to the second size is a cancel. The first size, already given, must not have
    // touched the old map.
    f.services.AnswerInputBox("");
    BuilderRun run = f.Run();
    EXPECT_FALSE(NewMapDialog(run));
    EXPECT_EQ(f.game.Map.Width(), 20);
    EXPECT_EQ(f.game.Map.Height(), 15);
    EXPECT_EQ(f.menusOpened, (std::vector<std::string>{"MENU//01"}));
}

// Closed on the question of the player count, which is asked until it has an answer: the
// new map is given up as a Cancel of its size gives it up, and the old map stays whole.
TEST(NewMap, ThePlayerCountEndsWithTheProgram) {
    SavingFixture f;
    const int16_t units = f.game.Units.UnitCount;
    f.services.AnswerInputBox("30");
    f.services.AnswerInputBox("40");
    f.services.AnswerPickList("", "What is the maximum number of computer and human players?");
    // The third question is the player count, after columns and rows. Without the close, an empty
    // choice would just bring the list back.
    f.CloseOnQuestion(3);
    BuilderRun run = f.Run();
    EXPECT_FALSE(NewMapDialog(run));
    EXPECT_TRUE(f.services.AllAnswersUsed());
    // The accepted 30 by 40 must not have been applied: the old map is replaced only once all the
    // questions are answered.
    EXPECT_EQ(f.game.Map.Width(), 20);
    EXPECT_EQ(f.game.Units.UnitCount, units);
    EXPECT_EQ(f.menusOpened, (std::vector<std::string>{"MENU//01"}));
}

TEST(ClearNames, OnlyTheAreaQuestionOnAMapWithoutUnits) {
    SavingFixture f;
    f.Start();
    // One answer is prepared for one question. With no units on the map there are no unit or city
    // names to ask about.
    f.services.AnswerMsgBox(kAnswerYes, "Are you sure you would like to clear all Land Mass");
    f.Press(122, kControlBit); // Ctrl+F11
    EXPECT_TRUE(f.services.AllAnswersUsed());
    EXPECT_EQ(f.Cues(), 1);
}

// A map made by keys, saved, loaded by the new-game code and played for a period.
TEST(BuiltMap, MadeByKeysSavedLoadedAndPlayed) {
    SavingFixture f;
    f.Start();
    f.game.MapCursor = {3, 3};
    f.services.AnswerInputBox("14");
    f.services.AnswerInputBox("9");
    f.Press(kS);
    // Each round presses F5 before placing its city, so that the two cities go to players 1 and 2.
    // They stand at (4, 8) and (15, 8), on the land made above.
    for (int16_t player : {1, 2}) {
        f.Press(kF5);
        f.game.MapCursor = {static_cast<int16_t>(player == 1 ? 4 : 15), 8};
        f.services.AnswerPickList("Keep it where it is 1", "is created...");
        f.services.AnswerPickList(""); // no production chosen yet
        f.Press(kY);
    }
    ASSERT_EQ(f.game.Units.CityCount, 2);
    f.game.GameWide.MapVerified = -1; // as the verification leaves a sound map
    f.chosen = (f.root / "YourCustomMaps" / "island").string();
    f.Press(kF4);
    const fs::path file = f.root / "YourCustomMaps" / "island.mf";
    ASSERT_TRUE(fs::exists(file));

    // The second game starts on a 3 by 3 map, so a width of 20 after loading can only have come
    // from the saved file.
    test::BuilderFixture other(WaterPicture(3, 3), 9);
    Game& game = other.game;
    // Both games share the folders, so the loading game finds the map and the rules where the
    // builder left them.
    game.Period.Folders.Files = f.game.Period.Folders.Files;
    game.MapBuilderActive = game.MapBuilderMode = 0;
    NewGameSetup setup;
    setup.Folders = game.Period.Folders.Files;
    InitializeBeginningOfGame(game, setup);
    setup.CurrentFilePath = file.string();
    ASSERT_EQ(StartNewGame(game, setup, -1, 0), 0);
    EXPECT_EQ(game.Map.Width(), 20);
    EXPECT_EQ(game.Units.CityCount, 2);
    // The owners are added, 1 + 2 = 3, so the check does not depend on which city has slot 1.
    EXPECT_EQ(game.Units.Owner[1] + game.Units.Owner[2], 3);
    EXPECT_EQ(game.BuiltMapGame, -1);
    EXPECT_EQ(game.Map.At(10, 8).Land, -1);
    // The autosave goes to this folder under the map's name, which gives island.sf below.
    game.Period.Folders.SinglePlayerFolder = f.root;
    game.Combat.GameInProgress = -1;
    // The lock must be off before the turn ends, or EndTurn would speak of the move lock instead
    // of playing the period.
    game.Movement.MoveLock = 0; // the game has begun
    other.services.Clear();
    EndTurn(game);
    EXPECT_FALSE(other.services.WasSaid("move lock"));
    EXPECT_TRUE(fs::exists(f.root / "island.sf")) << "the period's autosave of the game";
    int16_t flags = 0;
    std::string saved = (f.root / "island.sf").string();
    // Reading the autosave back shows that it is a complete game and not just a file that exists;
    // 0 means it loaded.
    EXPECT_EQ(LoadGameFile(game, game.Period.Folders.Files, saved, flags), 0);
    EXPECT_EQ(game.Units.CityCount, 2);
}

} // namespace
} // namespace vellumar::mapbuilder
