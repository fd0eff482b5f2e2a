// The program folder's tutorial game, made at build time: a game the player can load,
// with his side and one computer side, that saves back to the same bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "combat/end_of_period.h"
#include "gamestate/game_files.h"
#include "support/temp_folder.h"
#include "support/recording_services.h"
#include "world/game.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;

class TutorialTest : public ::testing::Test {
  protected:
    TutorialTest() {
        folder = test::TestTempFolder("vellumar-tutorial-test");
        fs::remove_all(folder);
        fs::create_directories(folder);
        folders.DataFolder = folder;
        folders.UnitDefinitionsFolder = fs::path(VELLUMAR_PROGRAM_DIR) / "Unit Definitions";
    }
    ~TutorialTest() override { fs::remove_all(folder); }

    int16_t Load(Game& game, const fs::path& file) {
        std::string path = file.string();
        int16_t flags = 0;
        return LoadGameFile(game, folders, path, flags);
    }

    fs::path folder;
    GameFileFolders folders;
};

TEST_F(TutorialTest, LoadsAsATwoSidedGameAgainstTheComputerAndSavesBackTheSameBytes) {
    const fs::path tutorial = fs::path(VELLUMAR_PROGRAM_DIR) / "tutorial.sf";
    if (!fs::exists(tutorial)) GTEST_SKIP() << "the tutorial is made by the front-end build";
    test::RecordingServices services;
    Game game(services);
    ASSERT_EQ(Load(game, tutorial), 0);
    EXPECT_EQ(game.PlayerCount, 2);
    EXPECT_EQ(game.Players[1].IsComputer, 0);
    EXPECT_NE(game.Players[2].IsComputer, 0);
    EXPECT_NE(game.GameWide.HasComputerPlayers, 0);
    EXPECT_EQ(game.GameWide.GameName, "tutorial");
    for (int16_t p = 1; p <= 2; ++p) {
        const int16_t city = game.Players[p].StartingCity;
        ASSERT_GT(city, 0) << p;
        EXPECT_EQ(game.Units.Owner[city], p);
    }

    std::string first = (folder / "first.sf").string();
    ASSERT_EQ(SaveGameFile(game, folders, first), 0);
    Game again(services);
    ASSERT_EQ(Load(again, first), 0);
    std::string second = (folder / "second.sf").string();
    ASSERT_EQ(SaveGameFile(again, folders, second), 0);
    std::string a, b;
    ASSERT_TRUE(ReadWholeFile(first, a));
    ASSERT_TRUE(ReadWholeFile(second, b));
    EXPECT_EQ(a, b);

    // Played, it begins its first period as a new game does, and saves itself under its
    // own name, so the player's copy keeps his progress.
    game.Period.Folders.Files = folders;
    game.Period.Folders.SinglePlayerFolder = folder;
    game.Combat.GameInProgress = -1;
    EndTurn(game);
    EXPECT_EQ(game.TurnNumber, 0);
    EXPECT_TRUE(fs::exists(folder / "tutorial.sf"));
}

} // namespace
} // namespace vellumar
