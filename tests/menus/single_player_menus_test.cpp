// The single-player menu and the new-game wizard walked by keys as a player walks them:
// from the main menu to a running game, a saved game loaded back, and the ways out.
#include "menus/single_player_menus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "fake_menu_view.h"
#include "gamestate/compiled_rule_set.h"
#include "gamestate/game_files.h"
#include "menus/menu_families.h"
#include "support/ascii_map.h"
#include "wizard_folders.h"
#include "world/unit_naming.h"

namespace vellumar::menus {
namespace {

namespace fs = std::filesystem;

// Walks the single-player menus from the main menu to a running, loaded or abandoned game. The
// constructor builds a folder tree for the test, hands the wizard a host with a fixed clock and a
// scripted file chooser, and opens the main menu. ToWorldMenu goes as far as the land and water
// list; the next Choose then asks the wizard's questions, so answers must be queued in services
// before it. Results are read from game, from state, which knows the menu shown, and from the
// files left in the folders.
class SinglePlayerTest : public ::testing::Test {
  protected:
    SinglePlayerTest() : menus(state, game, keys, view, {}) {
        // The test's name is part of the path, so tests do not find each other's saved games. Rows
        // of a parameterised test differ too, since their names end in the row's number.
        root = fs::temp_directory_path() /
               ("vellumar-wizard-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        folders = WizardFolders(root);
        // The game needs the folders as well as the wizard: its first period writes the saved game
        // into the single-player folder.
        game.Period.Folders = {
            {folders.DataFolder, folders.MultiPlayerFolder, folders.SystemUnitDefinitionsFolder},
            folders.SinglePlayerFolder};
        // Cities numbered and areas named by their kind: no naming questions.
        game.Options.NumericOptions[9] = kNamingNumbered;
        game.Options.NumericOptions[10] = kNamingGeneric;
        host.Folders = &folders;
        host.Now = WizardClock;
        // Answers with chosenPath as it stands when the chooser opens, so a test may set it at any
        // time before that. The titles are kept to show which choosers opened, and how often.
        host.ChooseFile = [this](const dialogs::ChooseFileRequest& request, std::string&) {
            chooserTitles.push_back(request.Title);
            return chosenPath;
        };
        host.RequestEndTurn = [this] { ++endTurnRequests; };
        view.engine = &menus;
        AddStandardMenus(menus);
        AddSinglePlayerMenus(menus, host);
        // The main menu stands at depth 1. The tests of Escape, Left and Cancel check that the way
        // back arrives at this same depth.
        state.MenuDepth = 1;
        menus.MenuRoutine("MENU//01", 0);
    }
    ~SinglePlayerTest() override { fs::remove_all(root); }

    void Press(int16_t key) {
        int16_t shift = 0;
        menus.ListMenuKeyDown(key, shift);
    }
    void Choose(int index) {
        view.SelectLine(index);
        Press(kMenuKeyEnter);
    }
    // Main menu, Single-Player Game, New Game, a map size and a skill level.
    void ToWorldMenu(int mapItem, int skill) {
        // The two zeros pick the first line twice. Map size and skill count from 0 as well, so
        // skill 0 appears as "Skill 1" in the game's name. The land and water list is left open
        // for the caller.
        Choose(0);
        Choose(0);
        Choose(mapItem);
        Choose(skill);
    }
    // The questions of a two-player random map without a mirror.
    void AnswerTwoPlayers() {
        // Depends on two players: the mirror is asked about for two, while a game of three goes on
        // to the names of the computer players instead.
        services.AnswerPickList("Test", "Unit Definition File");
        services.AnswerPickList("2", "maximum number of players");
        services.AnswerMsgBox(kAnswerNo, "mirror");
    }
    // The program starts ending (its window closed for good) once the question holding
    // `text` has its answer: every later question is left unanswered.
    void EndAfter(std::string text) {
        // The text is captured by value because the hook runs long after this call has returned.
        // If the last question is a different one, the hook installs itself again and waits for
        // the next; once the text is found it sets ending and is not renewed.
        services.interrupt = [this, text] {
            // Before the first question there is no last one to look at, and back() on an empty
            // list is undefined.
            if (!services.asked.empty() &&
                services.asked.back().text.find(text) != std::string::npos)
                services.ending = true;
            else
                EndAfter(text);
        };
    }

    fs::path root;
    AppFolders folders;
    NewGameHost host;
    test::RecordingServices services;
    Game game{services, 5};
    MenuState state;
    KeyMapTable keys;
    FakeMenuView view;
    MenuSystem menus;
    // Empty until a test sets it, and an empty path counts as Cancel in the chooser.
    std::string chosenPath;
    std::vector<std::string> chooserTitles;
    int endTurnRequests = 0;
};

TEST_F(SinglePlayerTest, TheMenusOfTheWizardSpeakTheirTitlesAndItems) {
    Choose(0);
    EXPECT_TRUE(services.WasSaid("Single-User Menu"));
    EXPECT_EQ(view.shownLines,
              (std::vector<std::string>{"New Game", "Load a Previously-started Game"}));
    Choose(0);
    EXPECT_TRUE(services.WasSaid("Map Type or Size"));
    EXPECT_EQ(view.shownLines, (std::vector<std::string>{
                                   "Campaign 90 by 74", "Battle 48 by 48 ", "Skirmish 35 by 35",
                                   "Practise Map 24 by 24", "Custom Maps", "Your Own Maps"}));
    Choose(1);
    EXPECT_TRUE(services.WasSaid("Skill Level"));
    EXPECT_EQ(view.selected, 2) << "Bring 'em on is offered first";
    EXPECT_EQ(view.shownLines[4], "It is a Good Day to Die!");
    // The level is stored as the line's index, counted from 0.
    Choose(3);
    EXPECT_EQ(game.GameWide.AiDifficultyLevel, 3);
    EXPECT_TRUE(services.WasSaid("Land Versus Water Battle Types"));
    EXPECT_EQ(view.shownLines,
              (std::vector<std::string>{"Random Battle Type", "Combination Land and Water Battle",
                                        "Water Battle", "Land Battle"}));
    // Back from the world kinds re-runs the map choice: the skill menu again.
    Press(kMenuKeyLeft);
    EXPECT_EQ(state.MenuName, "BATTLETYPE2");
}

TEST_F(SinglePlayerTest, ARandomPractiseMapBecomesARunningGameSavedUnderItsName) {
    ToWorldMenu(3, 0);
    AnswerTwoPlayers();
    // The home city handed to the player asks what it builds first.
    services.AnswerPickList("Infantry, Build Time 6/5", "What would you like to produce");
    Choose(3); // Land Battle
    // The rest makes sense only for a running game, so a failure stops here and prints what was
    // spoken on the way.
    ASSERT_NE(game.Combat.GameInProgress, 0) << ::testing::PrintToString(services.SpokenTexts());
    EXPECT_FALSE(menus.IsOpen());
    EXPECT_EQ(game.Map.Width(), 24);
    // The share of land that belongs to the choice "Land Battle".
    EXPECT_EQ(game.GameWide.LandPercent, 90);
    EXPECT_EQ(game.PlayerCount, 2);
    EXPECT_EQ(game.Players[1].PlayerName, "Player 1");
    EXPECT_EQ(game.Players[2].PlayerName, "Enemy");
    EXPECT_NE(game.Players[2].IsComputer, 0);
    EXPECT_EQ(game.GameWide.TurnBonusSeconds, 1000);
    EXPECT_NE(game.Combat.GameKeysActive, 0);
    // Built from the clock's date, the kind of world, the map size, the skill counted from 1 and
    // the clock's time. The same text names the file.
    const std::string name = "2026-12-14 land Practise Skill 1 09-05-07";
    EXPECT_EQ(game.GameWide.GameName, name);
    EXPECT_TRUE(fs::exists(folders.SinglePlayerFolder / (name + ".sf")))
        << "the first period saved the game";
    for (int16_t p = 1; p <= 2; ++p) {
        const int16_t city = game.Players[p].StartingCity;
        // City numbers start at 1, so 0 would mean a player without a home, and the owner looked
        // up next would be nobody's.
        ASSERT_GT(city, 0);
        EXPECT_EQ(game.Units.Owner[city], p);
    }
    EXPECT_TRUE(chooserTitles.empty()) << "quick names ask for no file name";
}

// A network game made with the wizard is offered on the game server by this program,
// which becomes its host; the wizard itself sends no request of its own.
TEST_F(SinglePlayerTest, ANetworkGameBeginsHostingWhenTheWizardEnds) {
    std::vector<std::pair<std::string, uint8_t>> hosted;
    // Replaces the empty hook the engine was built with, in time for the wizard's end. It also
    // sets the local player and his names, as hosting would.
    menus.Hooks().beginHosting = [&](std::string_view description, uint8_t status) {
        hosted.emplace_back(description, status);
        game.LocalPlayer = 1;
        game.Players[1].DisplayName = "Hanna";
        game.Players[1].GamerHandle = "hanna";
    };
    // The game menu's "Start a new game" hands a network game to the wizard.
    game.Announcements.RemoteGame = -1;
    state.MenuDepth = 2;
    menus.MenuRoutine("SINGLEUSER//NE", 0);
    Choose(3); // Practise Map
    Choose(0);
    // A network game asks about the delays before the rule set; the single-player walk has no such
    // question.
    services.AnswerMsgBox(kAnswerNo, "second delays for all players");
    AnswerTwoPlayers();
    // Questions without a scripted answer count as cancelled from here on, so what follows the
    // start of hosting, such as the home city's first product, needs no script.
    services.cancelUnscripted = true;
    Choose(3); // Land Battle
    // The single entry is checked first, because its status is read by index on the next line.
    ASSERT_EQ(hosted.size(), 1u) << ::testing::PrintToString(services.SpokenTexts());
    EXPECT_EQ(hosted[0].second, 2);
    // Operation 15 would be the wizard's own request to create the game, on top of the one that
    // hosting makes.
    for (const auto& sent : services.server)
        EXPECT_NE(sent.operation, 15) << "the game was created twice";
}

TEST_F(SinglePlayerTest, TheSameSeedAndAnswersBuildTheSameGame) {
    std::vector<CellCoord> cities[2];
    // Both rounds use the same fixture, so everything the first leaves behind has to be put back
    // before the second.
    for (auto& cells : cities) {
        ToWorldMenu(2, 2);
        AnswerTwoPlayers();
        services.AnswerPickList("Infantry, Build Time 6/5", "What would you like to produce");
        // Reseeded as late as possible, directly before the choice that draws the map, so both
        // rounds begin at the same point of the random sequence whatever was drawn earlier.
        game.random = Random(11);
        Choose(0); // Random Battle Type: one draw for the land share
        ASSERT_NE(game.Combat.GameInProgress, 0);
        // Cities are numbered from 1, and their order is compared along with their cells.
        for (int16_t c = 1; c <= game.Units.CityCount; ++c)
            cells.push_back(game.Units.Position[c]);
        game.Combat.GameInProgress = 0;
        // The clock stands still, so the second game gets the same name as the first. With the old
        // file in place the wizard would ask about overwriting it, a question not scripted here.
        fs::remove_all(folders.SinglePlayerFolder);
        fs::create_directories(folders.SinglePlayerFolder);
        // ToWorldMenu expects the main menu to be open, so it is opened again for the next round.
        state.MenuDepth = 1;
        menus.MenuRoutine("MENU//01", 0);
    }
    EXPECT_EQ(cities[0], cities[1]);
}

TEST_F(SinglePlayerTest, CancellingTheRuleSetReturnsToTheMainMenuWithoutAGame) {
    ToWorldMenu(3, 1);
    // An empty pick is Cancel. The rule set is the first question of a single-player game, so
    // nothing has been built yet.
    services.AnswerPickList("", "Unit Definition File");
    Choose(0);
    EXPECT_EQ(game.Combat.GameInProgress, 0);
    EXPECT_EQ(state.MenuName, "MENU");
    EXPECT_TRUE(menus.IsOpen());
    EXPECT_TRUE(services.AllAnswersUsed());
}

TEST_F(SinglePlayerTest, AnExistingSavedGameIsNeverOverwrittenWithoutAsking) {
    // The fixed clock lets the test know the quick name in advance and occupy it.
    const fs::path taken =
        folders.SinglePlayerFolder / "2026-12-14 land Practise Skill 1 09-05-07.sf";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the wizard looks for the file.
    std::ofstream(taken) << "keep me";
    // The way out after No: the chooser then offers this other path.
    chosenPath = (folders.SinglePlayerFolder / "Other.sf").string();
    ToWorldMenu(3, 0);
    AnswerTwoPlayers();
    services.AnswerPickList("Infantry, Build Time 6/5", "What would you like to produce");
    // Refusing to overwrite does not end the wizard; it turns to the file chooser.
    services.AnswerMsgBox(kAnswerNo, "already exists");
    Choose(3);
    ASSERT_NE(game.Combat.GameInProgress, 0);
    EXPECT_EQ(chooserTitles, std::vector<std::string>{"Enter Filename for Saving Game"});
    // The game takes its name from the chosen file, without folder and ending.
    EXPECT_EQ(game.GameWide.GameName, "Other");
    std::ifstream in(taken);
    std::string kept;
    std::getline(in, kept);
    // The old content shows that nothing was written to the occupied name, neither before the
    // question nor after it.
    EXPECT_EQ(kept, "keep me");
}

TEST_F(SinglePlayerTest, CancellingTheFileNameReturnsToTheMainMenu) {
    // Without quick names the chooser opens for every new game, and chosenPath is still empty, so
    // it answers with Cancel.
    game.Options.QuickSaveNames = 0;
    ToWorldMenu(3, 0);
    AnswerTwoPlayers();
    services.AnswerPickList("Infantry, Build Time 6/5", "What would you like to produce");
    // The file name comes after the home city's question, so this Cancel arrives with all the
    // other answers already given.
    Choose(3);
    EXPECT_EQ(game.Combat.GameInProgress, 0);
    EXPECT_EQ(state.MenuName, "MENU");
    // The main menu stands on its own level, so the menus under it lead back to it.
    EXPECT_EQ(state.MenuDepth, 1);
    // Goes down one menu and back up, which would miss the main menu if Cancel had left the depth
    // too large.
    Choose(0);
    EXPECT_EQ(state.MenuName, "SINGLEUSER");
    Press(kMenuKeyEscape);
    EXPECT_EQ(state.MenuName, "MENU");
}

TEST_F(SinglePlayerTest, ASavedGameLoadsAndItsPeriodEndsAtTheNextTick) {
    ToWorldMenu(3, 0);
    AnswerTwoPlayers();
    services.AnswerPickList("Infantry, Build Time 6/5", "What would you like to produce");
    Choose(3);
    ASSERT_NE(game.Combat.GameInProgress, 0);
    const std::string saved =
        (folders.SinglePlayerFolder / (game.GameWide.GameName + ".sf")).string();
    const CellCoord home = game.Units.Position[game.Players[1].StartingCity];

    // A second set of services, game, state, view and engine stands for a fresh start of the
    // program. The keys and the host are shared, so the chooser and the end-turn counter of the
    // fixture still see what happens.
    test::RecordingServices otherServices;
    // Seeded differently from the first game, so the matching home city at the end must come from
    // the file and not from an equal random sequence.
    Game other(otherServices, 9);
    MenuState otherState;
    FakeMenuView otherView;
    MenuSystem otherMenus(otherState, other, keys, otherView, {});
    otherView.engine = &otherMenus;
    AddStandardMenus(otherMenus);
    // The host's chooser reads this when it opens, so it now leads to the game just saved.
    chosenPath = saved;
    AddSinglePlayerMenus(otherMenus, host);
    otherState.MenuDepth = 1;
    otherMenus.MenuRoutine("MENU//SI", 0);
    otherView.SelectLine(1);
    int16_t key = kMenuKeyEnter, shift = 0;
    otherMenus.ListMenuKeyDown(key, shift);
    EXPECT_EQ(chooserTitles, std::vector<std::string>{"Select Game File to Load"});
    EXPECT_NE(other.Combat.GameInProgress, 0);
    EXPECT_EQ(other.Queue.MoveQueueCount, -1);
    // Loading asks for the end of the turn once through the host, instead of ending the period
    // within the key press.
    EXPECT_EQ(endTurnRequests, 1);
    EXPECT_FALSE(otherMenus.IsOpen());
    // The city's cell was noted from the first game before the load and must survive the trip
    // through the file.
    EXPECT_EQ(other.Units.Position[other.Players[1].StartingCity], home);
}

TEST_F(SinglePlayerTest, CancellingTheLoadReturnsToTheMainMenu) {
    // The path is left empty, so the chooser that opens here is cancelled.
    Choose(0);
    Choose(1);
    EXPECT_EQ(chooserTitles.size(), 1u);
    EXPECT_EQ(state.MenuName, "MENU");
    EXPECT_EQ(state.MenuDepth, 1);
    EXPECT_EQ(game.Combat.GameInProgress, 0);
}

// A game ends to the Single-User Menu as if the player had chosen it in the main menu:
// Escape and Left lead back up to the main menu, on its single-player line.
TEST_F(SinglePlayerTest, TheMenuAGameEndsToLeadsBackToTheMainMenu) {
    // Both keys must take the same way back. Each round begins by closing the list, so the second
    // does not depend on where the first ended.
    for (const int16_t key : {kMenuKeyEscape, kMenuKeyLeft}) {
        SCOPED_TRACE(key);
        menus.CloseListBox(); // the game's own menus are gone
        OpenMainMenuChoice(menus, "MENU//SI");
        EXPECT_EQ(state.MenuName, "SINGLEUSER");
        // Drops what was spoken on opening, so the first text afterwards is the first one the key
        // caused.
        services.Clear();
        Press(key);
        EXPECT_EQ(state.MenuName, "MENU");
        EXPECT_EQ(state.MenuDepth, 1);
        EXPECT_EQ(view.SelectedLine(), 0);
        ASSERT_FALSE(services.SpokenTexts().empty());
        // The menu's title is spoken first and the selected line last, and that line is the one
        // the player came through.
        EXPECT_EQ(services.SpokenTexts().front(), "Main Menu");
        EXPECT_EQ(services.SpokenTexts().back(), "Single-Player Game");
    }
}

// The options shown from the main menu leave its level as it was: Back after them leads up
// from the menu chosen next, never into the options again.
TEST_F(SinglePlayerTest, OptionsFromTheMainMenuKeepItsLevel) {
    int opened = 0;
    // The hook can be replaced after the engine is built, as long as it is set before the line is
    // chosen.
    menus.Hooks().loadOptions = [&opened] { ++opened; };
    Choose(2);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(state.MenuName, "MENU");
    // A depth of 2 here would make the next menu's way back lead to the options.
    EXPECT_EQ(state.MenuDepth, 1);
}

TEST_F(SinglePlayerTest, MapFilesAreListedInAnyCaseAndOnlyLetterNamesAreChosen) {
    fs::create_directories(folders.CustomMapsFolder);
    // The content is no map at all: listing goes by the names alone. The last two files must be
    // left out, one for its ending and one because the ending has to match as a whole.
    for (const char* name : {"Islands.MF", "coast.mf", "1st.mf", "notes.txt", "old.mfx"})
        std::ofstream(folders.CustomMapsFolder / name) << "x";
    // Endings are cut off, and the order goes by character code: digits, then capitals, then small
    // letters, so "Islands" comes before "coast".
    EXPECT_EQ(ListMapFiles(folders.CustomMapsFolder),
              (std::vector<std::string>{"1st", "Islands", "coast"}));
    Choose(0);
    Choose(0);
    Choose(5); // Your Own Maps
    EXPECT_EQ(state.MenuName, "BATTLETYPE3");
    // Marks that the map will come from a file, which is set when the list of files opens and not
    // when one is chosen.
    EXPECT_NE(state.MapFromFile, 0);
    Choose(0); // "1st": no handler takes it
    EXPECT_EQ(state.MenuName, "BATTLETYPE3");
    EXPECT_TRUE(services.AllAnswersUsed());
}

TEST_F(SinglePlayerTest, AMapMadeInTheBuilderIsPlayedFromYourOwnMaps) {
    {
        // Lives in an inner block, so the map built here is gone before it is played and
        // everything checked below has come through the file.
        test::TestWorld map({"#######", "#1###2#", "#i###I#", "#######"});
        Game& built = map.game;
        // The file is saved as a map rather than as a running game, and MaxPlayers tells how many
        // sides it offers.
        built.GameWide.MapFileMode = -1;
        built.GameWide.MapVerified = -1;
        built.GameWide.MaxPlayers = 2;
        built.Units.CityCount = 2;
        std::string path = (folders.CustomMapsFolder / "Islands.mf").string();
        fs::create_directories(folders.CustomMapsFolder);
        // The call returns 0 on success. The test stops otherwise, since there would be no map to
        // choose.
        ASSERT_EQ(SaveGameFile(built, {folders.DataFolder, {}, {}}, path), 0);
    }
    Choose(0);
    Choose(0);
    Choose(5); // Your Own Maps
    ASSERT_EQ(view.shownLines, std::vector<std::string>{"Islands"});
    // The player picks side 2 and still becomes player 1: the sides are exchanged, so city 2
    // changes to owner 1 and the other side goes to the computer as player 2.
    services.AnswerPickList("2", "Which of the following would you like to play?");
    Choose(0);
    ASSERT_NE(game.Combat.GameInProgress, 0);
    EXPECT_NE(game.BuiltMapGame, 0);
    // No skill was asked for on this way, so the level is the middle one, 2.
    EXPECT_EQ(game.GameWide.AiDifficultyLevel, 2);
    // The map's file name takes the place of the kind of world, size and skill in the name.
    EXPECT_EQ(game.GameWide.GameName, "2026-12-14 Islands 09-05-07");
    EXPECT_EQ(game.Map.Width(), 7);
    EXPECT_EQ(game.Units.Owner[2], 1) << "the side chosen is the player's";
    EXPECT_NE(game.Players[2].IsComputer, 0);
    EXPECT_TRUE(services.AllAnswersUsed());
}

TEST_F(SinglePlayerTest, NoMapFilesKeepsTheMapMenu) {
    Choose(0);
    Choose(0);
    // The message must be scripted before the choice, because it appears during the key press that
    // would otherwise open the list of files.
    services.AnswerMsgBox(kAnswerOk, "No maps found");
    Choose(4); // Custom Maps: the program folder has none
    EXPECT_EQ(state.MenuName, "BATTLETYPE");
    EXPECT_TRUE(services.AllAnswersUsed());
}

// ---- the program ending -----------------------------------------------------------------

// Where the program starts ending: after the answers given, the question holding `endAfter`
// is answered; `lastAsked` is the question asked last.
struct EndingRow {
    const char* what;
    bool network;
    // A plain function pointer is enough, since the lambdas in the rows capture nothing and get
    // the services as an argument.
    void (*answer)(test::RecordingServices& services);
    const char* endAfter;
    const char* lastAsked;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EndingRow. Without it a row would be printed as raw bytes.
void PrintTo(const EndingRow& row, std::ostream* out) {
    *out << row.what;
}

// Inherits the whole fixture, so each row starts anew at the main menu with its own empty folders.
class WizardEndingTest : public SinglePlayerTest,
                         public ::testing::WithParamInterface<EndingRow> {};

// Once the program is ending, the wizard returns from wherever it stands to the main menu,
// by the way its own Cancel goes: no question asked for ever, no map drawn after the
// questions, no game started or saved.
TEST_P(WizardEndingTest, TheWizardStopsWhereItStands) {
    const EndingRow& row = GetParam();
    // The network rows enter the wizard directly as a network game, because the placement points
    // are not asked for in the single-player walk. Both ways stop at the land and water list.
    if (row.network) {
        game.Announcements.RemoteGame = -1;
        state.MenuDepth = 2;
        menus.MenuRoutine("SINGLEUSER//NE", 0);
        Choose(3); // Practise Map
        Choose(0);
    } else {
        ToWorldMenu(3, 0);
    }
    // The answers and the ending are both set up before the last choice, which runs the wizard to
    // its stop.
    row.answer(services);
    EndAfter(row.endAfter);
    EXPECT_NO_THROW(Choose(3)); // Land Battle
    EXPECT_TRUE(services.ending);
    // All answers used means the wizard really came as far as the row intends, and did not turn
    // back earlier for some other reason.
    EXPECT_TRUE(services.AllAnswersUsed());
    ASSERT_FALSE(services.asked.empty());
    // The last question asked marks where the wizard stopped; one question more would show here.
    EXPECT_NE(services.asked.back().text.find(row.lastAsked), std::string::npos)
        << services.asked.back().text;
    EXPECT_EQ(game.Combat.GameInProgress, 0);
    EXPECT_EQ(state.MenuName, "MENU");
    // Fails with an exception if a folder is missing, so it relies on the fixture having created
    // both. Empty means that no game was saved on the way out.
    EXPECT_TRUE(fs::is_empty(folders.SinglePlayerFolder));
    EXPECT_TRUE(fs::is_empty(folders.MultiPlayerFolder));
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, WizardEndingTest,
    ::testing::Values(EndingRow{"the number of players", false,
                                [](test::RecordingServices& services) {
                                    // Ends after the rule set. The next question is still put
                                    // once, finds no answer, and has to be taken as Cancel instead
                                    // of being repeated.
                                    services.AnswerPickList("Test", "Unit Definition File");
                                },
                                "Unit Definition File", "maximum number of players"},
                      EndingRow{"the placement points", true,
                                [](test::RecordingServices& services) {
                                    services.AnswerMsgBox(kAnswerNo,
                                                          "second delays for all players");
                                    services.AnswerPickList("Test", "Unit Definition File");
                                    services.AnswerPickList("2", "maximum number of players");
                                    services.AnswerMsgBox(kAnswerYes, "mirror");
                                    // Saying yes leads to the entry of points, a question that
                                    // comes back on an empty entry, so the ending must break that
                                    // repetition.
                                    services.AnswerMsgBox(kAnswerYes, "initially place units");
                                },
                                "initially place units", "unit build points"},
                      EndingRow{"the mirror, before the map is drawn", false,
                                [](test::RecordingServices& services) {
                                    services.AnswerPickList("Test", "Unit Definition File");
                                    services.AnswerPickList("2", "maximum number of players");
                                    // No question follows the mirror before the map is drawn, so
                                    // the question that triggers the ending is also the last one
                                    // asked. The wizard has to notice the ending without an
                                    // unanswered question to tell it.
                                    services.AnswerMsgBox(kAnswerNo, "mirror");
                                },
                                "mirror", "mirror"},
                      EndingRow{"the alliances", false,
                                [](test::RecordingServices& services) {
                                    services.AnswerPickList("Test", "Unit Definition File");
                                    // Three players skip the mirror and bring two computer players
                                    // to name, after which the alliances are asked about.
                                    services.AnswerPickList("3", "maximum number of players");
                                    services.AnswerInputBox("Ada", "computer player 2");
                                    services.AnswerInputBox("Bo", "computer player 3");
                                },
                                "computer player 3", "setup some alliances"},
                      EndingRow{"the saved game's name", false,
                                [](test::RecordingServices& services) {
                                    services.AnswerPickList("Test", "Unit Definition File");
                                    services.AnswerPickList("2", "maximum number of players");
                                    services.AnswerMsgBox(kAnswerNo, "mirror");
                                    // The file chooser belongs to the host and is not among the
                                    // questions recorded, so this one stays the last. That nothing
                                    // was saved shows in the empty folders.
                                    services.AnswerPickList("Infantry, Build Time 6/5",
                                                            "What would you like to produce");
                                },
                                "What would you like to produce",
                                "What would you like to produce"}));

// ---- alliances ---------------------------------------------------------------------------

class AllianceTest : public ::testing::Test {
  protected:
    // One human and two computer players, the smallest game in which two can ally and still have
    // an enemy. No menu is needed, as the tests call AskAlliances directly.
    AllianceTest() {
        game.PlayerCount = 3;
        for (int16_t p = 1; p <= 3; ++p)
            game.Players[p].PlayerName = "P" + std::to_string(p);
        game.Players[2].IsComputer = game.Players[3].IsComputer = -1;
    }
    test::RecordingServices services;
    Game game{services};
    // Starts with zeros. A -1 at [p][q] marks q as an enemy of p.
    AllianceTable table{};
};

TEST_F(AllianceTest, NoAlliancesLeavesEachPlayerOnlyHimself) {
    services.AnswerMsgBox(kAnswerNo, "setup some alliances");
    ASSERT_TRUE(AskAlliances(game, table));
    EXPECT_TRUE(services.AllAnswersUsed());
    // Each mask holds one bit: 1, 2 and 4 for players 1, 2 and 3.
    for (int16_t p = 1; p <= 3; ++p)
        EXPECT_EQ(game.Players[p].AllyMask, 1 << (p - 1));
}

TEST_F(AllianceTest, AlliesShareTheirEnemies) {
    services.AnswerMsgBox(kAnswerYes, "setup some alliances");
    // The questions go from the lower number to the higher, and this answer settles both
    // directions.
    services.AnswerMsgBox(kAnswerYes, "P1 (human) to have an alliance with P2 (computer)");
    services.AnswerMsgBox(kAnswerNo, "P1 (human) to have an alliance with P3 (computer)");
    ASSERT_TRUE(AskAlliances(game, table));
    EXPECT_TRUE(services.AllAnswersUsed()) << "player 2 is asked nothing about player 3";
    // Bits 1 and 2 of the two allies add up to 3 in both masks, while player 3 keeps just his own
    // bit, 4.
    EXPECT_EQ(game.Players[1].AllyMask, 3);
    EXPECT_EQ(game.Players[2].AllyMask, 3);
    EXPECT_EQ(game.Players[3].AllyMask, 4);
    // Player 3 was never asked himself. His row follows from the others: the refusal by player 1
    // makes him an enemy of player 2 as well.
    EXPECT_EQ(table[3][1], -1);
    EXPECT_EQ(table[3][2], -1);
}

TEST_F(AllianceTest, APlayerAlliedWithEverybodyIsAskedAgainNotForEver) {
    services.AnswerMsgBox(kAnswerYes, "setup some alliances");
    services.AnswerMsgBox(kAnswerYes, "P1 (human) to have an alliance with P2");
    services.AnswerMsgBox(kAnswerYes, "P1 (human) to have an alliance with P3");
    services.AnswerMsgBox(kAnswerOk, "P1 (human) must have at least one enemy");
    // After the refusal player 1's questions start over from the first one, not just from the
    // last.
    services.AnswerMsgBox(kAnswerYes, "P1 (human) to have an alliance with P2");
    services.AnswerMsgBox(kAnswerNo, "P1 (human) to have an alliance with P3");
    ASSERT_TRUE(AskAlliances(game, table));
    EXPECT_TRUE(services.AllAnswersUsed());
    // The earlier yes to player 3 has left no trace: his mask holds his own bit alone.
    EXPECT_EQ(game.Players[3].AllyMask, 4);
}

TEST_F(AllianceTest, CancelEndsTheQuestions) {
    services.AnswerMsgBox(kAnswerYes, "setup some alliances");
    // Cancel in the middle of the pairs gives false, which sets it apart from answering No, where
    // the questions go on and the result is true.
    services.AnswerMsgBox(kAnswerCancel, "alliance with P2");
    EXPECT_FALSE(AskAlliances(game, table));
}

} // namespace
} // namespace vellumar::menus
