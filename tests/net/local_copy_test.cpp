/*
 * Tests a player's local copy of a network game in both directions. The fixture plays side 2,
 * names an enemy unit and records a sighting of it; one test saves that game to disk and loads it
 * into a world without units, the other feeds altered bytes to the unpacker and asks for a file
 * that does not exist.
 */
#include "net/local_copy.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "gamestate/game_files.h"
#include "gamestate/local_side_section.h"
#include "support/ascii_map.h"
#include "world/game.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;
using test::TestWorld;

const std::vector<std::string> kPicture = {"#####", "#i#I#", "#####"};

// Side 2 of a network game under way, as the copy is written and read.
void PlaySideTwo(Game& game) {
    game.LocalPlayer = 2;
    game.Announcements.RemoteGame = -1;
    game.Combat.GameInProgress = -1;
}

class LocalCopy : public ::testing::Test {
  protected:
    LocalCopy() {
        fs::create_directories(folder);
        Game& game = source.game;
        PlaySideTwo(game);
        const int16_t enemy = source.UnitAt(2, 2);
        // The bar and colon are part of the name and must come back unchanged after the load.
        game.Units.UnitName[enemy] = "Scout | of: the North";
        game.Units.SetLastSeen(enemy, 2, {2, 2});
        game.Units.LastSeenTime[enemy][2] = 7;
    }
    ~LocalCopy() override { fs::remove_all(folder); }

    // The process id keeps test programs running at once out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("vellumar-sfu-" + std::to_string(getpid()));
    TestWorld source{kPicture};
};

TEST_F(LocalCopy, SaveWritesTheFileAndAnEqualBackupThatLoadsIntoASmallerGame) {
    const fs::path path = LocalCopyPath(folder, "Game of hawk");
    EXPECT_EQ(path.filename(), "Game of hawk.sfu");
    ASSERT_TRUE(SaveLocalNetworkGame(source.game, path));
    std::string main, backup;
    ASSERT_TRUE(ReadWholeFile(path, main));
    ASSERT_TRUE(ReadWholeFile(fs::path(path.string() + " backup"), backup));
    EXPECT_EQ(main, backup);

    // This map has no units, so the count checked after loading can come only from the copy.
    TestWorld target({"#####", "#####", "#####"});
    PlaySideTwo(target.game);
    ASSERT_EQ(target.game.Units.UnitCount, 0);
    ASSERT_TRUE(LoadLocalNetworkGame(target.game, path));
    EXPECT_EQ(target.game.Units.UnitCount, source.game.Units.UnitCount);
    // The source's index is used on the target too: unit numbers must survive the copy.
    const int16_t enemy = source.UnitAt(2, 2);
    EXPECT_EQ(target.game.Units.UnitName[enemy], "Scout | of: the North");
    EXPECT_EQ(target.game.Units.LastSeenAt[enemy][2], (CellCoord{2, 2}));
    EXPECT_EQ(target.game.Units.LastSeenTime[enemy][2], 7);
}

TEST_F(LocalCopy, DamagedOrMissingFilesAreSaidAndRefused) {
    const PackedString good = PackLocalGameCopy(source.game, "now");
    PackedString newer = good;
    newer[0] = static_cast<char>(kCurrentFileVersion + 1);
    // Cuts off the two-byte end marker, so that a record for unit 9001, one above the 9000 checked
    // below, can go in before the marker is put back.
    PackedString hugeUnit = good.substr(0, good.size() - 2);
    hugeUnit += PackInteger(9001, 2) + PackString("x", false, false) + std::string(4, '\0');
    hugeUnit += PackInteger(kLocalCopyEnd, 2);
    const PackedString cases[] = {good.substr(0, good.size() - 1), newer, hugeUnit, ""};
    for (const auto& bytes : cases) {
        // A fresh world for each case keeps one refused copy from affecting the next.
        TestWorld target(kPicture);
        PlaySideTwo(target.game);
        EXPECT_EQ(UnpackLocalGameCopy(target.game, bytes), 1) << bytes.size();
        EXPECT_LE(target.game.Units.UnitCount, 9000);
    }
    source.services.AnswerMsgBox(kAnswerOk, "Error reading local game file with error the file "
                                            "cannot be read");
    EXPECT_FALSE(LoadLocalNetworkGame(source.game, folder / "missing.sfu"));
}

} // namespace
} // namespace vellumar
