#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/regional_picture.h"
#include "gamestate/compiled_rule_set.h"
#include "gamestate/computer_side_section.h"
#include "gamestate/game_files.h"
#include "gamestate/general_game_data.h"
#include "gamestate/local_side_section.h"
#include "gamestate/map_sections.h"
#include "gamestate/rule_set_section.h"
#include "gamestate/unit_details.h"
#include "gamestate/unit_section.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "support/wait_until.h"
#include "world/game.h"
#include "world/map.h"
#include "world/regions.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;
using test::TestWorld;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A folder of its own for each test, removed afterwards.
class GameFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                ("vellumar_files_" + std::string(info->name()) + std::to_string(::getpid()));
        fs::remove_all(root_);
        folders_.DataFolder = root_ / "data";
        folders_.MultiPlayerFolder = root_ / "multi";
        folders_.UnitDefinitionsFolder = root_ / "Unit Definitions";
        for (const auto& f :
             {folders_.DataFolder, folders_.MultiPlayerFolder, folders_.UnitDefinitionsFolder})
            fs::create_directories(f);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    GameFileFolders folders_;
};

// Every section filled: two computer players, units with orders, paths, sightings, names
// and notes, a carried unit, mine fields, terrain, area names and saved places.
void FillRichGame(Game& game) {
    game.Rules.TerrainCount = 2;
    game.Rules.Terrains.resize(3);
    game.Rules.Terrains[1].TerrainName = "Forest";
    game.Rules.Terrains[2].TerrainName = "Hills";
    game.PlayerCount = 3;
    game.Players[2].IsComputer = -1;
    game.Players[3].IsComputer = -1;
    game.Players[3].AllyMask = 2;
    GeneralGameData& wide = game.GameWide;
    wide.HasComputerPlayers = -1;
    wide.GameName = "Battle";
    wide.GameTitle = "The battle";
    wide.MaxPlayers = 4;
    wide.TurnBonusSeconds = 30;
    wide.UnitDefinitionFileName = "default.udf";
    game.TurnNumber = 12;
    game.MapCursor = {3, 2};
    game.TypeCounters[1].BuiltCount = 14;
    game.TypeCounters[7].NamingMethod = 3;
    game.Movement.AutoMove = 0;
    game.PlayTime.PlayerTimePlayed[1] = 5430;
    game.Losses.OwnUnitsLost = 2;
    game.Losses.OtherUnitsLost = 5;
    game.Map.At(2, 2).MineFields = 0x21;
    game.Map.At(4, 1).Terrain = 2;
    game.Map.At(1, 1).Terrain = 1;
    for (int x = 1; x <= game.Map.Width(); ++x)
        for (int y = 1; y <= game.Map.Height(); ++y) {
            game.Map.At(x, y).Charted = {0, -1, static_cast<int16_t>(x % 2 ? -1 : 0), -1, 0, 0};
        }
    AreaNameTable& areas = game.UnitsOnMap.Areas;
    areas.AreaNameCount = 2;
    areas.AreaNames = {"", "Green Isle", "Rock"};
    areas.AreaNameAnchor = {{}, {2, 2}, {}};
    areas.AreaNameSettled = {0, -1, 0};
    game.Map.At(2, 2).AreaNameIndex = 1;
    game.Map.At(3, 3).AreaNameIndex = 2;
    game.Places.SavedPlaceCount = 11;
    game.Places.SavedPlaces.resize(12);
    game.Places.SavedPlaces[3] = {"", 4, 2};
    game.Places.SavedPlaces[11] = {"Harbour", -5, 0};

    UnitTable& units = game.Units;
    for (int16_t u = 1; u <= units.UnitCount; ++u) {
        units.UnitName[u] = "Unit " + std::to_string(u);
        units.SerialNumber[u] = u;
        units.SetLastSeen(u, 1, units.Position[u]);
        units.LastSeenTime[u][1] = 11;
        units.SetLastSeen(u, 2, {1, 1});
        units.LastSeenTime[u][2] = 9;
    }
    const int16_t infantry = 3;
    units.Destination[infantry] = {5, 3};
    units.Status[infantry] = OnSentry | PathSet;
    units.UnitNote[infantry] = "Guard the ford";
    units.PatrolEnd[infantry] = {-1, 4};
    units.FollowedUnit[infantry] = 4;
    units.TargetUnit[infantry] = 5;
    units.Mission[infantry] = 7;
    units.OrderTime[infantry] = 300;
    units.FuelUsed[4] = 12;
    units.LastAttackTime[4] = 11;
    units.Carrier[5] = 4;
    units.Production[1] = test::kArmour;
    units.ProductionProgress[1] = 150;
    NumberMapAreas(game, 0); // the land count a load works out again
}

// 5 x 3: player 1's city and infantry, player 2's city and transport with armour aboard.
TestWorld MakeRichWorld() {
    return TestWorld({"1#.#2", "#i.TA", "###.#"});
}

TEST_F(GameFilesTest, SavedGameRoundTripGivesTheSameBytesAndState) {
    TestWorld source = MakeRichWorld();
    FillRichGame(source.game);
    std::string path = "Game1";
    ASSERT_EQ(SaveGameFile(source.game, folders_, path), 0);
    EXPECT_EQ(path, (folders_.DataFolder / "Game1.sf").string());
    const std::string first = ReadFile(path);
    ASSERT_GE(first.size(), 4u);
    EXPECT_EQ(first.substr(0, 3), std::string("\x22\xB8\x2E"));
    EXPECT_EQ(first.back(), '\0');

    TestWorld target({"..."});
    int16_t flags = 0;
    std::string loadPath = "Game1.sf";
    ASSERT_EQ(LoadGameFile(target.game, folders_, loadPath, flags), 0);
    const Game& loaded = target.game;
    EXPECT_EQ(loaded.Units.UnitCount, source.game.Units.UnitCount);
    EXPECT_EQ(loaded.Units.UnitNote[3], "Guard the ford");
    EXPECT_EQ(loaded.Units.Carrier[5], 4);
    EXPECT_EQ(loaded.Units.LastSeenTime[2][2], 9);
    EXPECT_EQ(loaded.UnitsOnMap.Areas.AreaNames[1], "Green Isle");
    EXPECT_EQ(loaded.Places.SavedPlaces[11].Name, "Harbour");
    EXPECT_EQ(loaded.Map.At(2, 2).MineFields, 0x21);
    EXPECT_EQ(loaded.Map.At(3, 1).Charted[2], -1);
    EXPECT_EQ(loaded.Map.At(2, 1).Charted[2], 0);
    EXPECT_EQ(loaded.GameWide.LastPlayedText, target.services.saveTimeText);
    EXPECT_TRUE(loaded.Units.CellIndexConsistent());
    EXPECT_EQ(loaded.Map.At(4, 2).TopUnit, source.game.Map.At(4, 2).TopUnit);
    EXPECT_TRUE(target.services.WasSaid("***Game loaded."));
    EXPECT_TRUE(
        target.services.WasSaid("***You have been playing this game for 1 hours and 30 minutes"));

    std::string again = (root_ / "again").string();
    ASSERT_EQ(SaveGameFile(target.game, folders_, again), 0);
    EXPECT_EQ(ReadFile(again), first);
}

TEST_F(GameFilesTest, MapRoundTripEndsWithTheMapFlag) {
    TestWorld source = MakeRichWorld();
    FillRichGame(source.game);
    source.game.GameWide.MapFileMode = -1;
    std::string path = (root_ / "island").string();
    ASSERT_EQ(SaveGameFile(source.game, folders_, path), 0);
    EXPECT_EQ(path, (root_ / "island.mf").string());
    const std::string first = ReadFile(path);
    EXPECT_EQ(static_cast<uint8_t>(first.back()), 0x81);

    // Without LoadAsMap a map is refused, and the game in force stays as it was.
    TestWorld target({"1#i"});
    const std::string before = PackGameSections(target.game, "t", true);
    int16_t flags = 0;
    target.services.AnswerMsgBox(kAnswerOk, "This file is a map, not a game.  Extract aborted.");
    EXPECT_EQ(LoadGameFile(target.game, folders_, path, flags), kLoadRefused);
    EXPECT_EQ(PackGameSections(target.game, "t", true), before);

    flags = kLoadAsMap;
    ASSERT_EQ(LoadGameFile(target.game, folders_, path, flags), 0);
    EXPECT_NE(target.game.GameWide.MapFileMode, 0);
    EXPECT_FALSE(target.services.WasSaid("***Game loaded.")); // the map builder takes over
    std::string again = (root_ / "again.mf").string();
    ASSERT_EQ(SaveGameFile(target.game, folders_, again), 0);
    EXPECT_EQ(ReadFile(again), first);
}

TEST_F(GameFilesTest, SavePathRules) {
    TestWorld world({"1#i"});
    Game& game = world.game;
    struct Case {
        std::string given;
        int16_t mapMode;
        int16_t result;
        std::string finalPath;
        std::string message;
    } cases[] = {
        {"Game1", 0, 0, (folders_.DataFolder / "Game1.sf").string(), ""},
        {(root_ / "a.SF").string(), 0, 0, (root_ / "a.SF").string(), ""},
        {(root_ / "b.txt").string(), 0, 0, (root_ / "b.txt.sf").string(), ""},
        {(root_ / "c.Sfm").string(), 0, kSaveRefused, "",
         "Error - Attempting to save map as a compiled game map "},
        {(root_ / "d").string(), -1, 0, (root_ / "d.mf").string(), ""},
        // Only the file's own name counts: a folder named like a saved game is no refusal.
        {(root_ / "x.sf" / "e").string(), -1, 0, (root_ / "x.sf" / "e.mf").string(), ""},
        {(root_ / "x.sf" / "f.sf").string(), -1, kSaveRefused, "",
         "Error - Attempting to save compiled map as a game map using "},
        {"", 0, 0, "", ""},
    };
    fs::create_directories(root_ / "x.sf");
    for (auto& c : cases) {
        game.GameWide.MapFileMode = c.mapMode;
        if (!c.message.empty()) world.services.AnswerMsgBox(kAnswerOk, c.message);
        std::string path = c.given;
        EXPECT_EQ(SaveGameFile(game, folders_, path), c.result) << c.given;
        EXPECT_EQ(path, c.finalPath) << c.given;
        if (!c.finalPath.empty()) {
            EXPECT_TRUE(fs::exists(c.finalPath)) << c.given;
        }
    }
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

TEST_F(GameFilesTest, FailingSectionWritesTheLogAndLeavesTheFileUntouched) {
    TestWorld world({"1#i"});
    Game& game = world.game;
    const fs::path path = folders_.DataFolder / "kept.sf";
    WriteFile(path, "old contents");
    // A unit whose details cannot be written fails the save: it is never dropped silently.
    game.Units.OrderTime[2] = -5;
    world.services.AnswerMsgBox(kAnswerOk, "Error saving turn file in routine UserGameData "
                                           "order value out of range in unit 2 Please send "
                                           "file named SaveError.log to ");
    std::string given = path.string();
    EXPECT_EQ(SaveGameFile(game, folders_, given), kSaveSectionFailed);
    EXPECT_EQ(ReadFile(path), "old contents");
    const std::string log = ReadFile(folders_.DataFolder / "SaveError.log");
    EXPECT_NE(log.find("\\\\ErrorUserGameData "), std::string::npos);
    EXPECT_TRUE(log.ends_with("\\\\" + path.string()));

    // The map section names itself the same way.
    game.Units.OrderTime[2] = 0;
    game.Map.At(1, 1).MineFields = -1;
    world.services.AnswerMsgBox(kAnswerOk, "routine MUTerrainType mine field out of range");
    EXPECT_EQ(SaveGameFile(game, folders_, given), kSaveSectionFailed);
    EXPECT_EQ(ReadFile(path), "old contents");
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

TEST_F(GameFilesTest, WriteErrorIsReportedNeverSuccess) {
    TestWorld world({"1#i"});
    std::string path = (root_ / "no such folder" / "g.sf").string();
    world.services.AnswerMsgBox(kAnswerOk, "Error saving file: ");
    EXPECT_EQ(SaveGameFile(world.game, folders_, path), kSaveWriteFailed);
    EXPECT_TRUE(world.services.AllAnswersUsed());
    EXPECT_FALSE(world.services.spoken.empty());
}

TEST_F(GameFilesTest, FailedLoadsLeaveTheGameInForceUntouched) {
    TestWorld source = MakeRichWorld();
    FillRichGame(source.game);
    std::string path = "good";
    ASSERT_EQ(SaveGameFile(source.game, folders_, path), 0);
    const std::string good = ReadFile(path);

    TestWorld target({"1#i", "#.A"});
    target.game.TurnNumber = 4;
    const std::string before = PackGameSections(target.game, "t", true);
    const RuleSet rulesBefore = target.game.Rules;
    int16_t flags = 0;
    // A file cut anywhere fails, by its last byte too (missing bytes are not read as 0).
    for (size_t cut : {good.size() / 4, good.size() / 2, good.size() - 2, good.size() - 1}) {
        const fs::path damaged = folders_.DataFolder / "damaged.sf";
        WriteFile(damaged, good.substr(0, cut));
        std::string p = damaged.string();
        EXPECT_EQ(LoadGameFile(target.game, folders_, p, flags), kLoadFailed) << cut;
        EXPECT_EQ(PackGameSections(target.game, "t", true), before) << cut;
        EXPECT_EQ(PackUnitTypeTable(target.game.Rules), PackUnitTypeTable(rulesBefore));
    }
    std::string missing = "nothing here";
    target.services.AnswerMsgBox(kAnswerOk, "File not found :" +
                                                (folders_.DataFolder / "nothing here").string());
    EXPECT_EQ(LoadGameFile(target.game, folders_, missing, flags), kLoadFailed);
    WriteFile(folders_.DataFolder / "empty", "");
    std::string empty = "empty";
    target.services.AnswerMsgBox(kAnswerOk, " is empty or not found");
    EXPECT_EQ(LoadGameFile(target.game, folders_, empty, flags), kLoadFailed);
    EXPECT_TRUE(target.services.AllAnswersUsed());
    EXPECT_EQ(PackGameSections(target.game, "t", true), before);
}

// Readers take a file from its first byte and ignore what follows the last section: a file
// written over a longer one may carry such bytes.
TEST_F(GameFilesTest, BytesAfterTheLastSectionAreIgnored) {
    TestWorld source = MakeRichWorld();
    FillRichGame(source.game);
    std::string game = "game";
    ASSERT_EQ(SaveGameFile(source.game, folders_, game), 0);
    source.game.GameWide.MapFileMode = -1;
    std::string map = (root_ / "map").string();
    ASSERT_EQ(SaveGameFile(source.game, folders_, map), 0);
    source.game.GameWide.MapFileMode = 0;
    ASSERT_EQ(SaveTurnFile(source.game, folders_), 0);
    const fs::path turn = folders_.MultiPlayerFolder / "Battle.sfm";
    const std::string clean = ReadFile(game);

    for (const std::string& tail :
         {std::string("trailing"), std::string(1, '\0'), std::string("\x22\xB8\x2E\x81", 4)}) {
        SCOPED_TRACE(tail.size());
        for (const fs::path& file : {fs::path(game), fs::path(map), turn})
            WriteFile(file, ReadFile(file) + tail);
        TestWorld target({"1#i"});
        int16_t flags = 0;
        std::string path = game;
        ASSERT_EQ(LoadGameFile(target.game, folders_, path, flags), 0);
        EXPECT_EQ(PackSavedGame(target.game, source.services.saveTimeText), clean);
        TestWorld builder({"1#i"});
        flags = kLoadAsMap;
        path = map;
        ASSERT_EQ(LoadGameFile(builder.game, folders_, path, flags), 0);
        EXPECT_NE(builder.game.GameWide.MapFileMode, 0); // the map flag read, not the tail
        TestWorld host({"1#i"});
        path = turn.string();
        ASSERT_EQ(LoadTurnFile(host.game, path), 0);
        EXPECT_EQ(host.game.Units.UnitNote[3], "Guard the ford");
    }
}

// The size cap bounds what a reader takes in, bytes after the end included: a good game
// padded to the cap loads; one byte more and it is refused before it is read, with a
// message and the game in force untouched.
TEST_F(GameFilesTest, TheSizeCapStillHoldsForBytesAfterTheEnd) {
    TestWorld source = MakeRichWorld();
    FillRichGame(source.game);
    std::string saved = "padded";
    ASSERT_EQ(SaveGameFile(source.game, folders_, saved), 0);
    fs::resize_file(saved, kMaxGameFileBytes); // zeros after the map flag; sparse on disk
    TestWorld target({"1#i"});
    int16_t flags = 0;
    std::string path = saved;
    ASSERT_EQ(LoadGameFile(target.game, folders_, path, flags), 0);
    EXPECT_EQ(target.game.Units.UnitNote[3], "Guard the ford");

    fs::resize_file(saved, kMaxGameFileBytes + 1);
    TestWorld other({"1#i", "#.A"});
    const std::string before = PackGameSections(other.game, "t", true);
    other.services.AnswerMsgBox(kAnswerOk, "padded.sf is too large to be a saved game or map");
    path = saved;
    EXPECT_EQ(LoadGameFile(other.game, folders_, path, flags), kLoadFailed);
    EXPECT_TRUE(other.services.AllAnswersUsed());
    EXPECT_EQ(PackGameSections(other.game, "t", true), before);
    std::string data;
    EXPECT_EQ(ReadFileCapped(saved, data), FileReadResult::TooLarge);
    EXPECT_TRUE(data.empty());
}

// The temporary files beside `target` that a write left: ".<name>.XXXXXX".
std::vector<fs::path> TemporaryFilesOf(const fs::path& target) {
    std::vector<fs::path> found;
    const std::string prefix = "." + target.filename().string() + ".";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(target.parent_path(), error))
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    return found;
}

void MakeOlderThanAnyRunningWrite(const fs::path& file) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - kLeftoverTemporaryFileAge -
                                  std::chrono::minutes(1));
}

// A save killed before its rename leaves its temporary file and never half a saved game;
// the next save removes the leftover, and the file loads.
TEST_F(GameFilesTest, ASaveKilledMidWriteLeavesNothingAfterTheNextSave) {
    TestWorld world({std::string(60, '#'), std::string(60, '.'), "1#i" + std::string(57, '.')});
    const fs::path target = folders_.DataFolder / "killed.sf";
    // Saves over and over in a child until it is killed: whenever it is killed, it is most
    // likely in the middle of a write.
    const auto killOneSavingChild = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            for (;;) {
                std::string path = target.string();
                SaveGameFile(world.game, folders_, path);
            }
        }
        EXPECT_TRUE(test::WaitUntil([&] { return !TemporaryFilesOf(target).empty(); },
                                    test::kWaitLimit, "the child's first temporary file"));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    };
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            killOneSavingChild();
            return !TemporaryFilesOf(target).empty();
        },
        test::kWaitLimit, "a save killed before its rename"));

    int16_t flags = 0;
    std::string path = target.string();
    if (fs::exists(target)) { // a whole earlier save, never half of one
        TestWorld reader({"1#i"});
        EXPECT_EQ(LoadGameFile(reader.game, folders_, path, flags), 0);
    }
    // Another target's leftover and the player's own files are not touched.
    const fs::path otherLeftover = folders_.DataFolder / ".other.sf.Ab12Cd";
    const fs::path playersFile = folders_.DataFolder / ".notes.backup";
    WriteFile(otherLeftover, "x");
    WriteFile(playersFile, "x");
    for (const fs::path& file : TemporaryFilesOf(target))
        MakeOlderThanAnyRunningWrite(file);
    MakeOlderThanAnyRunningWrite(otherLeftover);
    MakeOlderThanAnyRunningWrite(playersFile);

    ASSERT_EQ(SaveGameFile(world.game, folders_, path), 0);
    EXPECT_TRUE(TemporaryFilesOf(target).empty());
    EXPECT_TRUE(fs::exists(otherLeftover));
    EXPECT_TRUE(fs::exists(playersFile));
    TestWorld reader({"1#i"});
    path = target.string();
    EXPECT_EQ(LoadGameFile(reader.game, folders_, path, flags), 0);
    EXPECT_EQ(reader.game.Map.Width(), 60);
}

// Only files of the writer's own name pattern, last written longer ago than a running write
// could be, are leftovers; a folder-wide sweep (start-up) takes them whatever their target.
TEST_F(GameFilesTest, OnlyOldFilesOfTheWritersPatternAreLeftovers) {
    const fs::path folder = folders_.DataFolder;
    struct Case {
        const char* name;
        bool old;
        bool removed;
    } cases[] = {
        {".Game1.sf.Ab12Cd", true, true},   {".options.ini.x9Y8z7", true, true},
        {".Game2.sf.Ab12Cd", false, false}, // a save may be writing it now
        {"Game1.sf.Ab12Cd", true, false},   {".Game1.sf.Ab-2Cd", true, false},
        {".Game1.sf.Ab12C", true, false},   {"..Ab12Cd", true, false},
        {"Game1.sf", true, false},          {".hidden", true, false},
    };
    for (const Case& c : cases) {
        WriteFile(folder / c.name, "x");
        if (c.old) MakeOlderThanAnyRunningWrite(folder / c.name);
    }
    fs::create_directories(folder / ".folder.sf.Ab12Cd");
    MakeOlderThanAnyRunningWrite(folder / ".folder.sf.Ab12Cd");
    fs::create_symlink(folder / "Game1.sf", folder / ".link.sf.Ab12Cd");

    RemoveLeftoverTemporaryFiles(folder);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::exists(folder / ".folder.sf.Ab12Cd"));
    EXPECT_TRUE(fs::is_symlink(folder / ".link.sf.Ab12Cd"));
    EXPECT_TRUE(fs::exists(folder / "Game1.sf"));
    RemoveLeftoverTemporaryFiles(root_ / "no such folder"); // nothing to do, no error
}

// A map wider or taller than the game plays is refused at load, not at every later save.
TEST_F(GameFilesTest, MapSizesOutsideTheGamesRangeAreRefused) {
    for (const int width : {99, 100}) {
        SCOPED_TRACE(width);
        TestWorld source({std::string(static_cast<size_t>(width), '#')});
        std::string path = (root_ / ("wide" + std::to_string(width))).string();
        ASSERT_EQ(SaveGameFile(source.game, folders_, path), 0);
        source.game.GameWide.GameName = "wide" + std::to_string(width);
        ASSERT_EQ(SaveTurnFile(source.game, folders_), 0);

        TestWorld target({"1#i"});
        const std::string before = PackGameSections(target.game, "t", true);
        int16_t flags = 0;
        const bool plays = width <= kMaxMapSide;
        EXPECT_EQ(LoadGameFile(target.game, folders_, path, flags), plays ? 0 : kLoadFailed);
        std::string turnFile = TurnFilePath(source.game, folders_).string();
        EXPECT_EQ(LoadTurnFile(target.game, turnFile), plays ? 0 : 1);
        if (!plays) {
            EXPECT_EQ(PackGameSections(target.game, "t", true), before);
        }
    }
    EXPECT_FALSE(MapSizeInRange(0, 10));
    EXPECT_FALSE(MapSizeInRange(10, 100));
    EXPECT_TRUE(MapSizeInRange(kMaxMapSide, kMaxMapSide));
}

// Past a file-size limit the save fails with the reason, the old file stays whole and no
// temporary file is left behind (the program ignores SIGXFSZ, as this test does).
TEST_F(GameFilesTest, AFileSizeLimitFailsTheSaveCleanly) {
    TestWorld world = MakeRichWorld();
    FillRichGame(world.game);
    const fs::path path = folders_.DataFolder / "kept.sf";
    WriteFile(path, "old contents");

    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    world.services.AnswerMsgBox(kAnswerOk, "File too large");
    std::string given = path.string();
    const int16_t result = SaveGameFile(world.game, folders_, given);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(result, kSaveWriteFailed);
    EXPECT_TRUE(world.services.AllAnswersUsed());
    EXPECT_EQ(ReadFile(path), "old contents");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folders_.DataFolder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"kept.sf"});
}

TEST_F(GameFilesTest, TurnFileAndItsBackup) {
    TestWorld source = MakeRichWorld();
    FillRichGame(source.game);
    ASSERT_EQ(SaveTurnFile(source.game, folders_), 0);
    const fs::path path = folders_.MultiPlayerFolder / "Battle.sfm";
    const std::string first = ReadFile(path);
    EXPECT_EQ(ReadFile(folders_.MultiPlayerFolder / "Battle.sfm backup"), first);
    EXPECT_EQ(static_cast<uint8_t>(first[0]), 46);

    TestWorld target({"..."});
    std::string p = path.string();
    ASSERT_EQ(LoadTurnFile(target.game, p), 0);
    EXPECT_NE(target.game.Movement.MoveLock, 0);
    EXPECT_EQ(target.game.Units.UnitNote[3], "Guard the ford");
    target.game.GameWide.GameName = "Battle2";
    ASSERT_EQ(SaveTurnFile(target.game, folders_), 0);
    std::string second = ReadFile(folders_.MultiPlayerFolder / "Battle2.sfm");
    // The game name is the only difference.
    const size_t at = first.find(PackString("Battle", false, false));
    ASSERT_NE(at, std::string::npos);
    second.replace(at, 8, PackString("Battle", false, false));
    EXPECT_EQ(second, first);

    // Without computer players no computer side is written or looked for.
    TestWorld human({"1#i"});
    human.game.GameWide.GameName = "Duel";
    ASSERT_EQ(SaveTurnFile(human.game, folders_), 0);
    const std::string duel = ReadFile(folders_.MultiPlayerFolder / "Duel.sfm");
    EXPECT_TRUE(duel.ends_with(PackUserGameData(human.game, human.services.saveTimeText)));
    std::string duelPath = (folders_.MultiPlayerFolder / "Duel.sfm").string();
    EXPECT_EQ(LoadTurnFile(target.game, duelPath), 0);
}

TEST_F(GameFilesTest, TurnFileNameStaysInItsFolder) {
    TestWorld world({"1#i"});
    for (const char* name : {"../escape", "a/b", "..", "", "back\\slash", "x..y"}) {
        world.game.GameWide.GameName = name;
        world.services.AnswerMsgBox(kAnswerOk, "Error saving file: ");
        EXPECT_EQ(SaveTurnFile(world.game, folders_), -1) << name;
        EXPECT_TRUE(TurnFilePath(world.game, folders_).empty()) << name;
    }
    EXPECT_TRUE(fs::is_empty(folders_.MultiPlayerFolder));
    EXPECT_FALSE(fs::exists(root_ / "escape.sfm"));
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

// Both sides write a computer unit's block. The second copy is only compared with the first:
// when it is the same it changes nothing, and when it differs it is read and holds.
TEST_F(GameFilesTest, TheComputerSidesCopyOfABlockIsReadOnlyWhenItDiffers) {
    TestWorld source = MakeRichWorld();
    FillRichGame(source.game);
    Game& game = source.game;
    const int16_t transport = 4; // player 2's
    ASSERT_EQ(game.Units.Owner[transport], 2);
    const std::string saved = PackSavedGame(game, "now");
    const std::string computerSide = PackComputerGameData(game);
    const size_t at = saved.size() - 1 - computerSide.size(); // the map flag ends the file
    ASSERT_EQ(saved.substr(at, computerSide.size()), computerSide);

    game.Units.UnitName[transport] = "Renamed";
    game.Units.Mission[transport] = 9;
    game.Units.SetLastSeen(transport, 3, {5, 3});
    const std::string changed =
        saved.substr(0, at) + PackComputerGameData(game) + saved.substr(saved.size() - 1);

    const auto load = [this](std::string_view bytes) {
        auto target = std::make_unique<TestWorld>(std::vector<std::string>{"..."});
        EXPECT_EQ(LoadGameData(target->game, folders_, bytes, 0), 0);
        return target;
    };
    const auto same = load(saved);
    EXPECT_EQ(same->game.Units.UnitName[transport], "Unit 4");
    EXPECT_EQ(same->game.Units.Mission[transport], 0);
    EXPECT_EQ(PackSavedGame(same->game, "now"), saved);

    const auto differs = load(changed);
    const UnitTable& units = differs->game.Units;
    EXPECT_EQ(units.UnitName[transport], "Renamed");
    EXPECT_EQ(units.Mission[transport], 9);
    EXPECT_EQ(units.LastSeenAt[transport][3], (CellCoord{5, 3}));
    EXPECT_TRUE(units.SeenIndexConsistent());
    EXPECT_EQ(units.UnitName[2], "Unit 2"); // the other blocks as saved
}

TEST(ReportGameLoaded, PlayingTimeText) {
    struct Case {
        int32_t seconds;
        const char* text;
    } cases[] = {
        {3599, "You have been playing this game for 0 hours and 60 minutes"},
        {5430, "You have been playing this game for 1 hours and 30 minutes"},
        {5490, "You have been playing this game for 1 hours and 32 minutes"},
        {0, "You have been playing this game for 0 hours and 0 minutes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayingTimeText(c.seconds), c.text);
}

TEST(ReportGameLoaded, SilentAtPeriodZeroAndTidiesTheGame) {
    TestWorld world({"1#i", "#.A"});
    Game& game = world.game;
    game.TurnNumber = 0;
    game.Units.Production[2] = test::kArmour; // infantry builds nothing
    game.Units.Production[1] = test::kArmour; // the city keeps its production
    game.SelectedUnit = 2;
    game.Places.SavedPlaceCount = 0;
    ReportGameLoaded(game);
    EXPECT_TRUE(world.services.SpokenTexts().empty());
    EXPECT_EQ(game.Units.Production[2], 0);
    EXPECT_EQ(game.Units.Production[1], test::kArmour);
    EXPECT_EQ(game.SelectedUnit, 0);
    EXPECT_EQ(game.Places.SavedPlaceCount, 10);
    EXPECT_EQ(world.services.loadedGamesShown, 1);
    EXPECT_EQ(game.Map.At(1, 2).TopUnit, 1);
    EXPECT_NE(game.MapRules.RegionsLabelled, 0);

    game.TurnNumber = 1;
    game.GameWide.LastPlayedText = "Monday at 10:15PM";
    ReportGameLoaded(game);
    const auto spoken = world.services.SpokenTexts();
    ASSERT_EQ(spoken.size(), 3u);
    EXPECT_NE(spoken[1].find("Last played on Monday at 10:15PM"), std::string::npos);
}

// The tables derived for the computer players are rebuilt, the contacts of the game before
// are gone, and the keys and the cues start afresh.
TEST(ReportGameLoaded, RebuildsAreaTablesAndForgetsThePreviousGame) {
    TestWorld world({"1#i", "#.A"});
    Game& game = world.game;
    game.PlayerCount = 3;
    game.Players[3].IsComputer = -1;
    std::vector<std::string> calls;
    ComputerPeriodHandOvers& h = game.Period.Computer.HandOvers;
    h.BuildPlayerAreaTable = [&](Game&, int16_t p) {
        calls.push_back("area " + std::to_string(p));
    };
    h.CountCityProduction = [&](Game&) { calls.push_back("count"); };
    game.Combat.History.Events[0] = {2, 3, {3, 1}, "Note that an old contact"};
    game.Combat.History.ReviewIndex = 4;
    game.Combat.GameKeysActive = 0;
    game.Tick.LastFocusUnit = 2;
    game.Cues.LastAnnouncedUnit = 2;
    game.Computer.AttackedComputerUnit = 3;

    ReportGameLoaded(game);
    EXPECT_EQ(calls, (std::vector<std::string>{"area 1", "area 3", "count"}));
    EXPECT_EQ(game.Combat.History.Events[0].OwnUnit, 0);
    EXPECT_TRUE(game.Combat.History.Events[0].Text.empty());
    EXPECT_EQ(game.Combat.History.ReviewIndex, 0);
    EXPECT_NE(game.Combat.GameKeysActive, 0);
    EXPECT_EQ(game.Tick.LastFocusUnit, 0);
    EXPECT_EQ(game.Cues.LastAnnouncedUnit, 0);
    EXPECT_EQ(game.Computer.AttackedComputerUnit, 0);

    calls.clear(); // a joined network player builds only his own
    game.LocalPlayer = 2;
    ReportGameLoaded(game);
    EXPECT_EQ(calls, (std::vector<std::string>{"area 2", "count"}));
}

// What the report derives from the map for the players: their areas and their pictures.
struct DerivedAreas {
    std::vector<std::array<int16_t, kPlayerSlots>> cells;
    std::vector<std::vector<int16_t>> areas; // per player: count, sizes, kinds
    decltype(Game::Computer.Areas) pictures;
    UnitClassLists classes;
    int16_t landCells;
    int16_t severalMasses;

    explicit DerivedAreas(const Game& game)
        : pictures(game.Computer.Areas), classes(game.Computer.ClassLists),
          landCells(game.MapRules.LandCellCount),
          severalMasses(game.Computer.CitiesOnSeveralMasses) {
        for (int16_t y = 1; y <= game.Map.Height(); ++y)
            for (int16_t x = 1; x <= game.Map.Width(); ++x)
                cells.push_back(game.Map.At(x, y).AreaNumber);
        for (const PlayerAreas& a : game.PlayerAreas) {
            areas.push_back({a.AreaCount});
            areas.push_back(a.AreaSize);
            areas.push_back(a.AreaIsLand);
        }
    }
    bool operator==(const DerivedAreas&) const = default;
};

// A world of lakes, islands and cities of five players, whose charts differ (players 3 and
// 5 charted the same cells), with the local player given.
void BuildFivePlayerWorld(TestWorld& world, int16_t local) {
    Game& game = world.game;
    game.PlayerCount = 5;
    for (int16_t p = 2; p <= 5; ++p)
        game.Players[p].IsComputer = -1;
    game.LocalPlayer = local;
    for (int16_t y = 1; y <= game.Map.Height(); ++y) {
        for (int16_t x = 1; x <= game.Map.Width(); ++x) {
            auto& charted = game.Map.At(x, y).Charted;
            charted[2] = x <= 6 ? -1 : 0;
            charted[3] = charted[5] = (x + y) % 3 != 0 ? -1 : 0;
            charted[4] = y >= 3 ? -1 : 0;
        }
    }
}

// The report numbers every player's areas in one sweep and keeps them while the pictures are
// rebuilt: the areas and pictures are those of numbering each player afresh right before his
// picture is rebuilt.
TEST(ReportGameLoaded, AreasAndPicturesAsWhenEachPlayerIsNumberedInTurn) {
    const std::vector<std::string> picture{
        "2#..##..3#", "##.#..#.##", "..##i..#.#", "#..#.##..4", "#5#....###", "####..#.I1",
    };
    for (const int16_t local : {1, 3}) {
        SCOPED_TRACE("local player " + std::to_string(local));
        TestWorld expected(picture);
        BuildFivePlayerWorld(expected, local);
        // Each picture numbers its player's areas afresh, as if none were kept.
        expected.game.Period.Computer.HandOvers.BuildPlayerAreaTable = [](Game& game, int16_t p) {
            game.MapRules.AreasKeptNumbered = 0;
            NumberMapAreas(game, p);
            BuildPlayerAreaTable(game, p);
        };
        ReportGameLoaded(expected.game);

        TestWorld actual(picture);
        BuildFivePlayerWorld(actual, local);
        ReportGameLoaded(actual.game);
        EXPECT_TRUE(DerivedAreas(actual.game) == DerivedAreas(expected.game));
        EXPECT_EQ(actual.game.MapRules.AreasKeptNumbered, 0);
    }
}

// --- older versions of the side sections, by a test-only writer ---

TEST(UnitDetails, OlderVersionsRebuildFuelCarrierAndSighting) {
    TestWorld world({"1#.", "#tI"}, {{'t', {test::kTransport, 2}}, {'I', {test::kInfantry, 2}}});
    Game& game = world.game;
    const int16_t transport = 2, infantry = 3;
    game.Units.SetPosition(infantry, game.Units.Position[transport]);
    PackedWriter old; // version 35: one sighting without a player, fuel left, no carrier
    old.I1(0), old.I1(0), old.I1(0), old.I1(0);
    old.Text("Old");
    old.I4(0);
    old.I2(0); // serial
    old.I1(0), old.I1(0), old.I2(0), old.I2(0);
    old.Text("");
    old.I1(2), old.I1(1), old.I2(8); // the sighting
    old.I1(0), old.I1(0), old.I2(0), old.I2(0);
    old.I2(3); // fuel as kept then
    old.I2(0), old.I2(-50);
    game.GameWide.LoadedFileVersion = 35;
    game.Rules.UnitTypes[test::kInfantry].Moves = 4;
    int32_t position = 1;
    ASSERT_EQ(UnpackUnitDetails(game, infantry, old.Data(), position), 0);
    EXPECT_EQ(position, static_cast<int32_t>(old.Data().size()) + 1);
    EXPECT_EQ(game.Units.FuelUsed[infantry], 8); // (3 - 1) x 4 moves
    EXPECT_EQ(game.Units.Carrier[infantry], transport);
    EXPECT_EQ(game.Units.LastSeenAt[infantry][1], (CellCoord{2, 1}));
    EXPECT_EQ(game.Units.LastSeenTime[infantry][1], 8);
}

TEST(UnitDetails, RadarAtCreationAndBadBlocks) {
    TestWorld world({"1#i"});
    Game& game = world.game;
    game.Rules.UnitTypes[test::kInfantry].HasRadar = 2;
    const std::string block = PackUnitDetails(game, 2);
    int32_t position = 3;
    ASSERT_EQ(UnpackUnitDetails(game, 2, block, position), 0);
    EXPECT_NE(game.Units.Status[2] & RadarFitted, 0);

    std::string badPlayer = block;
    badPlayer[badPlayer.find('\x63') - 5] = 7; // the first sighting's player
    position = 3;
    EXPECT_EQ(UnpackUnitDetails(game, 2, badPlayer, position), 1);
    position = 3;
    EXPECT_EQ(UnpackUnitDetails(game, 2, block.substr(0, block.size() - 1), position), 1);
    position = 3;
    EXPECT_EQ(UnpackUnitDetails(game, 9001, block, position), 1);
}

// A block is read and checked whole before any of it is stored: one that fails anywhere
// leaves the unit, the table's size and the reading position as they were.
TEST(UnitDetails, ABlockThatFailsLeavesTheUnitAsItWas) {
    TestWorld world({"1#i", "#.2"});
    Game& game = world.game;
    game.PlayerCount = 2;
    game.Players[2].IsComputer = -1;
    const int16_t unit = 2;
    game.Units.UnitName[unit] = "Scout";
    game.Units.SetLastSeen(unit, 2, {1, 1});
    const std::string good = PackUnitDetails(game, unit);
    ASSERT_FALSE(good.empty());
    // Past the unit number: cells, the name's length, its characters, status...
    const size_t nameAt = 2 + 4;
    const size_t sightingAt = good.find('\x63') - 5; // the last sighting's player
    const size_t tailAt = good.find('\x63') + 1;     // the previous cell
    struct Case {
        const char* name;
        std::string block;
    };
    auto with = [&good](size_t at, std::string_view bytes) {
        std::string block = good;
        block.replace(at, bytes.size(), bytes);
        return block;
    };
    const std::vector<Case> cases = {
        {"cut short", good.substr(0, good.size() - 1)},
        {"cut in the name", good.substr(0, nameAt + 3)},
        {"name longer than the data", with(nameAt, "\xF0")},
        {"destination off the grid", with(2, "\x09")},
        {"sighting player 7", with(sightingAt, "\x07")},
        {"sighting off the grid", with(sightingAt + 1, "\x09")},
        {"previous cell off the grid", with(tailAt, "\x09")},
        {"carrier beyond the table", with(good.size() - 2, std::string_view("\x00\x63", 2))},
        {"carrier above 32,767", with(good.size() - 2, "\x80\x01")},
    };
    game.Units.Mission[unit] = 6;
    game.Units.UnitName[unit] = "Before";
    const std::string before = PackUnitDetails(game, unit);
    const int16_t count = game.Units.UnitCount;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t position = 3;
        EXPECT_EQ(UnpackUnitDetails(game, unit, c.block, position), 1);
        EXPECT_EQ(position, 3);
        EXPECT_EQ(PackUnitDetails(game, unit), before);
        position = 3;
        EXPECT_EQ(UnpackUnitDetails(game, 40, c.block, position), 1);
        EXPECT_EQ(game.Units.UnitCount, count);
    }
    int32_t position = 3;
    ASSERT_EQ(UnpackUnitDetails(game, unit, good, position), 0);
    EXPECT_EQ(game.Units.UnitName[unit], "Scout");
    EXPECT_EQ(game.Units.Mission[unit], 0);
    EXPECT_TRUE(game.Units.SeenIndexConsistent());
}

// A saved game is built in one buffer, section after section: the same bytes as the sections
// packed each on its own, a failing section's error text included.
TEST(GameSections, OneBufferHoldsTheSectionsPackedOneByOne) {
    struct Case {
        const char* name;
        void (*spoil)(Game&);
    };
    const Case cases[] = {
        {"sound", [](Game&) {}},
        {"unit details", [](Game& game) { game.Units.OrderTime[2] = -5; }},
        {"mine field", [](Game& game) { game.Map.At(1, 1).MineFields = -1; }},
        {"unit slot", [](Game& game) { game.Units.Hits[2] = 300; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world({"1#.", "#.2"});
        Game& game = world.game;
        game.PlayerCount = 3;
        game.Players[2].IsComputer = -1;
        game.GameWide.HasComputerPlayers = -1;
        c.spoil(game);
        const std::string oneByOne = PackUnitTypeTable(game.Rules) + PackGeneralGameData(game) +
                                     PackMapString(game) + PackMoveString(game) +
                                     PackTerrainTypes(game) + PackUserGameData(game, "now") +
                                     PackComputerGameData(game);
        EXPECT_EQ(HoldsSectionError(oneByOne), std::string(c.name) != "sound");
        EXPECT_EQ(PackGameSections(game, "now", true), oneByOne);
        EXPECT_EQ(PackSavedGame(game, "now"), PackInteger(kSavedGameMagic, 2) +
                                                  PackInteger(kCurrentFileVersion, 1) + oneByOne +
                                                  PackInteger(game.GameWide.MapFileMode, 1));
    }
}

TEST(ComputerSide, LayoutWithTwoComputerPlayers) {
    TestWorld world({"1#.", "#.2"});
    Game& game = world.game;
    EXPECT_EQ(PackComputerGameData(game), ""); // all human
    int32_t position = 1;
    EXPECT_EQ(UnpackComputerGameData(game, "xyz", position), 0);
    EXPECT_EQ(position, 1);

    game.PlayerCount = 3;
    game.Players[2].IsComputer = game.Players[3].IsComputer = -1;
    game.GameWide.HasComputerPlayers = -1;
    const std::string section = PackComputerGameData(game);
    const std::string layer = "\x06\x81"; // six charted cells
    EXPECT_EQ(section.substr(0, 7), "\x02" + layer + "\x03" + layer + "\x63");
    EXPECT_TRUE(section.ends_with("\x56\xCE\x56\xCE"));
    EXPECT_EQ(section.substr(7, section.size() - 11), PackUnitDetails(game, 2));
}
} // namespace
} // namespace vellumar

namespace vellumar {
namespace {

TEST(LocalSide, NetworkGameNamesOtherSlotsAndKeepsOwnDetails) {
    TestWorld world({"1#i0", "#A.a"});
    Game& game = world.game;
    game.Announcements.RemoteGame = 1;
    game.LocalPlayer = 2;
    game.Units.ResizeUnitArraysPreserve(game.Units.UnitCount + 1); // a free slot at the end
    const int16_t freeSlot = game.Units.UnitCount;
    const std::string section = PackUserGameData(game, "now");
    // Only player 2's unit has details; every other slot, the free one too, is named.
    const int16_t armour = world.UnitAt(2, 1);
    EXPECT_NE(section.find(PackUnitDetails(game, armour)), std::string::npos);
    EXPECT_EQ(section.find(PackUnitDetails(game, 1)), std::string::npos);
    PackedWriter names;
    for (int16_t u = 1; u <= game.Units.UnitCount; ++u) {
        if (u == armour) continue;
        names.I2(u);
        names.Text(game.Units.UnitName[u]);
    }
    names.I2(11111);
    names.I2(22222);
    EXPECT_TRUE(section.ends_with(names.Data()));
    EXPECT_GT(freeSlot, armour);

    // Read as a network game it loads; outside one the name list makes it fail.
    int32_t position = 1;
    EXPECT_EQ(UnpackUserGameData(game, section, position), 0);
    game.Announcements.RemoteGame = 0;
    position = 1;
    EXPECT_EQ(UnpackUserGameData(game, section, position), 1);

    // The host writes the unowned city's details and leaves it out of the list.
    game.Announcements.RemoteGame = 1;
    game.LocalPlayer = 1;
    const int16_t freeCity = world.UnitAt(4, 2);
    const std::string host = PackUserGameData(game, "now");
    EXPECT_NE(host.find(PackUnitDetails(game, freeCity)), std::string::npos);
}

TEST(LocalSide, OlderDataDropsTheMineLayerAndChartsForPlayerOne) {
    TestWorld world({"1#", "##"});
    Game& game = world.game;
    game.LocalPlayer = 2;
    game.Map.At(1, 1).MineFields = 4;
    // Version 43 by a test-only writer: the header, the area-name layer, a mine layer with
    // its tag, the charted layer, no units, places or names.
    PackedWriter old;
    old.I1(2);
    for (int t = 1; t <= 99; ++t)
        old.I2(0), old.I1(0);
    old.I1(1), old.I1(1), old.I2(0), old.I2(0), old.I1(0), old.I4(60), old.I2(0), old.I2(0);
    old.Text("then");
    old.I1(2), old.I1(4), old.I2(0);   // area names: 4 cells of 0
    old.I1(25), old.I1(4), old.I1(9);  // the old mine layer, dropped
    old.I1(25), old.I1(4), old.I1(-1); // charted
    old.I1(3), old.I2(22222), old.I1(4), old.I1(5), old.I2(22222);
    game.GameWide.LoadedFileVersion = 43;
    for (auto& cell : {CellCoord{1, 1}, CellCoord{2, 2}})
        game.Map.At(cell).Charted[1] = 0;
    int32_t position = 1;
    ASSERT_EQ(UnpackUserGameData(game, old.Data(), position), 0);
    EXPECT_EQ(position, static_cast<int32_t>(old.Data().size()) + 1);
    EXPECT_EQ(game.Map.At(1, 1).MineFields, 0);
    EXPECT_EQ(game.Map.At(2, 2).Charted[1], -1);
    EXPECT_EQ(game.PlayTime.PlayerTimePlayed[2], 60);
    EXPECT_EQ(game.GameWide.LastPlayedText, "then");
}

} // namespace
} // namespace vellumar
