/*
 * Runs the unit list, the selection conditions and the convoy report against small maps and reads
 * the results back from the game state. A test places units, sets the filters it needs under
 * g.Reports, makes the call, and then checks the rows, the speech or the state of the select list.
 * Filters such as ExcludeCities, WithinUnit and the selection condition stay set between calls, so
 * the order of steps inside a test matters. The last test compares a region list before and after
 * loading a saved game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/select_list.h"
#include "gamestate/game_files.h"
#include "movement/status_flags.h"
#include "reports/list_criteria.h"
#include "reports/report_world.h"
#include "reports/unit_list.h"

namespace vellumar {
namespace {

using test::ReportWorld;

std::vector<std::string> Texts(const Game& g) {
    std::vector<std::string> texts;
    for (const SelectListRow& row : g.Reports.UnitList.Select.Rows)
        texts.push_back(row.Text);
    return texts;
}

struct UnitListTest : ::testing::Test {
    ReportWorld w{{
        "#####",
        "#####",
        "#####",
        "#####",
        "#####",
    }};
    Game& g = w.game;
    void SetUp() override {
        InstallSelectList(g);
        g.Options.UnitListFlags = 0;
        // Distances and directions are counted from this cell as long as no list anchor is set.
        g.MapCursor = {1, 1};
    }
    // The names passed in begin with a quote mark, the sign of a typed name: such a unit is listed
    // by that name alone, without owner, type or number, which keeps the expected texts short.
    int16_t Add(int16_t type, int16_t owner, int16_t x, int16_t y, const std::string& name) {
        const int16_t u = w.world.AddUnit(type, owner, x, y);
        g.Units.UnitName[u] = name;
        return u;
    }
};

TEST_F(UnitListTest, LineCarriesEveryPieceInItsOrder) {
    const int16_t u = Add(test::kInfantry, 1, 4, 4, "\"Scout");
    g.Units.Status[u] = OnSentry;
    ShowUnitList(g, 100, 1, 1, 1 | 2 | 4 | 16 | 64, -1, 1000);
    ASSERT_EQ(Texts(g).size(), 1u);
    const std::string text = Texts(g)[0];
    EXPECT_EQ(text.substr(0, 1), "*");
    // From 1, 1 to 4, 4 is three diagonal steps, so the distance is 3 and not 6; y grows to the
    // north.
    EXPECT_NE(text.find(" at 4, 4 On Sentry Distance 3 NorthEast"), std::string::npos) << text;
    EXPECT_EQ(g.Reports.UnitList.Select.Rows[0].ItemData, u);
    EXPECT_EQ(w.Last(), "1"); // the line count, no line current outside sticky mode
    EXPECT_EQ(g.Reports.UnitList.Select.ListMode, kListUnits);
}

TEST_F(UnitListTest, AnchorLineHasZeroDistanceAndASpaceForDirection) {
    Add(test::kArmour, 1, 1, 1, "\"Rex");
    ShowUnitList(g, 100, 1, 1, 2 | 4, -1, 1000);
    EXPECT_EQ(Texts(g)[0], "Rex Distance 0 ");
}

TEST_F(UnitListTest, OneTypeOnOneCellIsSummarisedUnlessExpanded) {
    const int16_t a = Add(test::kArmour, 1, 3, 3, "\"A");
    const int16_t b = Add(test::kArmour, 1, 3, 3, "\"B");
    ShowUnitList(g, 100, 1, 1, 256, -1, 1000);
    ASSERT_EQ(Texts(g).size(), 1u);
    EXPECT_EQ(Texts(g)[0], "+2 Armours (Summarized within A)");
    // A summary line stands for a cell, not a unit, so its row data is 20000 plus a number made
    // from 3 and 3, here 20303. SummaryLineUnits takes the row index and gives the units back.
    EXPECT_EQ(g.Reports.UnitList.Select.Rows[0].ItemData, 20000 + 300 + 3);
    EXPECT_EQ(SummaryLineUnits(g, 0), (std::vector<int16_t>{a, b}));

    ShowUnitList(g, 100, 1, 1, 0, -1, 1000);
    EXPECT_EQ(Texts(g).size(), 2u);
    // The flag below is 256 again; it is this stored list of units that splits the summary into
    // single lines.
    g.Reports.UnitList.ExpandedUnits = {a, b};
    ShowUnitList(g, 100, 1, 1, 256, -1, 1000);
    EXPECT_EQ(Texts(g), (std::vector<std::string>{"A", "B"}));
}

TEST_F(UnitListTest, TypeTermCanOutweighOneDistanceStep) {
    g.Rules.UnitTypes.resize(13, g.Rules.UnitTypes[test::kArmour]);
    g.Rules.UnitTypeCount = 12;
    Add(test::kInfantry, 1, 2, 1, "\"Near");
    Add(12, 1, 3, 1, "\"Far");
    const auto entries = CollectUnitList(g, 1000);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].EntryType, 12);
    // Lower keys come first. Far has 200000 - 30000 + 200 = 170200, since 9 - 12 is negative;
    // Near, at distance 1 with type 1, starts from 100000 + 80000 = 180000. The farther unit
    // therefore leads.
    EXPECT_EQ(entries[0].EntryKey, 2 * 100000 + (9 - 12) * 10000 + 2 * 100 + 0);
}

TEST_F(UnitListTest, SortByDirectionPutsTheAnchorCellAmongDueSouth) {
    g.Reports.List.SortByDirection = -1;
    Add(test::kArmour, 1, 3, 1, "\"East");
    Add(test::kArmour, 1, 1, 1, "\"Here");
    const auto entries = CollectUnitList(g, 1000);
    EXPECT_EQ(entries[0].EntryBearing, 90);
    // A unit on the anchor cell has no direction and gets 180, so it sorts behind East at 90
    // although it is nearer.
    EXPECT_EQ(entries[1].EntryBearing, 180);
}

TEST_F(UnitListTest, OthersUnitsAreListedWhereLastSeen) {
    const int16_t enemy = Add(test::kArmour, 2, 5, 5, "\"Foe");
    ShowUnitList(g, 100, 1, 2, 64, -1, 1000);
    EXPECT_TRUE(Texts(g).empty());
    EXPECT_EQ(w.Heard().back(), "Empty");
    // The line must now show 2, 2, the cell player 1 remembers, while the unit itself is still at
    // 5, 5. Before this, the unit was not listed at all.
    g.Units.SetLastSeen(enemy, 1, {2, 2});
    ShowUnitList(g, 100, 1, 2, 64, -1, 1000);
    ASSERT_EQ(Texts(g).size(), 1u);
    EXPECT_NE(Texts(g)[0].find(" at 2, 2"), std::string::npos);
}

TEST_F(UnitListTest, TypeZeroDoesNothingAndEmptyClosesTheStickyList) {
    Add(test::kArmour, 1, 2, 2, "\"Rex");
    w.Clear();
    ShowUnitList(g, 0, 1, 1, 0, -1, 1000);
    EXPECT_TRUE(w.Heard().empty());
    // Lists are sticky by default from here, so the empty result has to switch off both the mode
    // and the list, or the player would be left in a list without lines.
    SelectListOf(g).DefaultStickyMode = -1;
    ShowUnitList(g, test::kFighter, 0, 1, 0, -1, 1000);
    EXPECT_EQ(w.Last(), "Empty");
    EXPECT_EQ(SelectListOf(g).StickyMode, 0);
    EXPECT_FALSE(SelectListOf(g).Enabled);
    ShowUnitList(g, 100, 0, 1, 0, -1, 1000); // scope 0: the whole map
    EXPECT_EQ(SelectListOf(g).StickyMode, -1);
    EXPECT_EQ(SelectListOf(g).Current, 0); // sticky: the first line, not the count
    EXPECT_EQ(g.Reports.UnitList.LastUnitListRequest.Scope, 1);
}

TEST_F(UnitListTest, RangeAnchorCellAndExcludeCitiesFilter) {
    Add(test::kArmour, 1, 1, 1, "\"Here");
    Add(test::kArmour, 1, 5, 5, "\"Far");
    Add(test::kCity, 1, 1, 2, "\"Town");
    ShowUnitList(g, 100, 1, 1, 0, -1, 2);
    EXPECT_EQ(Texts(g), (std::vector<std::string>{"Here", "Town"}));
    g.Reports.UnitList.ExcludeCities = -1;
    ShowUnitList(g, 100, 1, 1, 0, -1, 1000);
    EXPECT_EQ(Texts(g), (std::vector<std::string>{"Here", "Far"}));
    // Asking for the city type overrides the exclusion, which would otherwise leave this list
    // empty.
    ShowUnitList(g, test::kCity, 1, 1, 0, -1, 1000);
    EXPECT_EQ(Texts(g), (std::vector<std::string>{"Town"}));
    g.Reports.UnitList.ExcludeCities = 0;
    ShowUnitList(g, 100, 1, 1, kListAnchorCellOnly, -1, 1000);
    EXPECT_EQ(Texts(g), (std::vector<std::string>{"Here"}));
}

TEST_F(UnitListTest, WithinUnitLevelsAndNestingDepth) {
    const int16_t ship = Add(test::kTransport, 1, 3, 3, "\"Ship");
    const int16_t inf = Add(test::kInfantry, 1, 3, 3, "\"Inf");
    const int16_t loose = Add(test::kArmour, 1, 3, 3, "\"Loose");
    g.Units.Carrier[inf] = ship;
    EXPECT_EQ(CarrierNestingDepth(g, 0), 0);
    EXPECT_EQ(CarrierNestingDepth(g, ship), 1);
    EXPECT_EQ(CarrierNestingDepth(g, inf), 2);
    // Loose was given no carrier here but shares the cell, and counts as deep as Inf; the list
    // below still does not show it as inside Ship.
    EXPECT_EQ(CarrierNestingDepth(g, loose), 2);
    g.Reports.UnitList.WithinUnit = ship;
    ShowUnitList(g, 100, 1, 1, kListWithinUnit, -1, 1000);
    EXPECT_EQ(Texts(g), (std::vector<std::string>{"Inf"}));
    // A minus sign turns the question round: ship lists what is inside Ship, -inf lists what Inf
    // rides in. The cast is there because negating an int16_t gives an int.
    g.Reports.UnitList.WithinUnit = static_cast<int16_t>(-inf);
    ShowUnitList(g, 100, 1, 1, kListWithinUnit, -1, 1000);
    EXPECT_EQ(Texts(g), (std::vector<std::string>{"Ship"}));
    g.Reports.UnitList.WithinUnit = 999; // off the table: nothing, no crash
    ShowUnitList(g, 100, 1, 1, kListWithinUnit, -1, 1000);
    EXPECT_EQ(w.Last(), "Empty");
}

TEST_F(UnitListTest, BoxFilterUsesTheMarkedCorners) {
    Add(test::kArmour, 1, 2, 2, "\"In");
    Add(test::kArmour, 1, 4, 4, "\"Out");
    g.Reports.UnitList.Box = {1, 3, 3, 1};
    ShowUnitList(g, 100, 1, 1, kListBox, -1, 1000);
    EXPECT_EQ(Texts(g), (std::vector<std::string>{"In"}));
}

TEST_F(UnitListTest, StatusWordsFollowTheirPrecedence) {
    struct Case {
        int32_t status;
        const char* word;
    };
    // Where a row sets several flags, the expected word shows which one wins: awake hold over
    // sentry, sentry over roaming, patrol and following over a set path, south over north.
    // Reordering the checks would change these words.
    const Case cases[] = {
        {AwakeHold | OnSentry, "Temp Awake"},
        {OnSentry | Roaming, "On Sentry"},
        {RoamingAircraft, "Roaming"},
        {Patrolling | PathSet, "on patrol"},
        {HeadingSouth | HeadingNorth | HeadingEast, "Moving SouthEast"},
        {HeadingNorth | HeadingWest, "Moving NorthWest"},
        {Following | PathSet, "Following"},
        {PathSet | RandomMoveOrder, "Path Set"},
        {RandomMoveOrder, "Random"},
        {0, "Idle"},
    };
    const int16_t u = Add(test::kArmour, 1, 1, 1, "\"Rex");
    for (const Case& c : cases) {
        g.Units.Status[u] = c.status;
        ShowUnitList(g, 100, 1, 1, kListStatusWord, -1, 1000);
        EXPECT_EQ(Texts(g)[0], std::string("Rex ") + c.word) << c.word;
    }
    const int16_t city = Add(test::kCity, 1, 2, 2, "\"Town");
    g.Units.Production[city] = test::kArmour;
    ShowUnitList(g, test::kCity, 1, 1, kListStatusWord, -1, 1000);
    EXPECT_EQ(Texts(g)[0], "Town Producing Armours");
    g.Units.Status[city] = OnSentry; // its auto sentry comes first; its production is kept
    ShowUnitList(g, test::kCity, 1, 1, kListStatusWord, -1, 1000);
    EXPECT_EQ(Texts(g)[0], "Town On Sentry");
    EXPECT_EQ(g.Units.Production[city], test::kArmour);
    g.Units.Status[city] = 0;
    g.Units.Production[city] = -3; // a work, not a unit: named, no failure
    ShowUnitList(g, test::kCity, 1, 1, kListStatusWord, -1, 1000);
    // With start 0, rfind can match at the very beginning alone, so this tests the prefix and
    // leaves the name of the work open.
    EXPECT_EQ(Texts(g)[0].rfind("Town Producing ", 0), 0u);
}

// The selection conditions, each case a unit state and whether it passes.
struct ConditionTest : UnitListTest {
    // Sets the game's one selection condition and asks about a unit. The condition stays in place
    // afterwards, which the convoy test relies on. ConditionX and ConditionY are not touched, so a
    // test that needs them sets them itself.
    bool Passes(int16_t kind, int16_t number, int16_t unit, bool matching = true) {
        SelectionCondition& c = g.Reports.Condition;
        c.ConditionActive = -1;
        c.ConditionKind = kind;
        c.ConditionNumber = number;
        c.ConditionMatching = matching ? -1 : 0;
        return UnitMatchesSelection(g, unit);
    }
};

// A refusal means the condition does not apply to the unit at all, as with a city under a unit
// condition or a foreign unit under condition 16; it stays false when matching is off. A condition
// that applies but is not met, as 16 for Own, does turn from false to true.
TEST_F(ConditionTest, RefusalsAreNeverInverted) {
    const int16_t own = Add(test::kArmour, 1, 1, 1, "\"Own");
    const int16_t foe = Add(test::kArmour, 2, 2, 2, "\"Foe");
    const int16_t city = Add(test::kCity, 1, 3, 3, "\"Town");
    g.Reports.Condition.ConditionActive = 0;
    EXPECT_TRUE(UnitMatchesSelection(g, city));
    EXPECT_FALSE(Passes(1, 0, city, false));
    EXPECT_FALSE(Passes(1, 16, foe, false));
    EXPECT_FALSE(Passes(1, 16, own));
    EXPECT_TRUE(Passes(1, 16, own, false));
    EXPECT_FALSE(Passes(2, 7, own, false)); // a unit never meets a city condition
    g.Units.Hits[foe] = 1;
    EXPECT_TRUE(Passes(1, 7, foe));
    EXPECT_TRUE(Passes(3, 99, own)); // another kind lets everything pass
}

TEST_F(ConditionTest, UnitAndCityTests) {
    const int16_t ship = Add(test::kTransport, 1, 3, 3, "\"Ship");
    const int16_t inf = Add(test::kInfantry, 1, 3, 3, "\"Inf");
    const int16_t city = Add(test::kCity, 1, 1, 1, "\"Town");
    const int16_t cityInf = Add(test::kInfantry, 1, 1, 1, "\"Guard");
    g.Units.Carrier[inf] = ship;
    g.Units.Carrier[cityInf] = city;
    EXPECT_TRUE(Passes(1, 8, ship));
    EXPECT_TRUE(Passes(1, 9, inf));
    EXPECT_FALSE(Passes(1, 9, cityInf)); // riding in a city does not count
    EXPECT_TRUE(Passes(2, 1, city));
    g.Units.Status[inf] = PathSet;
    g.Units.Destination[inf] = {4, 5};
    g.Reports.Condition.ConditionX = 4;
    g.Reports.Condition.ConditionY = 5;
    EXPECT_TRUE(Passes(1, 11, inf));
    EXPECT_TRUE(Passes(1, 0, ship)); // idle
    EXPECT_FALSE(Passes(1, 0, inf));
    // A quarter of a 5 by 5 map is 6.25 cells.
    g.Units.RegionSize[city] = 6;
    EXPECT_FALSE(Passes(2, 2, city));
    g.Units.RegionSize[city] = 7;
    EXPECT_TRUE(Passes(2, 2, city));
    g.Units.Production[city] = test::kArmour;
    // ConditionX has a second meaning: for condition 11 above it was a map column, under city
    // condition 0 it is the type in production.
    g.Reports.Condition.ConditionX = test::kArmour;
    EXPECT_TRUE(Passes(2, 0, city));
}

TEST_F(ConditionTest, ConvoyConditionAgreesWithTheChainWalkAndTheIndex) {
    const int16_t head = Add(test::kArmour, 1, 1, 1, "\"Head");
    const int16_t f1 = Add(test::kArmour, 1, 2, 1, "\"F1");
    const int16_t lone = Add(test::kArmour, 1, 4, 4, "\"Lone");
    g.Units.Status[f1] = Following;
    g.Units.FollowedUnit[f1] = head;
    SelectionIndex index(g);
    for (int16_t u : {head, f1, lone}) {
        // Passes leaves condition 4 set, so the next line asks the same question through the
        // index, which must agree with following the chain unit by unit.
        const bool viaWalk = Passes(1, 4, u);
        EXPECT_EQ(UnitMatchesSelection(g, u, &index), viaWalk) << u;
    }
    EXPECT_TRUE(Passes(1, 4, head));
    EXPECT_FALSE(Passes(1, 4, lone));
    // Head now follows F1, which follows Head, so no unit leads and the search for a leader must
    // still come to an end.
    g.Units.Status[head] = Following; // a loop: no convoy, announced
    g.Units.FollowedUnit[head] = f1;
    w.Clear();
    SelectionIndex loopIndex(g);
    EXPECT_FALSE(UnitMatchesSelection(g, head, &loopIndex));
    EXPECT_TRUE(w.Played("error.wav") || !w.Heard().empty());
}

struct ConvoyTest : UnitListTest {};

TEST_F(ConvoyTest, MembersInChainOrderWithTheFocusLineCurrent) {
    const int16_t head = Add(test::kArmour, 1, 1, 1, "\"Head");
    const int16_t f1 = Add(test::kArmour, 1, 2, 1, "\"F1");
    const int16_t f2 = Add(test::kArmour, 1, 3, 1, "\"F2");
    const int16_t ff = Add(test::kArmour, 1, 4, 1, "\"FF");
    // Two units follow Head and FF follows F1, so the convoy is a tree: FF is listed after F2, and
    // its line names F1, not Head.
    for (auto [u, leader] : {std::pair{ff, f1}, {f1, head}, {f2, head}}) {
        g.Units.Status[u] = Following;
        g.Units.FollowedUnit[u] = leader;
    }
    g.SelectedUnit = f2;
    SpeakConvoyStatus(g);
    EXPECT_EQ(Texts(g),
              (std::vector<std::string>{"Head leading convoy at 1, 1", "F1 following Head at 2, 1",
                                        "F2 following Head at 3, 1", "FF following F1 at 4, 1"}));
    EXPECT_EQ(SelectListOf(g).Current, 2);
    EXPECT_EQ(SelectListOf(g).ListMode, kListUnits);
    EXPECT_TRUE(g.Reports.UnitList.UnitListLineUnits.empty());
}

TEST_F(ConvoyTest, LoneUnitAndEmptyCell) {
    g.SelectedUnit = Add(test::kArmour, 1, 1, 1, "\"Lone");
    SpeakConvoyStatus(g);
    EXPECT_EQ(w.Last(), "Not in convoy");
    EXPECT_TRUE(Texts(g).empty());
    g.SelectedUnit = 0;
    // Lone stands at 1, 1, where the cursor starts, so the cursor has to move away for neither it
    // nor the selection to point at a unit.
    g.MapCursor = {5, 5};
    w.Clear();
    SpeakConvoyStatus(g);
    EXPECT_TRUE(w.Heard().empty());
    EXPECT_TRUE(w.Played("error.wav"));
}

// A region list reaches the units of the land the player knows now, as charted since the
// areas were last numbered: a saved game loaded (which numbers them afresh) lists the same
// units from the same cell.
TEST(UnitListRegion, ReachesTheLandAsChartedNowAndTheSameAfterALoad) {
    test::ReportWorld w{{
        "###########",
        "#iii###iii#",
        "###########",
    }};
    Game& g = w.game;
    InstallSelectList(g);
    g.Options.UnitListFlags = 0;
    // The middle column was not charted when the areas were numbered: two lands then.
    const auto chartMiddle = [&g](int16_t charted) {
        for (int16_t y = 1; y <= 3; ++y)
            g.Map.At({6, y}).Charted[1] = charted;
    };
    chartMiddle(0);
    // Numbered for player 1 while column 6 is unknown, and not numbered again after the charting.
    // A list that relied on these numbers would find the three units around 2, 2 and miss the
    // three in the east.
    NumberMapAreas(g, 1);
    chartMiddle(-1); // explored since: one land
    const auto regionLines = [](Game& game) {
        game.MapCursor = {2, 2};
        game.Reports.List.ListAnchor = {};
        ShowUnitList(game, 100, 2, 1, 0, -1, 1000);
        return game.Reports.UnitList.Select.Rows.size();
    };
    EXPECT_EQ(regionLines(g), 6u);

    GameFileFolders folders;
    // This game starts with a map of three cells, so the six lines at the end must come from the
    // loaded data.
    test::ReportWorld loaded{{"..."}};
    InstallSelectList(loaded.game);
    loaded.game.Options.UnitListFlags = 0;
    ASSERT_EQ(LoadGameData(loaded.game, folders, PackSavedGame(g, "now"), 0), 0);
    EXPECT_EQ(regionLines(loaded.game), 6u);
}

} // namespace
} // namespace vellumar
