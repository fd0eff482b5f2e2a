/*
 * Sets up games from a seeded random source or from small drawn maps, then checks the land,
 * cities, starting cities, unit placement, sides and chosen files that result. A random game goes
 * through InitializeBeginningOfGame, then StartNewGame, which returns 0 on success, and then
 * HandOverStartingCities, which gives the starting cities to their players. Dialogs are answered
 * from a queue in the recording services, so a test queues its answers before the call that asks.
 * Cells count from 1 and the top line of a drawn map is its highest row. Unit number 0 stands for
 * no unit and owner 0 for no player.
 */
#include "app/new_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/home_cities.h"
#include "app/map_file_loading.h"
#include "app/map_shapes.h"
#include "app/placement.h"
#include "app/placement_rules.h"
#include "app/rule_set_choice.h"
#include "app/starting_cities.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/regions.h"
#include "world/unit_creation.h"

namespace vellumar {
namespace {

using test::TestWorld;

// A game with the test rule set and no map, ready for a new game's set-up.
struct NewGameFixture {
    // The one-cell map is just a placeholder: StartNewGame is given the real size. Slot 0 of
    // CityTypeList is no type, so the list holds one usable city type. PlayerCount is left for the
    // test to set before StartNewGame.
    explicit NewGameFixture(uint32_t seed) : world({"."}, seed) {
        world.game.RuleIndex.CityTypeList = {0, test::kCity};
        world.game.GameWide.LandPercent = 50;
        InitializeBeginningOfGame(world.game, setup);
    }
    Game& game() { return world.game; }
    TestWorld world;
    NewGameSetup setup;
};

// Row and column 0 are included, and there are no line breaks between rows. Two pictures are
// therefore comparable cell by cell only for maps of the same size.
std::string LandPicture(const Game& game) {
    std::string picture;
    for (int y = 0; y <= game.Map.Height(); ++y)
        for (int x = 0; x <= game.Map.Width(); ++x)
            picture += game.Map.At(x, y).Land != 0 ? '#' : '.';
    return picture;
}

// Cities hold the unit numbers 1 to CityCount. The cells come in that order, so comparing two
// lists also compares how the cities were numbered.
std::vector<CellCoord> CityCells(const Game& game) {
    std::vector<CellCoord> cells;
    for (int16_t c = 1; c <= game.Units.CityCount; ++c)
        cells.push_back(game.Units.Position[c]);
    return cells;
}

TEST(MapShapes, RoundCoversTheRoundedDisc) {
    TestWorld world({".......", ".......", ".......", ".......", ".......", ".......", "......."});
    world.game.MapCursor = {4, 4};
    // The shape is drawn around MapCursor, and radius 0 still makes the centre cell land.
    CreateRound(world.game, 0, 0);
    const std::string one = LandPicture(world.game);
    EXPECT_EQ(std::count(one.begin(), one.end(), '#'), 1);
    // With radius 1 the corners lie about 1.41 away, which rounds to 1, so the whole 3 by 3 block
    // becomes land.
    CreateRound(world.game, 1, 0);
    int land = 0;
    for (int x = 3; x <= 5; ++x)
        for (int y = 3; y <= 5; ++y)
            land += world.game.Map.At(x, y).Land != 0;
    EXPECT_EQ(land, 9);
    // Counting over the whole map as well shows that no land was made outside the block.
    const std::string nine = LandPicture(world.game);
    EXPECT_EQ(std::count(nine.begin(), nine.end(), '#'), 9);
}

TEST(RandomGame, TheSameSeedBuildsTheSameGame) {
    NewGameFixture a(7), b(7);
    for (NewGameFixture* f : {&a, &b}) {
        f->game().PlayerCount = 3;
        ASSERT_EQ(StartNewGame(f->game(), f->setup, 35, 35), 0);
    }
    EXPECT_EQ(LandPicture(a.game()), LandPicture(b.game()));
    EXPECT_EQ(CityCells(a.game()), CityCells(b.game()));
    // Slots beyond the three players are compared too, so the unused ones must also agree.
    for (int16_t p = 1; p <= kMaxPlayers; ++p)
        EXPECT_EQ(a.game().Players[p].StartingCity, b.game().Players[p].StartingCity);
    // 22 is the target that FreeCityTarget gives for 35 by 35.
    EXPECT_EQ(a.game().Units.CityCount, 22);
    // A different seed must change the land; otherwise the equalities above could hold without the
    // seed being used at all.
    NewGameFixture other(8);
    other.game().PlayerCount = 3;
    ASSERT_EQ(StartNewGame(other.game(), other.setup, 35, 35), 0);
    EXPECT_NE(LandPicture(a.game()), LandPicture(other.game()));
}

TEST(RandomGame, ReachesTheLandShareAndKeepsTheEdgeWater) {
    NewGameFixture f(3);
    f.game().PlayerCount = 2;
    ASSERT_EQ(StartNewGame(f.game(), f.setup, 24, 24), 0);
    int land = 0;
    for (int x = 0; x <= 24; ++x) {
        EXPECT_EQ(f.game().Map.At(x, 0).Land, 0);
        EXPECT_EQ(f.game().Map.At(0, x).Land, 0);
        // Row 0 is skipped by the loop and column 0 by the x > 0 test, so just the 24 by 24
        // playable cells are counted.
        for (int y = 1; y <= 24; ++y)
            land += x > 0 && f.game().Map.At(x, y).Land != 0;
    }
    // Multiplying both sides avoids a rounded percentage: 50 * 24 * 24 = 28800, so at least 288 of
    // the 576 cells must be land.
    EXPECT_GE(land * 100, 50 * 24 * 24);
    for (CellCoord c : CityCells(f.game())) {
        EXPECT_NE(f.game().Map.At(c).Land, 0);
        // Before the hand-over the cities on the map still belong to nobody.
        EXPECT_EQ(f.game().Units.Owner[f.game().Map.At(c).TopUnit], 0);
    }
}

TEST(RandomGame, MirroredMapIsSymmetricWithMirroredStarts) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        NewGameFixture f(seed);
        f.game().PlayerCount = 2;
        f.setup.MirroredMap = -1;
        ASSERT_EQ(StartNewGame(f.game(), f.setup, 35, 35), 0) << seed;
        const Game& g = f.game();
        for (int x = 1; x <= 35; ++x)
            for (int y = 1; y <= 35; ++y)
                ASSERT_EQ(g.Map.At(x, y).Land, g.Map.At(36 - x, y).Land) << seed;
        EXPECT_EQ(g.Units.CityCount % 2, 0);
        for (CellCoord c : CityCells(g))
            EXPECT_NE(g.Map.At(36 - c.x, c.y).TopUnit, 0) << "no mirror for a city, seed " << seed;
        const int16_t one = g.Players[1].StartingCity, two = g.Players[2].StartingCity;
        // Both numbers must be real units before they index Position below; slot 0 would compare
        // meaningless cells.
        ASSERT_GT(one, 0);
        ASSERT_GT(two, 0);
        // The second player starts on the mirror cell of the first: same row, column 36 - x.
        EXPECT_EQ(g.Units.Position[two],
                  (CellCoord{static_cast<int16_t>(36 - g.Units.Position[one].x),
                             g.Units.Position[one].y}));
    }
}

TEST(RandomGame, HandOverGivesEachPlayerOneCity) {
    NewGameFixture f(11);
    f.game().PlayerCount = 4;
    f.game().LocalPlayer = 5; // no naming or production questions for the local player
    ASSERT_EQ(StartNewGame(f.game(), f.setup, 48, 48), 0);
    // StartNewGame has already noted the starting cities but left them unowned; this call makes
    // the players their owners.
    HandOverStartingCities(f.game(), f.setup, false);
    for (int16_t p = 1; p <= 4; ++p) {
        const int16_t city = f.game().Players[p].StartingCity;
        ASSERT_GT(city, 0) << p;
        EXPECT_EQ(f.game().Units.Owner[city], p);
    }
}

// Home cities found by the search are handed over like preset ones, through SetUnitOwner:
// hits, the first-build flag and production start afresh.
TEST(RandomGame, HomeCitiesFromTheSearchReachTheirPlayersLikePresetOnes) {
    NewGameFixture f(11);
    Game& g = f.game();
    g.PlayerCount = 2;
    g.LocalPlayer = 5; // no naming or production questions for the local player
    ASSERT_EQ(StartNewGame(g, f.setup, 48, 48), 0);
    ASSERT_GT(g.Units.CityCount, 5); // enough cities for the search
    // Forgetting the starting cities found by StartNewGame makes the hand-over search for home
    // cities itself.
    for (int16_t p = 1; p <= kMaxPlayers; ++p)
        g.Players[p].StartingCity = 0;
    // Puts the cities into a used state that differs from a fresh one in hits, first-build flag
    // and production. The checks at the end can then pass only if the hand-over resets all three.
    for (int16_t c = 1; c <= g.Units.CityCount; ++c) {
        g.Units.Owner[c] = 0;
        g.Units.Hits[c] = 3;
        g.Units.Status[c] &= ~FirstBuildPending;
        g.Units.Production[c] = 1;
    }
    HandOverStartingCities(g, f.setup, false);
    for (int16_t p = 1; p <= 2; ++p) {
        const int16_t city = g.Players[p].StartingCity;
        ASSERT_GT(city, 0) << p;
        EXPECT_EQ(g.Units.Owner[city], p);
        EXPECT_EQ(g.Units.Hits[city], 0) << p;
        EXPECT_NE(g.Units.Status[city] & FirstBuildPending, 0) << p;
        EXPECT_EQ(g.Units.Production[city], 0) << p;
    }
}

// The shipped rule set read from its compiled file lists the Engineers, a producing unit
// defined before the city type, first among its city types: the cities must still be cities.
TEST(RandomGame, TheShippedRuleSetBuildsCitiesOfItsCityType) {
    NewGameFixture f(3);
    const RuleSetFolders folders{std::filesystem::path(VELLUMAR_PROGRAM_DIR) / "Unit Definitions",
                                 std::filesystem::temp_directory_path() / "vellumar-none"};
    // Queued before SelectUnitDefinitions, which asks for the rule set by its listed name.
    f.world.services.AnswerPickList("Standard");
    std::string path;
    ASSERT_EQ(SelectUnitDefinitions(f.game(), folders, false, path), 0);
    // The fixture's constructor already ran this with the test rules. It runs again because the
    // rule set has been replaced since.
    InitializeBeginningOfGame(f.game(), f.setup);
    f.game().PlayerCount = 2;
    f.game().LocalPlayer = 5; // no naming or production questions for the local player
    ASSERT_EQ(StartNewGame(f.game(), f.setup, 24, 24), 0);
    HandOverStartingCities(f.game(), f.setup, false);
    const Game& g = f.game();
    ASSERT_GT(g.Units.CityCount, 0);
    // Going through all the cities by type name would catch one that was built as Engineers.
    for (int16_t c = 1; c <= g.Units.CityCount; ++c)
        EXPECT_EQ(g.TypeOf(c).Name, "City") << c;
    for (int16_t p = 1; p <= 2; ++p)
        EXPECT_NE(g.TypeOf(g.Players[p].StartingCity).CityType, 0) << p;
}

TEST(RandomGame, ARuleSetWithoutCitiesIsRefused) {
    NewGameFixture f(1);
    // With only the unused slot 0 left, the list offers no city type. This comes after the
    // fixture's constructor, which had filled it.
    f.game().RuleIndex.CityTypeList = {0};
    f.game().PlayerCount = 2;
    f.world.services.AnswerMsgBox(kAnswerOk, "No production units found in UDF.");
    EXPECT_EQ(StartNewGame(f.game(), f.setup, 24, 24), -1);
    EXPECT_TRUE(f.world.services.AllAnswersUsed());
}

TEST(StartingCity, NoneWithoutAnOwnedCityAndTheFarthestOtherwise) {
    TestWorld world({
        "##########",
        "#0######0#",
        "##########",
        "##########",
        "#1##0#####",
        "##########",
    });
    Game& game = world.game;
    game.Units.CityCount = 4;
    // Margin round(6 / 10) = 1: every city qualifies.
    const int16_t owned = game.Map.At(2, 2).TopUnit;
    game.Units.Owner[owned] = 0;
    EXPECT_EQ(ChooseStartingCity(game), 0);
    game.Units.Owner[owned] = 1;
    // From (2, 2), the city at (9, 5) is 7 columns and 3 rows away, while the other two are 3
    // cells away.
    EXPECT_EQ(ChooseStartingCity(game), game.Map.At(9, 5).TopUnit);
}

// A clock that moves on whenever the search lets events run.
struct SlowClockServices : test::RecordingServices {
    // Each look at the events costs 7 seconds of this clock, so a search that checks the time
    // after a look can overrun its limit by up to 7. The test's bounds allow for that.
    int16_t PauseWithInterrupt(double, bool, bool, bool) override {
        clock += 7.0;
        return -1;
    }
};

// The search stops with the best set so far at its time limit, and at its first look at the
// events once the program is ending.
TEST(HomeCities, SearchStopsAtItsTimeLimitOrAsTheProgramEndsWithTheBestSoFar) {
    for (const bool ending : {false, true}) {
        SCOPED_TRACE(ending ? "the program ending" : "the time limit");
        // Declared inside the loop so that both runs start with a fresh clock. The game is built
        // by hand here because it has to use these services.
        SlowClockServices services;
        services.ending = ending;
        Game game(services);
        game.Rules = test::TestRuleSet();
        game.Map.Recreate(60, 60);
        for (int x = 1; x <= 60; ++x)
            for (int y = 1; y <= 60; ++y)
                game.Map.At(x, y).Land = -1;
        // Areas are numbered after the land is laid; here all 60 by 60 cells form a single mass.
        NumberMapAreas(game, 0);
        game.Units.CityCount = 25;
        // Lays a grid of 5 by 5 cities, 12 cells apart, from (2, 2) to (50, 50), which stays
        // inside the map.
        for (int16_t c = 0; c < 25; ++c)
            ASSERT_GT(CreateUnit(game, test::kCity, 0, static_cast<int16_t>(2 + (c % 5) * 12),
                                 static_cast<int16_t>(2 + (c / 5) * 12), -1, -1),
                      0);
        game.PlayerCount = 5;
        ChooseHomeCities(game, false);
        // A program that is ending gets one look at the events, 7 seconds; otherwise the limit
        // plus one look is allowed.
        EXPECT_LE(services.clock, ending ? 7.0 : kHomeCitySearchSeconds + 7.0);
        std::set<int16_t> chosen;
        for (int16_t p = 1; p <= 5; ++p)
            chosen.insert(game.Players[p].StartingCity);
        // Five different numbers, none of them 0, mean that every player got a city of their own
        // even though the search was cut short.
        EXPECT_EQ(chosen.size(), 5u);
        EXPECT_EQ(chosen.count(0), 0u);
    }
}

TEST(HomeCities, PrefersCitiesOnOtherMasses) {
    // W + H = 40: 10 apart on two masses scores 14, 12 apart on one mass 12.
    std::vector<std::string> picture(20, std::string(20, '.'));
    // Column 11 is water. The city in column 1 is alone on the western mass, while those in
    // columns 12 and 14 share the eastern one.
    picture[10] = "0#########.0#0######";
    TestWorld world(picture);
    Game& game = world.game;
    game.Units.CityCount = game.Units.UnitCount;
    game.PlayerCount = 2;
    // Must come before the search and the final check, as both depend on the area numbers.
    NumberMapAreas(game, 0);
    ChooseHomeCities(game, false);
    const CellCoord a = game.Units.Position[game.Players[1].StartingCity];
    const CellCoord b = game.Units.Position[game.Players[2].StartingCity];
    EXPECT_NE(game.Map.At(a).AreaNumber[0], game.Map.At(b).AreaNumber[0]);
}

TEST(PlacementRules, AHostIsNeverTheUnitItself) {
    TestWorld world({"####", "#i##", "####"});
    Game& game = world.game;
    const int16_t unit = game.Map.At(2, 2).TopUnit;
    ASSERT_GT(unit, 0);
    // Until the placement rules are applied, Mission holds the unit's rule and OrderTime the
    // rule's value, here the type of the wanted host.
    game.Units.Mission[unit] = kHostAnywhere;
    game.Units.OrderTime[unit] = test::kInfantry; // only itself would fit
    NumberMapAreas(game, 0);
    ApplyUnitPlacementRules(game);
    // With no host found the unit stays on the map uncarried: its rule is cleared but the unit
    // itself is not removed.
    EXPECT_EQ(game.Units.Carrier[unit], 0);
    EXPECT_EQ(game.Units.Mission[unit], 0);
    EXPECT_EQ(game.Units.UnitType[unit], test::kInfantry);
}

TEST(PlacementRules, FixedUnitsStayAndTakeTheFixedMission) {
    TestWorld world({"####", "#i##", "####"});
    Game& game = world.game;
    const int16_t unit = game.Map.At(2, 2).TopUnit;
    ASSERT_GT(unit, 0);
    const CellCoord before = game.Units.Position[unit];
    // The placement rule and the lasting mission are different values: ApplyUnitPlacementRules
    // turns one into the other and leaves the position and OrderTime as they were.
    game.Units.Mission[unit] = kFixedPlace;
    game.Units.OrderTime[unit] = 5;
    ApplyUnitPlacementRules(game);
    EXPECT_EQ(game.Units.Position[unit], before);
    EXPECT_EQ(game.Units.Mission[unit], kFixedLocationMission);
    EXPECT_EQ(game.Units.OrderTime[unit], 5);
}

struct ZoneCase {
    const char* name;
    CellCoord topLeft, bottomRight, cell;
    bool inside;
};

class PlacementZone : public ::testing::TestWithParam<ZoneCase> {};

// Rows count upwards, so the top-left corner has the smaller x and the larger y. Corners (2, 5)
// and (4, 2) hold columns 2 to 4 and rows 2 to 5, edges included. With the columns swapped, x
// would have to be at least 4 and at most 2, which no cell meets.
TEST_P(PlacementZone, HoldsItsCornersAndNothingInTheWrongOrder) {
    TestWorld world({"......", "......", "......", "......", "......", "......"});
    PlayerRecord& player = world.game.Players[1];
    player.PlacementZoneTopLeft = GetParam().topLeft;
    player.PlacementZoneBottomRight = GetParam().bottomRight;
    const CellCoord c = GetParam().cell;
    EXPECT_EQ(CellInPlacementArea(world.game, 1, c.x, c.y) != 0, GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementZone,
    ::testing::Values(ZoneCase{"TopLeftCorner", {2, 5}, {4, 2}, {2, 5}, true},
                      ZoneCase{"BottomRightCorner", {2, 5}, {4, 2}, {4, 2}, true},
                      ZoneCase{"Middle", {2, 5}, {4, 2}, {3, 3}, true},
                      ZoneCase{"EastOfIt", {2, 5}, {4, 2}, {5, 3}, false},
                      ZoneCase{"NorthOfIt", {2, 5}, {4, 2}, {3, 6}, false},
                      ZoneCase{"ColumnsSwapped", {4, 5}, {2, 2}, {3, 3}, false},
                      ZoneCase{"RowsSwapped", {2, 2}, {4, 5}, {3, 3}, false},
                      ZoneCase{"BothCornersAtNoCell", {0, 0}, {0, 0}, {1, 1}, false}),
    [](const ::testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

// Three sides on a small map, each with a city and a unit.
struct SidesFixture {
    // The cities on the top row get unit numbers 1 to 3, one for each side. Below them stand
    // infantry of side 1 at (1, 1) and of side 2 at (3, 1); side 3's is added by hand at (5, 1).
    // Side 2 is left without a name, so it is shown as "Player 2".
    SidesFixture() : world({"1#2#3", "i#I#."}) {
        game().PlayerCount = 3;
        game().Units.CityCount = 3;
        third = world.AddUnit(test::kInfantry, 3, 5, 1);
        game().Players[1].PlayerName = "Blue";
        game().Players[3].PlayerName = "Green";
    }
    Game& game() { return world.game; }
    TestWorld world;
    int16_t third = 0;
};

TEST(ChooseSide, ListsSidesByNumberFromTheFirstYourOn) {
    SidesFixture f;
    f.game().Players[2].PlayerName = "Your";
    // Side 3 is named Green but listed as "Player 3": from the first side called "Your" onwards,
    // numbers replace the names.
    f.world.services.AnswerPickList("", "Which of the following would you like to play? "
                                        "|Blue|Player 2|Player 3");
    EXPECT_EQ(ChooseSide(f.game(), 1, false), 0);
    EXPECT_TRUE(f.world.services.AllAnswersUsed());
}

TEST(ChooseSide, ChoosingAnotherSideSwapsItWithPlayerOne) {
    SidesFixture f;
    const int16_t own = f.world.UnitAt(1, 1);
    f.world.services.AnswerPickList("3", "Which of the following");
    f.world.services.AnswerPickList("1", "Select one of the following for Player 2");
    // By this question the swap has been made: Blue now sits in slot 3, so it is asked about in
    // place of Green. Answer 1 makes it a computer side.
    f.world.services.AnswerPickList("1", "Select one of the following for Blue");
    EXPECT_EQ(ChooseSide(f.game(), 1, false), 3);
    // Units change owner along with the names, so what side 3 owned now belongs to player 1 and
    // the other way round.
    EXPECT_EQ(f.game().Units.Owner[f.third], 1);
    EXPECT_EQ(f.game().Units.Owner[own], 3);
    EXPECT_EQ(f.game().Players[1].PlayerName, "Green");
    EXPECT_NE(f.game().Players[3].IsComputer, 0);
    EXPECT_EQ(f.game().PlayerCount, 3);
    EXPECT_EQ(f.game().GameWide.MaxPlayers, 3);
}

TEST(ChooseSide, ALocalGameWithoutAComputerSideIsWarnedAbout) {
    SidesFixture f;
    f.world.services.AnswerPickList("1", "Which of the following");
    // Answer 2 leaves the side without a player, which removes its units but keeps its city.
    // Answer 3 removes the side together with its city. No computer side remains, hence the
    // warning.
    f.world.services.AnswerPickList("2", "Select one of the following for Player 2");
    f.world.services.AnswerPickList("3", "Select one of the following for Green");
    f.world.services.AnswerMsgBox(kAnswerOk, "Local games must have at least one computer player");
    // The warning does not stop the choice: the chosen side is still returned and PlayerCount
    // keeps its value. A unit type of 0 below marks an emptied slot.
    EXPECT_EQ(ChooseSide(f.game(), 1, false), 1);
    EXPECT_EQ(f.game().PlayerCount, 3);
    EXPECT_EQ(f.game().Units.UnitType[f.world.UnitAt(3, 1)], 0) << "no player: units go";
    EXPECT_NE(f.game().Units.UnitType[2], 0) << "no player: the city stays";
    EXPECT_EQ(f.game().Units.UnitType[3], 0) << "removed: the city goes too";
}

TEST(ChooseSide, TwoLocalSidesMakeTheSecondTheComputer) {
    SidesFixture f;
    f.game().PlayerCount = 2;
    // This is the sole question: with two sides the other one becomes the computer without being
    // asked about.
    f.world.services.AnswerPickList("1", "Which of the following");
    EXPECT_EQ(ChooseSide(f.game(), 1, false), 1);
    EXPECT_NE(f.game().Players[2].IsComputer, 0);
    // Each side has one bit, 1 for player 1 and 2 for player 2, so these masks ally a side with
    // nobody but itself.
    EXPECT_EQ(f.game().Players[1].AllyMask, 1);
    EXPECT_EQ(f.game().Players[2].AllyMask, 2);
}

// Gives a test its own empty folder and deletes it afterwards. The folder is named after the test
// but not its suite, so tests that share this fixture under its two aliases need different names.
// SetUp deletes first, in case an earlier run left files behind.
class TempFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("vlr_newgame_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void Touch(const std::filesystem::path& path, const std::string& bytes = "x") {
        std::filesystem::create_directories(path.parent_path());
        // The unnamed stream is closed at the end of the statement, so the bytes are in the file
        // before the test goes on.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::filesystem::path root;
};

using MapFileLoading = TempFolder;

TEST_F(MapFileLoading, OnlyMapFilesAreLoaded) {
    TestWorld world({"."});
    NewGameSetup setup;
    setup.Folders.DataFolder = root;
    for (std::string name : {"", "folder/", "game.sf", "export.mfx", "EXPORT.MFX"}) {
        // Joining root with an empty name would give the folder with a separator at its end, not
        // an empty path, so that case is set apart.
        setup.CurrentFilePath = name.empty() ? "" : (root / name).string();
        EXPECT_EQ(LoadMapFileDialog(world.game, setup, -1, nullptr), 1) << name;
    }
    // A path that is no map file is turned down without any dialog.
    EXPECT_TRUE(world.services.asked.empty());
}

TEST_F(MapFileLoading, AnUnreadableMapSaysSoAndEmptiesThePath) {
    TestWorld world({"."});
    NewGameSetup setup;
    setup.Folders.DataFolder = root;
    // The upper-case extension is accepted, so the load gets as far as the contents and fails
    // there.
    Touch(root / "broken.MF", "not a map");
    setup.CurrentFilePath = (root / "broken.MF").string();
    // The expected text is put together before the call, because the failed load empties
    // CurrentFilePath.
    world.services.AnswerMsgBox(kAnswerOk, "Error loading map file " + setup.CurrentFilePath);
    EXPECT_NE(LoadMapFileDialog(world.game, setup, -1, nullptr), 0);
    EXPECT_TRUE(setup.CurrentFilePath.empty());
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

using RuleSetChoice = TempFolder;

TEST_F(RuleSetChoice, ListsCompiledRuleSetsOfBothFoldersInAnyCase) {
    const RuleSetFolders folders{root / "Unit Definitions", root / "YourUnitDefinitions"};
    Touch(folders.System / "default.udf");
    Touch(folders.System / "Islands.UDF");
    Touch(folders.System / "Big {no auto map create}.udf");
    Touch(folders.System / "notes.txt");
    Touch(folders.System / "old.udf.bak");
    Touch(folders.User / "Mine.Udf");
    // System rule sets come first, in byte order with capitals before small letters, and the
    // user's follow with "Your " in front. One sort over both folders would put "Your Mine" before
    // "default". Files with the {no auto map create} mark are listed only when the second argument
    // is true.
    EXPECT_EQ(RuleSetItems(folders, false), "|Islands|default|Your Mine");
    EXPECT_EQ(RuleSetItems(folders, true), "|Big {no auto map create}|Islands|default|Your Mine");
}

TEST_F(RuleSetChoice, CancelAndBadFilesChooseNothing) {
    const RuleSetFolders folders{root / "Unit Definitions", root / "YourUnitDefinitions"};
    TestWorld world({"."});
    std::string path = "unchanged";
    world.services.AnswerMsgBox(
        kAnswerOk, "No  unit definition files found in either your user data nor the system");
    // Neither folder exists yet, so the message comes and no list is offered.
    EXPECT_EQ(SelectUnitDefinitions(world.game, folders, false, path), -1);
    Touch(folders.User / "Mine.Udf", "not a rule set");
    world.services.AnswerPickList("");
    EXPECT_EQ(SelectUnitDefinitions(world.game, folders, false, path), -1);
    // A cancelled list leaves the caller's path alone, whereas choosing a bad file below sets it
    // even though the result is -1 as well.
    EXPECT_EQ(path, "unchanged");
    world.services.AnswerPickList("Your Mine");
    // No text is expected at this point; what the message said is checked at the end with WasSaid.
    world.services.AnswerMsgBox(kAnswerOk);
    EXPECT_EQ(SelectUnitDefinitions(world.game, folders, false, path), -1);
    EXPECT_EQ(path, (folders.User / "Mine.Udf").string()); // the file's own spelling
    EXPECT_TRUE(world.services.WasSaid("Bad Unit Definition file. Please fix and try again."));
}

} // namespace
} // namespace vellumar
