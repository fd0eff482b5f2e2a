#include "app/quit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/new_game.h"
#include "app/new_game_setup.h"
#include "combat/end_of_period.h"
#include "combat/game_result.h"
#include "gamestate/game_files.h"
#include "net/game_items.h"
#include "net/payloads.h"
#include "net/server_operations.h"
#include "reports/cell_report.h"
#include "support/ascii_map.h"
#include "support/recording_services.h"
#include "support/temp_folder.h"
#include "world/game.h"

namespace vellumar {
namespace {

constexpr char kNormalQuit[] = "Normal Quit - I would like to quit at the end of this time period";
constexpr char kEmergencyQuit[] = "Emergency Quit - I know I may lose some moves";
constexpr char kSurrender[] =
    "Surrender - My data will be deleted and I will not be able to return to the game.";
constexpr char kStay[] = "Sorry, I really do not want to quit right now";
constexpr char kHandOver[] = "Let the computer take over my game";

// The game, named "campaign", saved as a period's end saves it in the single-player folder
// under root; returns the saved file.
std::filesystem::path SaveCampaignInto(Game& game, const std::filesystem::path& root) {
    AutosaveFolders& folders = game.Period.Folders;
    folders.Files.DataFolder = root;
    folders.Files.MultiPlayerFolder = root / "MultiPlayer";
    folders.SinglePlayerFolder = root / "SinglePlayer";
    std::filesystem::create_directories(folders.SinglePlayerFolder);
    game.GameWide.GameName = "campaign";
    EndTurn(game, folders);
    return folders.SinglePlayerFolder / "campaign.sf";
}

TEST(Quit, SinglePlayerIsOfferedNeitherHandOverNorAbandon) {
    test::RecordingServices services;
    Game game{services};
    game.Combat.GameInProgress = -1;
    EXPECT_EQ(QuitQuestion(game), std::string(kQuitQuestion) + std::string(kQuitChoices));
    services.AnswerPickList("");
    quit(game);
    EXPECT_EQ(game.Combat.QuitAtPeriodEnd, 0);
    EXPECT_TRUE(services.server.empty());
}

TEST(Quit, NormalAndEmergencyQuitOfASinglePlayer) {
    test::RecordingServices services;
    Game game{services};
    game.Combat.GameInProgress = -1;
    services.AnswerPickList(kNormalQuit);
    quit(game);
    EXPECT_EQ(game.Combat.QuitAtPeriodEnd, -1);
    EXPECT_TRUE(services.WasSaid(std::string(kQuitScheduledText)));
    game.Combat.QuitAtPeriodEnd = 0;
    services.Clear();
    services.AnswerPickList(kEmergencyQuit);
    quit(game);
    EXPECT_EQ(game.Combat.QuitAtPeriodEnd, -1);
    EXPECT_EQ(game.Period.TurnSecondsElapsed, 32000);
    EXPECT_TRUE(services.spoken.empty());
    EXPECT_TRUE(services.menusOpened.empty()); // the turn clock ends it
}

// Back in the game by the first choice, by Cancel or by Escape (an empty answer): the
// player hears where on the map he is, as a list left over the map says it.
TEST(Quit, StayingSaysTheCursorsPlace) {
    test::TestWorld world{{"#####", "#i#I#", "#####"}};
    Game& game = world.game;
    game.Combat.GameInProgress = -1;
    game.LocalPlayer = 1;
    game.MapCursor = {2, 2};
    const std::string place = CursorPlaceText(game);
    ASSERT_FALSE(place.empty());
    for (const char* answer : {kStay, ""}) {
        SCOPED_TRACE(answer);
        world.services.Clear();
        world.services.AnswerPickList(answer);
        quit(game);
        EXPECT_TRUE(world.services.WasSaid(place));
        EXPECT_NE(game.Combat.GameInProgress, 0);
    }
}

// The surrender question says the game will be deleted: the game the period's end saved
// goes on Yes, so that it cannot be loaded again; on No it stays and loads.
TEST(Quit, SurrenderOfASinglePlayerDeletesHisSavedGame) {
    test::TestWorld world{{"#####", "#i#I#", "#####"}};
    Game& game = world.game;
    const std::filesystem::path root = test::TestTempFolder("vellumar-surrender");
    AutosaveFolders& folders = game.Period.Folders;
    const std::filesystem::path saved = SaveCampaignInto(game, root);
    ASSERT_TRUE(std::filesystem::exists(saved));

    for (const int answer : {kAnswerNo, kAnswerYes}) {
        SCOPED_TRACE(answer);
        world.services.AnswerPickList(kSurrender);
        world.services.AnswerMsgBox(answer, "surrender and have the game deleted");
        quit(game);
        EXPECT_TRUE(world.services.AllAnswersUsed());
        EXPECT_EQ(std::filesystem::exists(saved), answer == kAnswerNo);
        if (answer != kAnswerNo) continue;
        test::TestWorld other{{"###"}};
        std::string path = saved.string();
        int16_t flags = 0;
        EXPECT_EQ(LoadGameFile(other.game, folders.Files, path, flags), 0);
    }
    std::filesystem::remove_all(root);
}

// Where no game is played (before one, after one ended, in the map builder) there is none
// to leave: the question is not asked, so no quit waits for the next game, and the saved
// game of the game played before (its name still held) is not deleted.
TEST(Quit, OutsideAGameNothingIsAskedKeptOrDeleted) {
    test::TestWorld world{{"#####", "#i#I#", "#####"}};
    Game& game = world.game;
    const std::filesystem::path root = test::TestTempFolder("vellumar-quit-outside");
    const std::filesystem::path saved = SaveCampaignInto(game, root);
    ASSERT_TRUE(std::filesystem::exists(saved));
    EndGameToMenu(game); // left by an emergency quit: its save stays listed
    world.services.menusOpened.clear();
    const int32_t secondsElapsed = game.Period.TurnSecondsElapsed;

    struct Place {
        const char* name;
        int16_t gameInProgress, builderActive, builderMode;
    };
    for (const Place& place :
         {Place{"the menus after a game", 0, 0, 0}, Place{"the map builder", -1, -1, -1},
          Place{"a map loaded in the builder", -1, 0, -1}}) {
        for (const char* answer : {kNormalQuit, kEmergencyQuit, kSurrender}) {
            SCOPED_TRACE(std::string(place.name) + ": " + answer);
            game.Combat.GameInProgress = place.gameInProgress;
            game.MapBuilderActive = place.builderActive;
            game.MapBuilderMode = place.builderMode;
            world.services.Clear();
            world.services.AnswerPickList(answer);
            world.services.AnswerMsgBox(kAnswerYes, "surrender and have the game deleted");
            quit(game);
            EXPECT_TRUE(world.services.spoken.empty());
            EXPECT_TRUE(world.services.menusOpened.empty());
            EXPECT_EQ(game.Combat.QuitAtPeriodEnd, 0);
            EXPECT_EQ(game.Period.TurnSecondsElapsed, secondsElapsed);
            EXPECT_TRUE(std::filesystem::exists(saved));
        }
    }
    std::filesystem::remove_all(root);
}

// A quit chosen in a game and never carried out (the program's state kept from a game left
// some other way) is no choice about the next game, new or loaded.
TEST(Quit, ANewOrLoadedGameStartsWithNoQuitChosen) {
    test::TestWorld world{{"#####", "#i#I#", "#####"}};
    Game& game = world.game;
    const std::filesystem::path root = test::TestTempFolder("vellumar-quit-next-game");
    game.Period.Folders.Files.DataFolder = root;
    std::filesystem::create_directories(root);
    std::string path = (root / "next.sf").string();
    ASSERT_EQ(SaveGameFile(game, game.Period.Folders.Files, path), 0);

    game.Combat.QuitAtPeriodEnd = -1;
    int16_t flags = 0;
    ASSERT_EQ(LoadGameFile(game, game.Period.Folders.Files, path, flags), 0);
    EXPECT_EQ(game.Combat.QuitAtPeriodEnd, 0);

    game.Combat.QuitAtPeriodEnd = -1;
    NewGameSetup setup;
    InitializeBeginningOfGame(game, setup);
    EXPECT_EQ(game.Combat.QuitAtPeriodEnd, 0);
    std::filesystem::remove_all(root);
}

// A network game in progress with three players; this program plays `localPlayer`.
class NetworkQuitTest : public ::testing::Test {
  protected:
    void Join(int16_t localPlayer) {
        services.Clear();
        services.menusOpened.clear();
        std::filesystem::create_directories(folder);
        game.Period.Folders.Files.MultiPlayerFolder = folder;
        game.GameWide.GameName = "skirmish";
        game.Announcements.RemoteGame = -1;
        game.Combat.GameInProgress = -1;
        game.UnitsOnMap.NetworkGameName = "hostacct";
        game.LocalPlayer = localPlayer;
        game.PlayerCount = 3;
        for (int16_t p = 1; p <= 3; ++p) {
            game.Players[p].GamerHandle = "acct" + std::to_string(p);
            game.Players[p].DisplayName = "Handle" + std::to_string(p);
            game.Players[p].PlayerName = "Side" + std::to_string(p);
            game.Combat.PlayerConnectionState[p] = 1;
        }
        host.WaitForServerReply = [this](uint8_t op) {
            waitedFor.push_back(op);
            return serverAnswers;
        };
        host.SayOperationTimedOut = [this] { ++timeOutsSaid; };
        host.UserRecordCount = [this] { return users; };
        host.OwnHandle = [] { return std::string("OwnHandle"); };
        host.TransferHosting = [this] { ++transfers; };
    }
    ~NetworkQuitTest() override { std::filesystem::remove_all(folder); }

    // The messages sent after the user-record request, as "operation/game operation".
    std::vector<std::string> SentAfterRequest() const {
        std::vector<std::string> sent;
        for (std::size_t k = 1; k < services.server.size(); ++k)
            sent.push_back(std::to_string(services.server[k].operation) + "/" +
                           std::to_string(services.server[k].gameOperation));
        return sent;
    }
    std::optional<PlainItem> ItemAt(std::size_t index) const {
        int32_t position = 1;
        return DecodePlainItem(services.server.at(index).data, position);
    }
    bool StillPlaying() const {
        return game.Announcements.RemoteGame != 0 && game.Combat.GameInProgress != 0 &&
               services.menusOpened.empty();
    }

    const std::filesystem::path folder = test::TestTempFolder("vellumar-quit");
    test::RecordingServices services;
    Game game{services};
    QuitHost host;
    std::vector<uint8_t> waitedFor;
    bool serverAnswers = true;
    int users = 3;
    int timeOutsSaid = 0;
    int transfers = 0;
};

// Every network quit first asks the server who plays the game; an unanswered request is
// said, and the question comes all the same.
TEST_F(NetworkQuitTest, AsksTheServerForTheGamesUsersFirst) {
    Join(2);
    serverAnswers = false;
    services.AnswerPickList("");
    quit(game, host);
    ASSERT_FALSE(services.server.empty());
    EXPECT_EQ(services.server[0].operation, kOpAskUserRecords);
    EXPECT_EQ(services.server[0].data, EncodeUserListRequest({kUsersOfGame, "hostacct"}));
    EXPECT_EQ(waitedFor, std::vector<uint8_t>{kOpAskUserRecords});
    EXPECT_EQ(timeOutsSaid, 1);
    EXPECT_EQ(services.asked.at(0).text,
              std::string(kQuitQuestion) + "|" + kHandOver + std::string(kQuitChoices));
}

// Staying, by the first choice, by Cancel or by No to a confirmation, keeps the game and
// its connection: nothing is sent beyond the request for the game's users.
TEST_F(NetworkQuitTest, StayingKeepsTheGameAndTheConnection) {
    const struct {
        const char* answer;
        bool confirms;
    } cases[] = {{kStay, false}, {"", false}, {kHandOver, true}, {kSurrender, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Join(2);
        services.AnswerPickList(c.answer);
        if (c.confirms) services.AnswerMsgBox(kAnswerNo);
        quit(game, host);
        EXPECT_TRUE(services.AllAnswersUsed());
        EXPECT_TRUE(StillPlaying());
        EXPECT_TRUE(SentAfterRequest().empty());
        EXPECT_EQ(game.Combat.QuitAtPeriodEnd, 0);
        EXPECT_EQ(game.Players[2].GamerHandle, "acct2");
        EXPECT_EQ(game.Combat.PlayerConnectionState[2], 1);
    }
}

// A normal quit tells the players and the game, and the game goes on to the period's end.
TEST_F(NetworkQuitTest, NormalQuitIsAnnouncedAndWaitsForThePeriodsEnd) {
    Join(2);
    services.AnswerPickList(kNormalQuit);
    quit(game, host);
    EXPECT_EQ(game.Combat.QuitAtPeriodEnd, -1);
    EXPECT_EQ(SentAfterRequest(), (std::vector<std::string>{"1/4", "1/16"}));
    EXPECT_EQ(services.server[1].data, "Handle2 is scheduled to quit at the end of this turn.");
    EXPECT_EQ(ItemAt(2), (PlainItem{kQuitAtTurnEndItem, {}, {}}));
    EXPECT_TRUE(services.WasSaid(std::string(kQuitScheduledText)));
    EXPECT_TRUE(StillPlaying());
}

// An emergency quit: the host saves the turn file and ends the game; another player saves
// his local copy, tells the game he has gone and leaves.
TEST_F(NetworkQuitTest, EmergencyQuitOfTheHostAndOfAnotherPlayer) {
    const std::string notice = "OwnHandle is quitting immediately from this game. A forced "
                               "timeout and game save has been initiated.";
    Join(1);
    services.AnswerPickList(kEmergencyQuit);
    quit(game, host);
    EXPECT_EQ(services.server.at(1).gameOperation, kSSChat);
    EXPECT_EQ(services.server[1].data, notice);
    EXPECT_TRUE(std::filesystem::exists(TurnFilePath(game, game.Period.Folders.Files)));
    EXPECT_EQ(services.menusOpened, std::vector<std::string>{"MENU//MU"});

    Join(2);
    int localCopies = 0;
    game.Period.HandOvers.SaveLocalNetworkGame = [&localCopies](Game&) { ++localCopies; };
    services.AnswerPickList(kEmergencyQuit);
    quit(game, host);
    EXPECT_EQ(localCopies, 1);
    EXPECT_EQ(services.server.at(1).data, notice);
    EXPECT_EQ(ItemAt(2), (PlainItem{kPlayerQuitItem, {}, {}}));
    EXPECT_EQ(game.Combat.NetworkGameNumber, 0);
    EXPECT_EQ(services.menusOpened, std::vector<std::string>{"MENU//MU"});
}

// Handing the side to the computer sends the player's record with his handle and state
// already cleared, then leaves the game.
TEST_F(NetworkQuitTest, HandOverToTheComputer) {
    Join(2);
    game.Players[2].Points = 40;
    services.AnswerPickList(kHandOver);
    services.AnswerMsgBox(kAnswerYes, "give up your game to the computer");
    quit(game, host);
    EXPECT_EQ(game.Players[2].IsComputer, -1);
    EXPECT_EQ(game.GameWide.HasComputerPlayers, -1);
    EXPECT_EQ(services.server.at(1).data, "Handle2 is assigning all of its units to the computer.");
    EXPECT_EQ(ItemAt(2), (PlainItem{kPlayerRecordItem, {2, 40, -1, 0}, {"", "Handle2", "Side2"}}));
    EXPECT_EQ(services.menusOpened, std::vector<std::string>{"MENU//MU"});
}

// A surrendering host is asked about hosting only when someone beyond the two players is
// left; his own turn file is deleted, whether he handed the game over or not.
TEST_F(NetworkQuitTest, SurrenderOfTheHost) {
    const struct {
        int users;
        bool asked;
    } cases[] = {{2, false}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.users);
        Join(1);
        users = c.users;
        transfers = 0;
        host.TransferHosting = [this] {
            ++transfers;
            game.LocalPlayer = 2; // the old host takes the heir's place
        };
        ASSERT_EQ(SaveTurnFile(game, game.Period.Folders.Files), 0);
        services.AnswerPickList(kSurrender);
        services.AnswerMsgBox(kAnswerYes, "You will not be able to continue");
        if (c.asked) services.AnswerMsgBox(kAnswerYes, "transfer hosting");
        quit(game, host);
        EXPECT_TRUE(services.AllAnswersUsed());
        EXPECT_EQ(services.server.at(1).gameOperation, kSSMessage);
        EXPECT_EQ(services.server[1].data, "Handle1 is surrendering!");
        EXPECT_EQ(transfers, c.asked ? 1 : 0);
        bool congratulated = false;
        for (const test::ServerMessage& m : services.server)
            congratulated =
                congratulated || m.data == "Congratulations! OwnHandle is surrendering. ";
        EXPECT_EQ(congratulated, c.asked);
        EXPECT_FALSE(std::filesystem::exists(TurnFilePath(game, game.Period.Folders.Files)));
        EXPECT_EQ(services.menusOpened, std::vector<std::string>{"MENU//MU"});
    }
}

// Another player's files stay: none is known to be this game's alone.
TEST_F(NetworkQuitTest, SurrenderOfAnotherPlayerDeletesNoFile) {
    Join(2);
    const std::filesystem::path turnFile = TurnFilePath(game, game.Period.Folders.Files);
    std::ofstream(turnFile) << "another game of the same name";
    services.AnswerPickList(kSurrender);
    services.AnswerMsgBox(kAnswerYes, "surrender");
    quit(game, host);
    EXPECT_TRUE(std::filesystem::exists(turnFile));
    EXPECT_EQ(services.menusOpened, std::vector<std::string>{"MENU//MU"});
}

// Before the game starts only abandoning leaves it; the other leaving answers are refused.
TEST_F(NetworkQuitTest, NotStartedGameIsLeftOnlyByAbandoning) {
    for (const char* answer : {kNormalQuit, kEmergencyQuit, kSurrender}) {
        SCOPED_TRACE(answer);
        Join(1);
        game.Movement.MoveLock = -1;
        services.AnswerPickList(answer);
        quit(game, host);
        EXPECT_TRUE(services.WasSaid("Use the MultiPlayer menus to end this game. Select "
                                     "'Abandon this game' selection"));
        EXPECT_TRUE(StillPlaying());
        EXPECT_EQ(game.Combat.QuitAtPeriodEnd, 0);
    }
    services.menusOpened.clear();
    services.AnswerPickList("Abandon this not yet started game");
    quit(game, host);
    EXPECT_EQ(services.menusOpened, std::vector<std::string>{"MENU//MU"});
}

} // namespace
} // namespace vellumar
