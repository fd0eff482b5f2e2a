/*
 * Checks how a network game is turned into a single-player one: who becomes the computer, whose
 * units are deleted, what is saved, and when the game must stay as it was. Each test draws a small
 * map, prepares answers to the questions the conversion may ask and runs it. It then inspects the
 * same game object, the remote and pending flags and the save file in a temporary folder. The last
 * test goes through EndGameToMenu instead, which reaches the conversion by a hand-over set on the
 * game.
 */
#include "net/single_player_conversion.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "combat/game_result.h"
#include "gamestate/unit_section.h"
#include "support/ascii_map.h"
#include "world/game.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;
using test::TestWorld;

// The default legend with 'c' added as an infantry unit of player 3, for maps that need a third
// side.
std::map<char, test::LegendEntry> ThreePlayers() {
    auto legend = test::DefaultLegend();
    legend['c'] = {test::kInfantry, 3};
    return legend;
}

class Conversion : public ::testing::Test {
  protected:
    Conversion() { fs::create_directories(folder); }
    ~Conversion() override { fs::remove_all(folder); }
    bool Convert(TestWorld& world) {
        return ConvertToSinglePlayerGame(world.game, folder, "Game of hawk", remote, pending);
    }
    // The process number keeps test programs running at the same time out of each other's folder,
    // which the destructor deletes with all its contents.
    fs::path folder = fs::temp_directory_path() / ("vellumar-convert-" + std::to_string(getpid()));
    // Both start as true and are changed by the conversion. Success clears both; a refusal clears
    // only pending, so the request is over but the game remains a remote one.
    bool remote = true;
    bool pending = true;
};

TEST_F(Conversion, TwoPlayersAskNothingAndTheOtherBecomesAComputerEnemy) {
    TestWorld world({"#1#I2"});
    world.game.Players[2].DisplayName = "Hawk";
    ASSERT_TRUE(Convert(world));
    const int16_t infantry = world.UnitAt(4, 1);
    EXPECT_EQ(world.game.Units.Owner[infantry], 2);
    EXPECT_EQ(world.game.Players[2].DisplayName, "Enemy");
    EXPECT_EQ(world.game.Players[2].PlayerName, "Enemy");
    EXPECT_NE(world.game.Players[2].IsComputer, 0);
    EXPECT_NE(world.game.GameWide.HasComputerPlayers, 0);
    EXPECT_FALSE(remote);
    EXPECT_FALSE(pending);
    EXPECT_TRUE(fs::exists(folder / "Game of hawk.sf"));
    EXPECT_TRUE(world.services.WasSaid("Single Player Version Created."));
}

TEST_F(Conversion, ANonHostKeepsHisUnitsAsPlayerOne) {
    TestWorld world({"#1i#I2c3"}, ThreePlayers());
    Game& game = world.game;
    game.LocalPlayer = 3;
    game.Players[1].GamerHandle = "host", game.Players[1].DisplayName = "Ann";
    game.Players[2].GamerHandle = "hawk", game.Players[2].DisplayName = "Hawk";
    game.Players[3].DisplayName = "Me";
    world.services.AnswerMsgBox(kAnswerNo,
                                "Would you like Ann's units given to the computer? Otherwise, "
                                "they will be deleted.");
    world.services.AnswerMsgBox(kAnswerYes,
                                "Would you like Hawk's units given to the computer? Otherwise, "
                                "they will be deleted.");
    // Columns count from 1, one for each character: in "#1i#I2c3" the 'c' is at 7, Ann's city at 2
    // and her infantry at 3. The indices are taken before converting, because a deleted unit can
    // no longer be found on the map.
    const int16_t mine = world.UnitAt(7, 1), annCity = world.UnitAt(2, 1);
    const int16_t annInfantry = world.UnitAt(3, 1), hawks = world.UnitAt(5, 1);
    ASSERT_TRUE(Convert(world));
    EXPECT_EQ(game.LocalPlayer, 1);
    EXPECT_EQ(game.Players[1].DisplayName, "Me");
    EXPECT_EQ(game.Units.Owner[mine], 1);
    // Deleting Ann's units treats the two kinds differently: her city stays and becomes ownerless,
    // while her infantry loses its unit type.
    EXPECT_EQ(game.Units.Owner[annCity], 0);
    EXPECT_EQ(game.Units.UnitType[annInfantry], 0);
    EXPECT_EQ(game.Units.Owner[hawks], 2);
}

TEST_F(Conversion, NobodyGivenAndNoRetryChangesNothing) {
    TestWorld world({"#1i#I2c3"}, ThreePlayers());
    Game& game = world.game;
    game.Players[2].GamerHandle = "hawk", game.Players[2].DisplayName = "Hawk";
    // Player 3 is already a computer, so the question about him is worded differently from the one
    // about a human player.
    game.Players[3].IsComputer = -1;
    world.services.AnswerMsgBox(kAnswerNo);
    world.services.AnswerMsgBox(kAnswerNo,
                                "Would you like  the computer to continue playing its own units? "
                                "Otherwise they will be deleted.");
    world.services.AnswerMsgBox(kAnswerNo, "You need someone to play against.  Would you like to "
                                           "retry answering these questions?");
    // The packed game serves as a snapshot: comparing it afterwards covers all the packed state at
    // once.
    const PackedString before = PackMoveString(game);
    EXPECT_FALSE(Convert(world));
    EXPECT_EQ(PackMoveString(game), before);
    EXPECT_TRUE(remote);
    EXPECT_FALSE(pending);
    EXPECT_FALSE(fs::exists(folder / "Game of hawk.sf"));
}

// The game's name comes from the host: one that is no plain file name writes nothing.
TEST_F(Conversion, AGameNameThatIsNoPlainFileNameSavesNothing) {
    TestWorld world({"#1#I2"});
    const PackedString before = PackMoveString(world.game);
    for (const char* name : {"../escape", "sub/dir", "", "a\\b"}) {
        // Each refused call clears the flag, so it is set again for every name; otherwise the
        // check below would prove something only for the first.
        pending = true;
        EXPECT_FALSE(ConvertToSinglePlayerGame(world.game, folder, name, remote, pending)) << name;
        EXPECT_FALSE(pending);
    }
    EXPECT_EQ(PackMoveString(world.game), before);
    EXPECT_TRUE(remote);
    EXPECT_TRUE(world.services.WasSaid(std::string(kUnusableGameName)));
    // This is where "../escape" would have ended up, one level above the folder.
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.sf"));
}

TEST_F(Conversion, AFailedSaveIsNotReportedAsACopyMade) {
    TestWorld world({"#1#I2"});
    world.services.cancelUnscripted = true; // the save's own error message
    // The folder "missing" is never created, so the save has nowhere to go.
    EXPECT_FALSE(
        ConvertToSinglePlayerGame(world.game, folder / "missing", "Game", remote, pending));
    EXPECT_FALSE(world.services.WasSaid("Single Player Version Created."));
}

// The end of a network game makes the copy asked for, before the menus come back.
TEST_F(Conversion, TheEndOfANetworkGameMakesThePendingCopy) {
    TestWorld world({"#1#I2"});
    Game& game = world.game;
    game.GameWide.GameName = "Game of hawk";
    game.Period.HandOvers.MakeSinglePlayerCopy = [this](Game& g) {
        MakePendingSinglePlayerCopy(g, folder);
    };
    // The pass without a request has to come first: the file written by the other pass would still
    // exist and break the check. This pending hides the fixture's member of the same name.
    for (const int16_t pending : {0, -1}) {
        game.Announcements.RemoteGame = -1;
        game.Combat.GameInProgress = -1;
        game.Combat.SinglePlayerCopyPending = pending;
        EndGameToMenu(game);
        EXPECT_EQ(fs::exists(folder / "Game of hawk.sf"), pending != 0);
        EXPECT_EQ(game.Combat.SinglePlayerCopyPending, 0);
        EXPECT_EQ(world.services.menusOpened.back(), "MENU//MU");
    }
    EXPECT_EQ(game.Announcements.RemoteGame, 0);
    EXPECT_TRUE(world.services.WasSaid("Single Player Version Created."));
}

} // namespace
} // namespace vellumar
