// The levels of the unit list: Right steps into a carrier, Left steps back out to the
// level of its cell and from the top level to the counts by type, and Left in the counts
// goes back to the region summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/select_list.h"
#include "dialogs/select_list_keys.h"
#include "reports/map_summaries.h"
#include "reports/unit_list.h"
#include "support/ascii_map.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

enum : int16_t { kEnter = 13, kEscape = 27, kLeft = 37, kRight = 39 };

struct LevelsTest : ::testing::Test {
    test::TestWorld world{{"##...", "##..."}};
    Game& g = world.game;
    SelectListHost host;
    std::vector<int16_t> gameKeys;
    int16_t transport = 0, infantry = 0, armour = 0, tank = 0;

    void SetUp() override {
        g.Options.NumericOptions[10] = kNamingGeneric;
        g.Options.UnitListFlags = 0;
        g.Combat.GameInProgress = -1; // the lists are a game's: leaving one says the place
        InstallSelectList(g);
        host.FormKeyDown = [this](int16_t key, int16_t) { gameKeys.push_back(key); };
        transport = world.AddUnit(test::kTransport, 1, 4, 1);
        infantry = world.AddUnit(test::kInfantry, 1, 4, 1);
        armour = world.AddUnit(test::kArmour, 1, 4, 1);
        tank = world.AddUnit(test::kArmour, 1, 1, 2);
        g.Units.Carrier[infantry] = g.Units.Carrier[armour] = transport;
        g.Map.At(4, 1).TopUnit = transport;
        for (const int16_t u : {transport, infantry, armour, tank})
            g.Units.UnitName[u] = "\"U" + std::to_string(u);
        g.MapCursor = {4, 1};
    }
    void Key(int16_t key, int16_t shift = 0) { SelectList_KeyDown(g, host, key, shift); }
    SelectListModel& S() { return SelectListOf(g); }
    std::vector<int32_t> Values() {
        std::vector<int32_t> values;
        for (const SelectListRow& row : S().Rows)
            values.push_back(row.ItemData);
        return values;
    }
    void Current(int32_t value) {
        for (size_t i = 0; i < S().Rows.size(); ++i)
            if (S().Rows[i].ItemData == value) return SetSelectListCurrent(g, static_cast<int>(i));
        FAIL() << "no line for " << value;
    }
};

TEST_F(LevelsTest, RightEntersTheCarrierAndLeftClimbsBackToTheCounts) {
    ShowUnitList(g, 100, 1, 1, 0, -1, 1000);
    Current(transport);
    Key(kRight);
    EXPECT_EQ(S().ListMode, kListUnits);
    EXPECT_EQ(Values(), (std::vector<int32_t>{armour, infantry})); // in the types' order

    Current(armour);
    Key(kLeft); // inside the transport: the level of the transport's cell
    EXPECT_EQ(Values(), (std::vector<int32_t>{transport}));

    Key(kLeft); // the top level: the counts of the whole map
    EXPECT_EQ(S().ListMode, kListCountsOnMap);
    EXPECT_NE(std::find(Values().begin(), Values().end(), 100 + test::kTransport), Values().end());

    Current(100 + test::kArmour); // the own armour: both tanks
    Key(kEnter);
    EXPECT_EQ(S().ListMode, kListUnits);
    EXPECT_EQ(S().Rows.size(), 2u);

    ListUnitCountsByType(g, 1, -1);
    Key(kLeft); // the counts lead back to the region summary
    EXPECT_EQ(gameKeys, std::vector<int16_t>{113});
}

// Leaving a list, by Escape or by Enter on a line, says where on the map the player is.
TEST_F(LevelsTest, EscapeAndEnterSayWhereThePlayerLands) {
    g.LocalPlayer = 1;
    ShowUnitList(g, 100, 1, 1, 0, -1, 1000);
    Key(kEscape);
    EXPECT_FALSE(S().IsOpen());
    EXPECT_EQ(world.services.SpokenTexts().back(), "U1 at 4, 1");

    ShowUnitList(g, 100, 1, 1, 0, -1, 1000);
    Current(tank);
    Key(kEnter);
    EXPECT_EQ(g.MapCursor, (CellCoord{1, 2}));
    EXPECT_EQ(world.services.SpokenTexts().back(), "U4 at 1, 2");

    ListUnitCountsByType(g, 2, -1);
    Key('F'); // a count line has no unit to take an order: refused, with the list kept
    EXPECT_TRUE(world.services.SoundPlayed("error.wav"));
    EXPECT_TRUE(S().IsOpen());
    g.MapCursor = {5, 2};
    Key(kEscape);
    EXPECT_FALSE(S().IsOpen());
    EXPECT_NE(world.services.SpokenTexts().back().find(" at 5, 2"), std::string::npos);
}

// The counts open with their first line said but none chosen: Enter takes the line the
// player heard, and a line whose units can no longer be listed says the list is empty.
TEST_F(LevelsTest, EnterOnTheCountsJustOpenedListsTheLineHeard) {
    g.LocalPlayer = 1;
    ListUnitCountsByType(g, 2, -1);
    ASSERT_LT(S().Current, 0);
    const std::string heard = world.services.SpokenTexts().back();
    EXPECT_EQ(heard.rfind("Friendly ", 0), 0u) << heard;
    world.services.Clear();
    Key(kEnter);
    ASSERT_EQ(S().ListMode, kListUnits);
    const std::vector<std::string> opened = world.services.SpokenTexts();
    EXPECT_EQ(opened.back(), S().Rows.at(0).Text);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), S().Rows.at(0).Text), 1); // said once

    ListUnitCountsByType(g, 2, -1);
    for (const int16_t u : {transport, infantry, armour, tank})
        g.Units.Owner[u] = 2; // gone over since the counts were made
    Key(kEnter);
    const std::vector<std::string> said = world.services.SpokenTexts();
    EXPECT_EQ(said.back(), "Empty");
    EXPECT_NE(said[said.size() - 2], "Empty"); // said once
    EXPECT_TRUE(world.services.SoundPlayed("error.wav"));
}

// F2, the region summary's key, in the counts it led to goes back to it as Left does; Up
// and Down in a list of one line say that line again (beside the edge cue).
TEST_F(LevelsTest, KeysThatSaidNothingInTheCountsAndAOneLineList) {
    constexpr int16_t kF2 = 113, kUp = 38, kDown = 40;
    host.LookupKeyValue = [](int16_t key, int16_t shift, int16_t&, int16_t&) {
        return static_cast<int16_t>(key == kF2 && shift == 0 ? kF2 : 0);
    };
    g.LocalPlayer = 1;
    ListUnitCountsByType(g, 2, -1);
    Key(kF2);
    EXPECT_EQ(gameKeys, std::vector<int16_t>{kF2});

    ShowSelectListRows(g, kListUnits, {{"U4 alone", tank, false}}, 0);
    for (const int16_t key : {kDown, kUp}) {
        world.services.Clear();
        Key(key);
        // As a move onto a line says it: the line, then its check mark.
        EXPECT_EQ(world.services.SpokenTexts(),
                  (std::vector<std::string>{"U4 alone", "Unselected"}))
            << key;
    }
}

} // namespace
} // namespace vellumar
