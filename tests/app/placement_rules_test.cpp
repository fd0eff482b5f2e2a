// The start placement rules a built map stores per unit, each carried out on a small map
// with two land masses: where a unit may end, as a picture of the allowed cells, for
// several seeds; and the whole placement repeated from one seed.
#include "app/placement_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ascii_map.h"
#include "world/regions.h"

namespace vellumar {
namespace {

using test::TestWorld;

// Two land masses split by a strait; a player 2 city in the north-east, two player 1
// cities, a player 1 transport in the strait. The named area 1 is the south-east corner
// (columns 6 to 8, rows 1 and 2); player 1's placement zone is row 3 of the east mass.
const std::vector<std::string> kTwoMasses = {
    "###..#2#", // row 4
    "#1#..###", // row 3
    "###.t###", // row 2
    "###..#1#", // row 1
};
// The corners are inclusive, so this zone is the three cells (6,3), (7,3) and (8,3). Rows count
// upward from the bottom line of the picture.
constexpr CellCoord kZoneTopLeft{6, 3}, kZoneBottomRight{8, 3};
constexpr CellCoord kTransportCell{5, 2};

// The cases fill this aggregate by position. A case that needs one of the later fields must
// therefore spell out every default before it, as the one-row maps do to reach `picture`.
struct RuleCase {
    const char* name;
    int16_t rule;
    int16_t hostType; // OrderTime: the type of the host, 0 any installation
    CellCoord start;
    // The number of rows must equal that of `picture`, because the test derives y from this
    // vector's size. Characters other than 'x' are ignored.
    std::vector<std::string> allowed; // 'x': a cell the unit may end on; none: it is removed
    bool initialPlacement = false;
    int16_t type = test::kInfantry;
    bool carried = false; // already rides in the transport on the loaded map
    std::vector<std::string> picture = kTwoMasses;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `RuleCase`. A failure then shows the case's name instead of the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

class PlacementRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(PlacementRule, EndsOnlyOnAnAllowedCell) {
    const RuleCase& c = GetParam();
    // Each seed gets a fresh world, since placement changes the units. The check is membership in
    // the allowed set, so a pass does not show that every allowed cell can be reached.
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TestWorld world(c.picture, seed);
        Game& game = world.game;
        game.Rules.UnitTypes[test::kCity].ByLand = -1; // as a rule set's cities stand on land
        game.GameWide.InitialPlacement = c.initialPlacement ? -1 : 0;
        game.Players[1].PlacementZoneTopLeft = kZoneTopLeft;
        game.Players[1].PlacementZoneBottomRight = kZoneBottomRight;
        // The one-row pictures have no such cell. The value does not matter there, because neither
        // of those cases is carried or asks for a transport as host.
        const int16_t transport = world.UnitAt(kTransportCell.x, kTransportCell.y);
        const int16_t unit = world.AddUnit(c.type, 1, c.start.x, c.start.y);
        game.Units.Mission[unit] = c.rule;
        game.Units.OrderTime[unit] = c.hostType;
        if (c.carried) game.Units.Carrier[unit] = transport;
        for (int16_t x = 6; x <= 8; ++x)
            for (int16_t y = 1; y <= 2; ++y)
                if (game.Map.OnMap(x, y)) game.Map.At(x, y).AreaNameIndex = 1;
        LabelMapRegions(game);
        NumberMapAreas(game, 0);

        ApplyUnitPlacementRules(game);

        // Mission and OrderTime hold the rule and the host type only until placement has run. Both
        // must be zero afterwards even for a removed unit or the unknown rule 30, so these checks
        // come before the removal branch.
        EXPECT_EQ(game.Units.Mission[unit], 0);
        EXPECT_EQ(game.Units.OrderTime[unit], 0);
        EXPECT_EQ(game.Movement.ComputerPassDone, -1) << "the computer waits for its period";
        std::string expected, actual;
        for (int16_t row = 0; row < static_cast<int16_t>(c.allowed.size()); ++row) {
            // The pictures list the top row first while y grows upward: with four rows, index 0
            // becomes y 4 and index 3 becomes y 1. Columns only shift by one, so `kZoneRow` yields
            // "(6,3)(7,3)(8,3)".
            const auto y = static_cast<int16_t>(c.allowed.size() - row);
            for (int16_t col = 0; col < static_cast<int16_t>(c.allowed[row].size()); ++col) {
                const auto x = static_cast<int16_t>(col + 1);
                if (c.allowed[row][col] == 'x')
                    expected += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
        }
        if (expected.empty()) {
            EXPECT_EQ(game.Units.UnitType[unit], 0) << "the unit leaves the game";
            continue;
        }
        // A fatal check, so that the position of a unit wrongly removed is not judged. It also
        // ends the test for the remaining seeds.
        ASSERT_EQ(game.Units.UnitType[unit], c.type);
        const CellCoord at = game.Units.Position[unit];
        actual = "(" + std::to_string(at.x) + "," + std::to_string(at.y) + ")";
        // The brackets make the substring search exact: "(1,2)" cannot match inside "(11,2)".
        EXPECT_NE(expected.find(actual), std::string::npos)
            << "ended on " << actual << ", allowed: " << expected;
        // A unit hosted by a city shares its cell but has Carrier 0. Only a unit that already
        // rode, or one that asked for the transport as host, must name the transport here.
        const bool rides = c.carried || (c.rule == kHostAnywhere && c.hostType == test::kTransport);
        EXPECT_EQ(game.Units.Carrier[unit], rides ? transport : 0);
    }
}

// The allowed cells of each case, row 4 first, as the map above.
const std::vector<std::string> kStart21 = {"........", "........", "........", ".x......"};
const std::vector<std::string> kZoneRow = {"........", ".....xxx", "........", "........"};
// The unit's own start cell (2,1) is allowed, so a random draw may leave it in place. The city's
// cell (2,3) is not.
const std::vector<std::string> kWestMassFree = {"xxx.....", "x.x.....", "xxx.....", "xxx....."};
const std::vector<std::string> kNamedAreaFree = {"........", "........", ".....xxx", ".....x.x"};
// The strait is closed to infantry except at (5,2), where its own transport lies. Cells on both
// masses count, because having no name is matched like a name.
const std::vector<std::string> kUnnamedFree = {"xxx..x.x", "x.x..xxx", "xxx.x...", "xxx....."};
// The union of `kUnnamedFree` and `kNamedAreaFree`.
const std::vector<std::string> kAnywhereFree = {"xxx..x.x", "x.x..xxx", "xxx.xxxx", "xxx..x.x"};

// The names become part of the test names, so they must be unique and alphanumeric. In the enemy
// city case the unit starts at (8,3), beside player 2's city at (7,4), yet must end at player 1's
// city at (7,1). The city with a host rule may not keep its start (1,1), unlike the infantry under
// the random rules.
INSTANTIATE_TEST_SUITE_P(
    Rules, PlacementRule,
    ::testing::Values(
        RuleCase{"KeepWithoutPlacementStays", kKeepPlace, 0, {2, 1}, kStart21},
        RuleCase{"KeepOutsideTheZoneMovesIntoIt", kKeepPlace, 0, {2, 1}, kZoneRow, true},
        RuleCase{"KeepInsideTheZoneStays",
                 kKeepPlace,
                 0,
                 {7, 3},
                 {"........", "......x.", "........", "........"},
                 true},
        RuleCase{"CreatedActsAsKeep", kCreatedMission, 0, {2, 1}, kZoneRow, true},
        RuleCase{"AnUnknownRuleStays", 30, 0, {2, 1}, kStart21, true},
        RuleCase{"RandomInMassStaysOnItsMass", kRandomInMass, 0, {2, 1}, kWestMassFree},
        RuleCase{"RandomInNamedArea", kRandomInNamedArea, 0, {8, 2}, kNamedAreaFree},
        RuleCase{"NoNameFindsAnotherCellWithNoName", kRandomInNamedArea, 0, {2, 1}, kUnnamedFree},
        RuleCase{"HostInMassIsTheCityOfItsMass",
                 kHostInMass,
                 0,
                 {2, 1},
                 {"........", ".x......", "........", "........"}},
        RuleCase{"AHostIsNeverAnEnemyCity",
                 kHostInMass,
                 0,
                 {8, 3},
                 {"........", "........", "........", "......x."}},
        RuleCase{"HostInNamedAreaIsTheCityThere",
                 kHostInNamedArea,
                 0,
                 {8, 2},
                 {"........", "........", "........", "......x."}},
        RuleCase{"HostAnywhereOfAGivenTypeCarriesTheUnit",
                 kHostAnywhere,
                 test::kTransport,
                 {2, 1},
                 {"........", "........", "....x...", "........"}},
        RuleCase{"AMissingHostTypeFallsBackToTheNamedArea",
                 kHostInNamedArea,
                 test::kBattleship,
                 {8, 2},
                 kNamedAreaFree},
        RuleCase{"RandomAnywhere", kRandomAnywhere, 0, {2, 1}, kAnywhereFree},
        RuleCase{"RandomInZone", kRandomInZone, 0, {2, 1}, kZoneRow},
        RuleCase{"ACityWithAHostRuleGoesElsewhereOnItsMass",
                 kHostInMass,
                 0,
                 {1, 1},
                 {"xxx.....", "x.x.....", "xxx.....", ".xx....."},
                 false,
                 test::kCity},
        RuleCase{"ACarriedUnitEndsOnItsCarrier",
                 kRandomInMass,
                 0,
                 {5, 2},
                 {"........", "........", "....x...", "........"},
                 false,
                 test::kInfantry,
                 true},
        RuleCase{"NoCellAtAllRemovesTheUnit",
                 kRandomAnywhere,
                 0,
                 {1, 1},
                 {"."},
                 false,
                 test::kInfantry,
                 false,
                 {"1"}},
        RuleCase{"NeverOntoAnEnemy",
                 kRandomInMass,
                 0,
                 {1, 1},
                 {"xxx."},
                 false,
                 test::kInfantry,
                 false,
                 {"###I"}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Every unit of a larger map under a random rule; the outcome of the whole placement.
std::vector<int32_t> PlaceAll(uint32_t seed) {
    std::vector<std::string> picture(12, "######....######");
    // Index 5 of twelve rows is y 7, which puts the cities at (3,7) and (14,7).
    picture[5] = "##1###....###2##";
    TestWorld world(picture, seed);
    Game& game = world.game;
    game.Rules.UnitTypes[test::kCity].ByLand = -1;
    const int16_t rules[] = {kRandomInMass, kRandomAnywhere, kHostAnywhere, kRandomInZone};
    // Owner and rule both follow k, so player 1's units get only `kRandomInMass` and
    // `kHostAnywhere`, player 2's only `kRandomAnywhere` and `kRandomInZone`. All start on the
    // west mass, each in its own row: k = 7 is player 2's at (2,8) with `kRandomInZone`, and its
    // zone lies on the east mass.
    for (int16_t k = 0; k < 12; ++k) {
        const int16_t unit = world.AddUnit(test::kInfantry, 1 + k % 2, 1 + k % 6, 1 + k % 12);
        game.Units.Mission[unit] = rules[k % 4];
    }
    game.Players[1].PlacementZoneTopLeft = {1, 12};
    game.Players[1].PlacementZoneBottomRight = {6, 7};
    game.Players[2].PlacementZoneTopLeft = {11, 6};
    game.Players[2].PlacementZoneBottomRight = {16, 1};
    LabelMapRegions(game);
    NumberMapAreas(game, 0);
    ApplyUnitPlacementRules(game);
    std::vector<int32_t> outcome;
    // Unit numbers start at 1, and the cities are included. Each unit adds four numbers, so a
    // removal, a move or a change of carrier each makes two outcomes differ.
    for (int16_t u = 1; u <= game.Units.UnitCount; ++u)
        outcome.insert(outcome.end(), {game.Units.UnitType[u], game.Units.Position[u].x,
                                       game.Units.Position[u].y, game.Units.Carrier[u]});
    return outcome;
}

// Each call builds its own world, so equal results show that nothing carries over from one run to
// the next. The second check needs seeds 17 and 18 to give different outcomes, which shows that
// the seed reaches the placement.
TEST(PlacementRules, OneSeedPlacesEveryUnitAlikeAndAnotherSeedDoesNot) {
    EXPECT_EQ(PlaceAll(17), PlaceAll(17));
    EXPECT_NE(PlaceAll(17), PlaceAll(18));
}

} // namespace
} // namespace vellumar
