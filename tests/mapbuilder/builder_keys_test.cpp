#include "mapbuilder/builder_keys.h"

#include <gtest/gtest.h>

#include <set>

#include "builder_fixture.h"
#include "input/key_dispatcher.h"
#include "input/key_names.h"
#include "reports/where_am_i.h"
#include "world/cell_occupants.h"

namespace vellumar::mapbuilder {
namespace {

using test::BuilderFixture;
using test::WaterPicture;

constexpr int16_t kK = 75, kR = 82, kS = 83, kF4 = 115, kF6 = 117, kF7 = 118, kSemicolon = 186;

TEST(BuilderKeyTable, HoldsTheFortyFiveKeysOnceEachInListOrder) {
    const auto table = BuilderKeyTable();
    ASSERT_EQ(table.size(), 45u);
    std::set<int16_t> values;
    for (const BuilderKey& key : table) {
        EXPECT_TRUE(values.insert(key.value).second) << key.value;
        EXPECT_NE(key.command, nullptr) << key.value;
    }
    EXPECT_EQ(table.front().value, 83); // S
    EXPECT_EQ(table[39].value, kPassThroughValue);
    EXPECT_EQ(table.back().value, 66);                // B
    for (int16_t handedOn : {2083, 3083, 2082, 3082}) // Ctrl(+Shift)+S and +R
        EXPECT_EQ(values.count(handedOn), 0u) << handedOn;
}

TEST(BuilderKeys, SemicolonPassesExactlyTheNextKeyOn) {
    BuilderFixture f(WaterPicture(15, 15));
    f.Press(kSemicolon);
    EXPECT_TRUE(f.services.WasSaid("pass through next"));
    f.game.MapCursor = {3, 3};
    f.Press(kK);
    EXPECT_EQ(f.LastHandedOn(), kK);
    EXPECT_EQ(f.game.Map.At(3, 3).Land, 0) << "K went to the game, not to the builder";
    EXPECT_EQ(f.game.MapBuilderActive, -1);
    f.game.MapCursor = {3, 3};
    f.Press(kK);
    EXPECT_EQ(f.game.Map.At(3, 3).Land, -1);
}

TEST(BuilderKeys, SecondSemicolonIsHandedOnAndDisarms) {
    BuilderFixture f(WaterPicture(15, 15));
    f.Press(kSemicolon);
    f.Press(kSemicolon);
    EXPECT_EQ(f.LastHandedOn(), kSemicolon);
    EXPECT_EQ(f.program.Builder.PassNextKey, 0);
}

// Alt+F4 from the main window's dispatcher leaves the builder as Q does (its save question,
// then the main menu), also with ";" armed; the quitting question of a game is not asked.
TEST(BuilderKeys, AltF4LeavesTheBuilderWithItsSaveQuestion) {
    for (const bool passArmed : {false, true}) {
        BuilderFixture f(WaterPicture(15, 15));
        int quitAsked = 0;
        f.program.Keyboard.Hooks.Quit = [&quitAsked] { ++quitAsked; };
        f.program.Keyboard.Hooks.MapBuilderKeydown = [&f](int16_t keyCode, int16_t shift) {
            MapBuilderKeydown(f.program, f.game, keyCode, shift);
        };
        if (passArmed) DispatchKey(f.program, f.game, kSemicolon, 0);
        f.services.AnswerMsgBox(kAnswerNo, "Would you like to save any changes you may have made?");
        DispatchKey(f.program, f.game, kF4, kAltBit);
        EXPECT_EQ(quitAsked, 0) << passArmed;
        EXPECT_TRUE(f.services.AllAnswersUsed()) << passArmed;
        EXPECT_EQ(f.game.MapBuilderActive, 0) << passArmed;
        EXPECT_EQ(f.game.Combat.GameInProgress, 0) << passArmed;
        EXPECT_EQ(f.menusOpened, (std::vector<std::string>{"MENU//01"})) << passArmed;
    }
}

// Keys the builder takes without a command, and keys it must leave to the game.
struct RoutingCase {
    const char* name;
    int16_t keyCode;
    int16_t shift;
    bool handedOn;
};

class BuilderKeyRouting : public testing::TestWithParam<RoutingCase> {};

TEST_P(BuilderKeyRouting, TakesOrHandsOn) {
    BuilderFixture f(WaterPicture(15, 15));
    f.Start();
    f.ForgetHandedOn();
    f.Press(GetParam().keyCode, GetParam().shift);
    const bool handedOn = f.LastHandedOn() == GetParam().keyCode;
    EXPECT_EQ(handedOn, GetParam().handedOn);
    EXPECT_EQ(f.LandCells(), 0);
    EXPECT_TRUE(f.services.asked.empty()) << "no shape was asked for";
}

INSTANTIATE_TEST_SUITE_P(Keys, BuilderKeyRouting,
                         testing::Values(RoutingCase{"ShiftF7Swallowed", kF7, kShiftBit, false},
                                         RoutingCase{"AltF6Swallowed", kF6, kAltBit, false},
                                         RoutingCase{"CtrlRHandedOn", kR, kControlBit, true},
                                         RoutingCase{"CtrlShiftSHandedOn", kS,
                                                     kControlBit | kShiftBit, true},
                                         RoutingCase{"VlrSHandedOn", kS, kVlrBit, true},
                                         RoutingCase{"MenuRefreshDropped", 1, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BuilderKeys, ShiftCombinationsBecomeShiftOne) {
    BuilderFixture f(WaterPicture(15, 15));
    f.Start();
    f.game.Map.At(5, 5).Land = -1;
    f.game.MapCursor = {5, 5};
    f.services.AnswerInputBox("0", "Radius of circle:");
    f.Press(kR, kShiftBit); // Shift+R: the water circle
    EXPECT_EQ(f.game.Map.At(5, 5).Land, 0);
}

TEST(BuilderFirstKey, SetsUpTheRun) {
    BuilderFixture f({"#1#", "...", "#i#"});
    f.game.Players[1].PlayerName = "Your";
    f.game.Players[2].PlayerName = "Enemy";
    f.game.Players[3].PlayerName = "Marta";
    f.game.PlayerCount = 0;
    f.game.GameWide.MapVerified = -1;
    f.Press(kSemicolon);
    EXPECT_EQ(f.game.Players[1].PlayerName, "Player 1");
    EXPECT_EQ(f.game.Players[2].PlayerName, "Player 2");
    EXPECT_EQ(f.game.Players[3].PlayerName, "Marta");
    EXPECT_EQ(f.game.Players[0].PlayerName, "Free");
    EXPECT_EQ(f.game.PlayerCount, 2);
    EXPECT_EQ(f.game.MapCursor, (CellCoord{1, 1}));
    EXPECT_EQ(f.game.MapRules.SeeAllTerrain, -1);
    EXPECT_EQ(f.game.Reports.SeeAllUnits, -1);
    EXPECT_EQ(f.game.BuiltMapGame, -1);
    EXPECT_EQ(f.game.GameWide.MapVerified, -1) << "opening a map is no edit of it";
    EXPECT_EQ(f.program.Builder.MapBuilderKeyList.size(), 45u);
    EXPECT_EQ(f.program.Builder.PassNextKey, -1) << "the first key runs after the set-up";
}

TEST(BuilderFirstKey, FreesCitiesWithoutACellOnlyWhenTheMapAddsFreeCities) {
    for (int16_t freeCities : {3, 0}) {
        BuilderFixture f({"#1#", "#2#"});
        f.game.Units.SetPosition(1, {}); // a city slot with no cell
        f.game.GameWide.ExtraFreeCities = freeCities;
        f.game.GameWide.MapVerified = -1;
        f.Start();
        EXPECT_EQ(f.game.Units.CityCount, freeCities != 0 ? 1 : 2) << freeCities;
        // A freed slot changes the map the check passed; nothing else at the set-up does.
        EXPECT_EQ(f.game.GameWide.MapVerified, freeCities != 0 ? 0 : -1) << freeCities;
    }
}

// Other rules picked at the first key, the map's own being gone, change the map its check
// passed.
TEST(BuilderFirstKey, RulesPickedForAMapWithdrawItsCheck) {
    BuilderFixture f({"#1#", "#2#"});
    f.game.GameWide.UnitDefinitionFileName = "/nonexistent/Gone.udf";
    f.game.GameWide.MapVerified = -1;
    f.services.cancelUnscripted = true; // whatever the picker asks is cancelled
    f.Start();
    EXPECT_EQ(f.game.GameWide.MapVerified, 0);
}

// The builder's view is player 1's: from the first key on, where-am-I knows the true
// size of the sea of a new map whose areas nobody has numbered yet.
TEST(RefreshMapAfterEdit, GivesPlayerOneTheTrueAreasSizesFromTheFirstKey) {
    BuilderFixture f(WaterPicture(30, 20));
    f.game.PlayerAreas[1] = {};
    f.game.MapRules.SeeAllTerrain = 0;
    f.Start();
    f.game.MapBuilderActive = 0; // the key is handed on to the game's keys
    SpeakWhereAmI(f.game);
    EXPECT_TRUE(f.services.WasSaid("It is a size of 600.")) << f.services.SpokenTexts().at(3);
}

TEST(RefreshMapAfterEdit, RecountsTopUnitsAndCopiesTheTrueAreas) {
    BuilderFixture f({"#i#..", "#1a..", "...T."});
    f.Start();
    f.game.Map.At(2, 2).TopUnit = 0;
    f.game.Map.At(4, 1).TopUnit = 99;
    BuilderRun run = f.Run();
    RefreshMapAfterEdit(run);
    for (int16_t y = 1; y <= 3; ++y)
        for (int16_t x = 1; x <= 5; ++x) {
            const MapCell& cell = f.game.Map.At(x, y);
            EXPECT_EQ(cell.TopUnit, TopUnitAt(f.game, x, y)) << x << "," << y;
            EXPECT_EQ(cell.AreaNumber[1], cell.AreaNumber[0]) << x << "," << y;
        }
}

} // namespace
} // namespace vellumar::mapbuilder
