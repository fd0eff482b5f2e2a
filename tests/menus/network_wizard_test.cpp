// The new-game wizard's questions of a network game, walked by keys as the host walks them:
// the game speeds, the move delay, the placement points of a mirrored two-player map, the
// computer players of a larger game, and the halves of the map each side places in.
#include <gtest/gtest.h>

#include <filesystem>

#include "fake_menu_view.h"
#include "gamestate/compiled_rule_set.h"
#include "menus/single_player_menus.h"
#include "support/ascii_map.h"
#include "support/temp_folder.h"
#include "wizard_folders.h"
#include "world/unit_naming.h"

namespace vellumar::menus {
namespace {

namespace fs = std::filesystem;

// Walks the wizard for a network game from the map-size list to the hosted game. The constructor
// fills the host with temporary folders, a fixed clock and a chooser, registers the menus and
// opens the wizard with a remote game flagged, so each test starts at the map sizes. A test
// scripts its answers in services before the last Choose, because the wizard asks its questions
// inside that one key press. The beginHosting hook records the description in hosted and makes the
// local player number 1, which later steps of the wizard rely on.
class NetworkWizard : public ::testing::Test {
  protected:
    NetworkWizard() : menus(state, game, keys, view, {}) {
        root = test::TestTempFolder("vellumar-network-wizard");
        folders = WizardFolders(root);
        // With these two naming modes the wizard puts no question about city or area names, so the
        // tests script none.
        game.Options.NumericOptions[9] = kNamingNumbered;
        game.Options.NumericOptions[10] = kNamingGeneric;
        host.Folders = &folders;
        // A fixed time makes the game's name predictable, since the name holds the date and the
        // time.
        host.Now = WizardClock;
        host.ChooseFile = [](const dialogs::ChooseFileRequest&, std::string&) {
            return std::string(); // quick names never open the chooser
        };
        view.engine = &menus;
        AddStandardMenus(menus);
        AddSinglePlayerMenus(menus, host);
        // Takes the place of real hosting: the name given to player 1 here is the one that the
        // lobby note must quote at the end.
        menus.Hooks().beginHosting = [this](std::string_view description, uint8_t) {
            hosted.emplace_back(description);
            game.LocalPlayer = 1;
            game.Players[1].DisplayName = "Hanna";
        };
        // The game menu's "Start a new game" hands a network game to the wizard.
        game.Announcements.RemoteGame = -1;
        // No parent menu was opened here, so the depth is set by hand before the wizard's first
        // menu opens.
        state.MenuDepth = 2;
        menus.MenuRoutine("SINGLEUSER//NE", 0);
    }
    ~NetworkWizard() override { fs::remove_all(root); }

    // Index counts from 0, so 3 is the fourth line. The choice goes through the key handler as the
    // host's Enter would, and the call returns after whatever that choice set off, questions
    // included.
    void Choose(int index) {
        view.SelectLine(index);
        int16_t key = kMenuKeyEnter, shift = 0;
        menus.ListMenuKeyDown(key, shift);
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
    std::vector<std::string> hosted;
};

TEST_F(NetworkWizard, AMirroredTwoPlayerGameAsksForPlacementPointsAndSplitsTheMap) {
    Choose(3); // Practise Map 24 by 24: 960 points recommended
    EXPECT_EQ(view.shownLines,
              (std::vector<std::string>{"Very slow moving game", "Moderately Slow moving game",
                                        "Average speed game", "Moderately fast moving game",
                                        "Very fast moving game"}));
    // The fifth speed has index 4. That 4 is what AiDifficultyLevel keeps, while the game's
    // description counts from 1 and says Skill 5.
    Choose(4);
    services.AnswerMsgBox(kAnswerYes, "second delays for all players");
    services.AnswerPickList("Test", "Unit Definition File");
    services.AnswerPickList("2", "maximum number of players");
    services.AnswerMsgBox(kAnswerYes, "mirror the enemy's side");
    services.AnswerMsgBox(kAnswerYes, "initially place units on the map");
    const std::string points = "How many unit build points would you and your opponent each "
                               "like to use during the initial placement? (Maximum recommended "
                               "is 960)";
    // An empty entry and a word that is no number bring the same question back, with no message
    // scripted in between.
    services.AnswerInputBox("", points);
    services.AnswerInputBox("many", points);
    services.AnswerInputBox("1920", points); // twice the recommendation is too high
    services.AnswerMsgBox(kAnswerOk, "The placement point value is too high");
    // Rounding comes before the comparison: 1919.6 lies under the limit as typed, yet becomes 1920
    // and is refused, because the limit itself is already too high.
    services.AnswerInputBox("1919.6", points); // rounds to 1920
    services.AnswerMsgBox(kAnswerOk, "The placement point value is too high");
    services.AnswerInputBox("900", points);
    services.AnswerPickList("Infantry, Build Time 6/5", "What would you like to produce");
    // This key press consumes all the answers above and ends with the hosted game.
    Choose(3); // Land Battle

    ASSERT_EQ(hosted, std::vector<std::string>{"land Practise Skill 5"})
        << ::testing::PrintToString(services.SpokenTexts());
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_EQ(game.GameWide.AiDifficultyLevel, 4) << "the speed of the game";
    EXPECT_EQ(game.Combat.RetaliationDelays, -1);
    EXPECT_EQ(game.PlayerCount, 2);
    // One entry serves both sides: the host's 900 is stored for the opponent too.
    EXPECT_EQ(game.Players[1].PlacementPoints, 900);
    EXPECT_EQ(game.Players[2].PlacementPoints, 900);
    EXPECT_EQ(game.GameWide.InitialPlacement, 0);
    EXPECT_NE(game.GameWide.PlacementPhase, 0);
    // Rows count from the bottom, so the top left corner has the larger row number. Player 1 gets
    // columns 1 to 12 and player 2 columns 12 to 24; column 12 belongs to both zones.
    EXPECT_EQ(game.Players[1].PlacementZoneTopLeft, (CellCoord{1, 24}));
    EXPECT_EQ(game.Players[1].PlacementZoneBottomRight, (CellCoord{12, 1}));
    EXPECT_EQ(game.Players[2].PlacementZoneTopLeft, (CellCoord{12, 24}));
    EXPECT_EQ(game.Players[2].PlacementZoneBottomRight, (CellCoord{24, 1}));
    // Charted is indexed by player. Cell (1, 1) lies in player 1's half and is charted for player
    // 2, and (24, 24) the other way round, so each side knows ground in the other's half.
    EXPECT_NE(game.Map.At(1, 1).Charted[2], 0);
    EXPECT_NE(game.Map.At(24, 24).Charted[1], 0);
    EXPECT_NE(game.Movement.MoveLock, 0) << "the game waits to be begun";
    EXPECT_EQ(game.GameWide.GameName, "2026-12-14 land Practise Skill 5 09-05-07");
    EXPECT_TRUE(services.WasSaid("***At this point you might want to send a message to people in "
                                 "the lobby asking if anyone is interested in joining your game. "
                                 "Once you get the number of people you want, you can go to the "
                                 "MultiPlayer Game menu and begin the game."));
    // Calling back() on an empty list is undefined, so the test stops here if nothing was sent.
    ASSERT_FALSE(services.server.empty());
    const test::ServerMessage& note = services.server.back();
    EXPECT_EQ(note.operation, 3);
    EXPECT_EQ(note.gameOperation, 4);
    EXPECT_EQ(note.data, "Hanna has just started a new game and might be looking for players");
}

TEST_F(NetworkWizard, ALargerGameAsksWhichPlayersTheComputerControls) {
    Choose(2); // Skirmish
    EXPECT_EQ(view.selected, 2) << "Average speed game is offered first";
    Choose(2);
    services.AnswerMsgBox(kAnswerNo, "second delays for all players");
    services.AnswerPickList("Test", "Unit Definition File");
    // Four players rule out the mirror and the placement points, which the two-player game above
    // was asked about.
    services.AnswerPickList("4", "maximum number of players");
    // Computer players take the highest numbers: with one among four, players 1 to 3 stay human
    // and player 4 is the one to be named.
    services.AnswerPickList("1", "What is the number of players controlled by the computer? "
                                 "|0|1|2");
    services.AnswerInputBox("Hal", "Please enter a name for the computer player 4");
    services.AnswerMsgBox(kAnswerNo, "Would you like to setup some alliances?");
    services.AnswerPickList("Infantry, Build Time 6/5", "What would you like to produce");
    Choose(3);

    ASSERT_EQ(hosted.size(), 1u) << ::testing::PrintToString(services.SpokenTexts());
    EXPECT_TRUE(services.AllAnswersUsed()) << "no mirror nor placement question for four";
    EXPECT_EQ(game.Combat.RetaliationDelays, 0);
    EXPECT_EQ(game.PlayerCount, 4);
    for (int16_t p = 1; p <= 3; ++p)
        EXPECT_EQ(game.Players[p].IsComputer, 0) << p;
    EXPECT_NE(game.Players[4].IsComputer, 0);
    EXPECT_EQ(game.Players[4].PlayerName, "Hal");
    EXPECT_NE(game.GameWide.HasComputerPlayers, 0);
    EXPECT_EQ(game.GameWide.PlacementPhase, 0);
    // Bit p - 1 of the mask stands for player p, so 1 holds just player 1 himself.
    EXPECT_EQ(game.Players[1].AllyMask, 1) << "at war with everybody";
}

} // namespace
} // namespace vellumar::menus
