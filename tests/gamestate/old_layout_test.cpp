/*
 * Loads byte strings in the older saved-game layout, built by WriteOldLayout, through LoadGameFile
 * and checks what arrives in the Game. SetUp prepares a folder tree with a compiled Default.UDF;
 * Load then writes the bytes to disk and points the game at those folders. Expected values such as
 * "Bay", "Welcome" and period 7 are constants inside the writer, so the two must change together.
 * Refused and failed loads are judged by packing the game before and after and comparing the
 * bytes.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "gamestate/compiled_rule_set.h"
#include "gamestate/game_files.h"
#include "movement/status_flags.h"
#include "old_layout_writer.h"
#include "support/ascii_map.h"
#include "world/game.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;
using test::OldGame;
using test::OldUnit;
using test::TestWorld;

class OldLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run at the same time out of each other's
        // files.
        root_ = fs::temp_directory_path() /
                ("vellumar_old_" + std::string(info->name()) + std::to_string(::getpid()));
        fs::remove_all(root_);
        folders_.DataFolder = folders_.MultiPlayerFolder = root_;
        folders_.UnitDefinitionsFolder = root_ / "Unit Definitions";
        fs::create_directories(folders_.UnitDefinitionsFolder);
        RuleSet rules = test::TestRuleSet();
        // With one build time for every type, the extraction test can express the balance of
        // forces as plain unit counts.
        for (int t = 1; t <= rules.UnitTypeCount; ++t)
            rules.UnitTypes[t].BuildTime = 100;
        std::string error;
        ASSERT_TRUE(
            SaveCompiledRuleSet(folders_.UnitDefinitionsFolder / "Default.UDF", rules, error));
    }
    void TearDown() override { fs::remove_all(root_); }

    // Loads the bytes as a file; the result of LoadGameFile. The game's autosave (the load
    // of a game ends a period) goes to the single-player folder as "old.sf".
    int16_t Load(Game& game, const std::string& bytes, int16_t flags) {
        const fs::path path = root_ / "old.sf";
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before LoadGameFile opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        // This changes the game before the load starts, so a test that compares packed state must
        // set the same name before its first snapshot.
        game.GameWide.GameName = "old";
        game.Period.Folders = {folders_, SinglePlayerFolder()};
        fs::create_directories(SinglePlayerFolder());
        std::string p = path.string();
        return LoadGameFile(game, folders_, p, flags);
    }

    fs::path SinglePlayerFolder() const { return root_ / "SinglePlayer"; }

    fs::path root_;
    GameFileFolders folders_;
};

// Loaded units are numbered from 1, so g.units[1], "First", comes back as unit 2. The city stays
// at the front: the extraction test cuts the list to that one entry.
OldGame SmallGame(int version) {
    OldGame g;
    g.version = version;
    g.land.assign(15, std::vector<bool>(15, true));
    g.cityCount = 1;
    // The city builds something, so the period that begins after the load asks nothing.
    g.units = {{test::kCity, 2, 2, 1, 1, "Home", 0, test::kInfantry},
               {test::kInfantry, 3, 2, 1, 1, "First", NewUnit | Patrolling | OnSentry},
               {test::kInfantry, 9, 9, 1, 2, "Foe"}};
    return g;
}

TEST_F(OldLayoutTest, GamesOfSeveralVersionsLoad) {
    // The versions sit on both sides of layout changes: 17 adds the area's settled byte, 20 widens
    // the city count, 25 adds the last attack time and 30 drops a value from each unit.
    for (int version : {16, 17, 19, 20, 24, 25, 30}) {
        TestWorld world({"..."});
        ASSERT_EQ(Load(world.game, test::WriteOldLayout(SmallGame(version)), 0), 0) << version;
        const Game& game = world.game;
        EXPECT_EQ(game.Units.UnitCount, 3) << version;
        EXPECT_EQ(game.Units.CityCount, 1) << version;
        EXPECT_EQ(game.Units.UnitName[2], "First") << version;
        EXPECT_EQ(game.Units.Position[3], (CellCoord{9, 9})) << version;
        EXPECT_EQ(game.Units.LastSeenTime[2][1], 6) << version;
        EXPECT_EQ(game.GameWide.MapIntroText, "Welcome") << version;
        EXPECT_EQ(game.UnitsOnMap.Areas.AreaNames[1], "Bay") << version;
        // The writer leaves this byte out for version 16, so there the loader has to supply the -1
        // itself.
        EXPECT_EQ(game.UnitsOnMap.Areas.AreaNameSettled[1], -1) << version;
        // Version 25 on keeps the flags; NewUnit then ends with the period the load begins.
        const int32_t kept = version < 25 ? OnSentry : (Patrolling | OnSentry);
        EXPECT_EQ(game.Units.Status[2], kept) << version;
        EXPECT_EQ(game.Units.LastAttackTime[2], version > 24 ? -50 : 0) << version;
        EXPECT_EQ(game.Map.At(15, 15).Land, -1) << version;
        // The fixture stores no saved places, yet a loaded game has 10 of them; a map keeps its
        // stored count, as the next test shows.
        EXPECT_EQ(game.Places.SavedPlaceCount, 10) << version;
        // Announced whatever the period.
        EXPECT_TRUE(world.services.WasSaid("***Game loaded.")) << version;
        EXPECT_TRUE(world.services.WasSaid("***Last played on Sunday at 9:00AM")) << version;
    }
}

TEST_F(OldLayoutTest, MapsAndGamesWhereTheOtherWasAskedFor) {
    OldGame map = SmallGame(30);
    map.isMap = true;
    map.savedPlaces = 2;
    TestWorld world({"1#i"});
    world.game.GameWide.GameName = "old"; // as every load here names it
    const std::string before = PackGameSections(world.game, "t", true);
    world.services.AnswerMsgBox(kAnswerOk, "This file is a map, not a game.  Extract aborted.");
    EXPECT_EQ(Load(world.game, test::WriteOldLayout(map), 0), kLoadRefused);
    EXPECT_EQ(PackGameSections(world.game, "t", true), before);

    // The same bytes go into the same game, now with the flag that asks for a map, so the refusal
    // above must have left the game loadable.
    ASSERT_EQ(Load(world.game, test::WriteOldLayout(map), kLoadAsMap), 0);
    EXPECT_EQ(world.game.Places.SavedPlaceCount, 2);
    EXPECT_NE(world.game.MapBuilderActive, 0);
    EXPECT_EQ(world.game.TurnNumber, 0);

    TestWorld other({"1#i"});
    other.services.AnswerMsgBox(kAnswerOk,
                                "Attempt to load a game map when a compiled map is required");
    // The opposite mix-up reports kLoadFailed, not kLoadRefused, so callers can't treat the two
    // results as one.
    EXPECT_EQ(Load(other.game, test::WriteOldLayout(SmallGame(30)), kLoadAsMap), kLoadFailed);
    EXPECT_TRUE(world.services.AllAnswersUsed());
    EXPECT_TRUE(other.services.AllAnswersUsed());
}

TEST_F(OldLayoutTest, ExtractionOnlyFromAnAlmostFinishedGame) {
    // Four units of five (80 percent) permit extraction and three of four (75 percent) do not. The
    // last case shows that either side may be the one ahead.
    struct Case {
        int own, enemy;
        bool allowed;
    } cases[] = {{4, 1, true}, {3, 1, false}, {1, 4, true}};
    for (const auto& c : cases) {
        OldGame g = SmallGame(30);
        g.units.resize(1); // the city (owner 1, BuildTime 100) counts for the player
        // Starts at 1 because the city already counts as one own unit: own = 4 adds three
        // infantry.
        for (int i = 1; i < c.own; ++i)
            g.units.push_back({test::kInfantry, 3, 3, 1, 1, "own"});
        for (int i = 0; i < c.enemy; ++i)
            g.units.push_back({test::kInfantry, 9, 9, 1, 2, "enemy"});
        TestWorld world({"1#i"});
        if (!c.allowed) world.services.AnswerMsgBox(kAnswerOk, "you may only extract the map");
        const int16_t result = Load(world.game, test::WriteOldLayout(g), kExtractMap);
        EXPECT_EQ(result, c.allowed ? 0 : kLoadRefused) << c.own << " " << c.enemy;
        EXPECT_TRUE(world.services.AllAnswersUsed());
        if (!c.allowed) continue;
        EXPECT_EQ(world.game.Units.UnitCount, world.game.Units.CityCount);
        EXPECT_EQ(world.game.Units.Position[1], (CellCoord{2, 2}));
        EXPECT_EQ(world.game.Units.UnitType[1], 0); // only the position remains
        EXPECT_EQ(world.game.Map.At(7, 7).Charted[1], -1);
        EXPECT_NE(world.game.MapBuilderActive, 0);
    }
}

TEST_F(OldLayoutTest, TheLoadEndsWithTheStartOfANewPeriod) {
    OldGame g = SmallGame(30);
    TestWorld world({"..."});
    ASSERT_EQ(Load(world.game, test::WriteOldLayout(g), 0), 0);
    const auto said = world.services.SpokenTexts();
    // The search for the new period starts at this entry, so "***Time 7" counts only when it is
    // spoken after the load was announced.
    const auto loaded = std::find(said.begin(), said.end(), "***Game loaded.");
    ASSERT_NE(loaded, said.end());
    EXPECT_NE(std::find(loaded, said.end(), "***Time 7"), said.end()) << "the new period begins";
    EXPECT_TRUE(fs::exists(SinglePlayerFolder() / "old.sf")) << "and is saved";
    EXPECT_EQ(world.game.Combat.GameInProgress, -1);
}

TEST_F(OldLayoutTest, NarrowChunksLeaveTheLastColumnWater) {
    OldGame g = SmallGame(30);
    // The land words cover ChunksPerRow times ChunkWidth columns. All 31 columns are marked as
    // land here, but column 30 is the last one that loads as land.
    g.width = 31;
    g.land.assign(15, std::vector<bool>(31, true));
    TestWorld world({"..."});
    ASSERT_EQ(Load(world.game, test::WriteOldLayout(g), 0), 0);
    EXPECT_EQ(world.game.Map.At(30, 5).Land, -1);
    EXPECT_EQ(world.game.Map.At(31, 5).Land, 0);
}

TEST_F(OldLayoutTest, DamagedOrWithoutDefaultRuleSetLeavesTheGameAlone) {
    const std::string good = test::WriteOldLayout(SmallGame(30));
    TestWorld world({"1#i"});
    world.game.GameWide.GameName = "old"; // as every load here names it
    const std::string before = PackGameSections(world.game, "t", true);
    // A cut at 30 ends just after the area-name count: 18 bytes of leading values, 5 for the
    // version fields, 5 for size, cursor and player, 2 for the count. The last cut drops only the
    // final zero byte.
    for (size_t cut : {size_t{30}, good.size() / 2, good.size() - 1})
        EXPECT_EQ(Load(world.game, good.substr(0, cut), 0), kLoadFailed) << cut;
    // Nothing resets the game between the failures, so the single comparison at the end covers the
    // three cuts and this case together.
    fs::remove(folders_.UnitDefinitionsFolder / "Default.UDF");
    EXPECT_EQ(Load(world.game, good, 0), kLoadFailed);
    EXPECT_EQ(PackGameSections(world.game, "t", true), before);
}

} // namespace
} // namespace vellumar
