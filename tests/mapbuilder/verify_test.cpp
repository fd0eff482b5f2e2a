// F9: the verification of a map, stage by stage, and a verified map played.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "app/new_game.h"
#include "builder_fixture.h"
#include "combat/end_of_period.h"
#include "gamestate/compiled_rule_set.h"
#include "gamestate/game_files.h"
#include "mapbuilder/save_map.h"
#include "world/unit_naming.h"

namespace vellumar::mapbuilder {
namespace {

namespace fs = std::filesystem;
using test::BuilderFixture;
using test::WaterPicture;
using vellumar::test::kArmour;
using vellumar::test::kCity;
using vellumar::test::kDestroyer;
using vellumar::test::kInfantry;
using vellumar::test::kTransport;

constexpr int16_t kF9 = 120;
// Kept in one place because nearly every test here scripts an answer to it through FirstAnswer.
constexpr const char* kFirstQuestion = "Would you like to change any map control information?";
constexpr const char* kVerifiedText = "Map looks to be consistent and verified";

// The answer to F9's first question, scripted before those that follow it.
void FirstAnswer(BuilderFixture& f, int16_t answer) {
    f.services.AnswerMsgBox(answer, kFirstQuestion);
}

// Builds the text with which the report names a unit: its name, then " at 2, 1" for a unit on that
// cell. The name is taken from the table as it stands, so the table must already be in its final
// order.
std::string Label(const Game& game, int16_t unit) {
    const CellCoord at = game.Units.Position[unit];
    return UnitNameForPlayer(game, unit) + " at " + std::to_string(at.x) + ", " +
           std::to_string(at.y);
}

// Returns the first slot of the type, or 0 if there is none. Slots can move when the table is
// compacted, so tests look the unit up again after that instead of keeping an old number.
int16_t Find(const Game& game, int16_t type) {
    for (int16_t k = 1; k <= game.Units.UnitCount; ++k)
        if (game.Units.UnitType[k] == type) return k;
    return 0;
}

TEST(VerifyMap, AnEmptyMapIsVerified) {
    BuilderFixture f(WaterPicture(15, 15));
    f.Start();
    FirstAnswer(f, kAnswerNo);
    f.Press(kF9);
    EXPECT_TRUE(f.services.WasSaid(kVerifiedText));
    // Flags like this one use -1 for yes and 0 for no.
    EXPECT_EQ(f.game.GameWide.MapVerified, -1);
    EXPECT_TRUE(f.services.AllAnswersUsed());
}

// Stages 2 to 4: the report of what cannot be mended. `finding` is the line after the unit's
// label, or a whole line without a unit; empty when the map is sound.
struct ReportCase {
    const char* name;
    std::vector<std::string> picture;
    // Runs before the builder starts and adds the units, rules or zones the case is about.
    std::function<void(BuilderFixture&)> setUp;
    // With 0 and a finding that is not empty, the finding is a line of its own that concerns no
    // unit.
    int16_t reportedType; // the unit whose label starts the finding; 0 none
    std::string finding;
};

class VerifyReport : public ::testing::TestWithParam<ReportCase> {};

// Builds the exact report that F9 should show and compares it whole, so a second, unexpected
// finding would fail the case as well. With an empty finding, the map must come out verified.
TEST_P(VerifyReport, ListsWhatCannotBeMended) {
    const ReportCase& c = GetParam();
    BuilderFixture f(c.picture);
    c.setUp(f);
    f.Start();
    std::string expected;
    FirstAnswer(f, kAnswerNo);
    if (!c.finding.empty()) {
        CompactUnitTable(f.game); // the labels name the units as the verification orders them
        if (c.reportedType != 0) expected = Label(f.game, Find(f.game, c.reportedType)) + "\r\n";
        expected += c.finding + "\r\n";
        f.services.AnswerMsgBox(kAnswerOk, expected);
    }
    f.Press(kF9);
    EXPECT_EQ(f.game.GameWide.MapVerified, c.finding.empty() ? -1 : 0);
    EXPECT_EQ(f.services.WasSaid(kVerifiedText), c.finding.empty());
    if (!c.finding.empty()) {
        // Two questions are expected: the opening one and the report. The assertion also protects
        // the index used below.
        ASSERT_EQ(f.services.asked.size(), 2u);
        EXPECT_EQ(f.services.asked[1].text, expected);
        EXPECT_EQ(f.services.asked[1].heading, "Inconsistencies");
    }
}

// Adds a unit of player 1 and sets its placing rule. The mission is the rule's menu digit less
// one, as the unit commands store it, and orderTime is the container type; 0 and 0 mean a unit
// that stays where it is.
void Add(BuilderFixture& f, int16_t type, int16_t x, int16_t y, int16_t mission = 0,
         int16_t orderTime = 0) {
    const int16_t unit = f.world.AddUnit(type, 1, x, y);
    f.game.Units.Mission[unit] = mission;
    f.game.Units.OrderTime[unit] = orderTime;
}

// The cases come in pairs where they can: the same kind of unit in a wrong place and in a place
// that makes it valid, such as a ship on bare land and in a city. The pictures are one row high,
// so every unit is in row 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyReport,
    ::testing::Values(
        ReportCase{"ShipOnLand",
                   {"###"},
                   [](BuilderFixture& f) { Add(f, kDestroyer, 2, 1); },
                   kDestroyer,
                   "This unit can not be placed on land unless in city."},
        ReportCase{
            "ShipInCity", {"#1#"}, [](BuilderFixture& f) { Add(f, kDestroyer, 2, 1); }, 0, ""},
        ReportCase{"LandUnitInTransport",
                   {".t."},
                   [](BuilderFixture& f) {
                       f.game.Rules.UnitTypes[kTransport].Order = 0; // the cell shows it
                       // The infantry shares the cell of the transport drawn in the picture, which
                       // is what makes standing on water valid. The next case has the same water
                       // without a transport.
                       Add(f, kInfantry, 2, 1);
                   },
                   0,
                   ""},
        ReportCase{"LandUnitAloneOnWater",
                   {"..."},
                   [](BuilderFixture& f) { Add(f, kInfantry, 2, 1); },
                   kInfantry,
                   "This unit must be in container if placed in water."},
        ReportCase{"PlacementAreaRuleWithoutPlacement",
                   {"###"},
                   [](BuilderFixture& f) { Add(f, kInfantry, 2, 1, 7); },
                   kInfantry,
                   "This unit was set to be randomly placed in the initial placement area and it "
                   "was not setup."},
        ReportCase{"ContainerRuleWithoutContainers",
                   {"###"},
                   [](BuilderFixture& f) { Add(f, kInfantry, 2, 1, 3, kTransport); },
                   kInfantry,
                   "This unit was set to be randomly placed in a city or Transport.  There are no "
                   "cities or containing units created yet for this unit."},
        ReportCase{"ContainerRuleTakesTheLastCity",
                   {"#1#"},
                   [](BuilderFixture& f) { Add(f, kInfantry, 3, 1, 4); },
                   0,
                   ""},
        ReportCase{"MissingPlacementZone",
                   {"###"},
                   [](BuilderFixture& f) {
                       // Placement is switched on but only player 1 gets a zone, so the report has
                       // to name player 2.
                       f.game.GameWide.InitialPlacement = -1;
                       f.game.Players[1].PlacementZoneTopLeft = {1, 1};
                       f.game.Players[1].PlacementZoneBottomRight = {3, 1};
                   },
                   0,
                   "Placement mode requires that you set a placement zone by using the B key. "
                   "This is missing for player 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VerifyMap, ContainerRuleGetsTheLastCitysType) {
    BuilderFixture f({"#1#"});
    // The order time is left at 0, so the unit has a container rule but no container type yet.
    Add(f, kInfantry, 3, 1, 4);
    f.Start();
    FirstAnswer(f, kAnswerNo);
    f.Press(kF9);
    // F9 does more than check here: it fills in the missing type from the city on the map.
    EXPECT_EQ(f.game.Units.OrderTime[Find(f.game, kInfantry)], kCity);
}

TEST(VerifyMap, TwoCitiesOnOneCellAreReported) {
    BuilderFixture f({"#1#"});
    // The picture already has player 1's city on (2, 1); this puts one of player 2 on top of it.
    f.world.AddUnit(kCity, 2, 2, 1);
    f.Start();
    // Names are read after compaction, so that units 1 and 2 here are the same two that F9 will
    // name.
    CompactUnitTable(f.game);
    const std::string line = UnitNameForPlayer(f.game, 1) + " is at the same location as " +
                             UnitNameForPlayer(f.game, 2) + " at 2, 1\r\n";
    FirstAnswer(f, kAnswerNo);
    f.services.AnswerMsgBox(kAnswerOk, line);
    f.Press(kF9);
    EXPECT_EQ(f.game.GameWide.MapVerified, 0);
    EXPECT_EQ(f.services.asked.back().text, line);
}

// Two names on one island: the same text goes silently, different texts ask.
class AreaNameStages : public ::testing::Test {
  protected:
    // The island is the two cells (2, 2) and (3, 2), one land mass with water all round it. Names
    // anchored to these cells therefore compete for the same mass.
    AreaNameStages() : f({"....", ".##.", "...."}) {}
    // Adds names as a map file would bring them. The three lists run in parallel and must grow
    // together with the count; the first name added becomes number 1. It is called before Start.
    void Names(const std::vector<std::pair<std::string, CellCoord>>& names) {
        AreaNameTable& table = f.game.UnitsOnMap.Areas;
        for (const auto& [text, anchor] : names) {
            ++table.AreaNameCount;
            table.AreaNames.push_back(text);
            table.AreaNameAnchor.push_back(anchor);
            table.AreaNameSettled.push_back(-1);
        }
    }
    BuilderFixture f;
};

TEST_F(AreaNameStages, TheSameNameTwiceInOneMassIsDropped) {
    Names({{"Isle", {2, 2}}, {"Isle", {3, 2}}});
    f.Start();
    FirstAnswer(f, kAnswerNo);
    f.Press(kF9);
    EXPECT_EQ(f.game.GameWide.MapVerified, -1);
    // A dropped repeat loses both its text and its anchor. No user decision was needed, so the map
    // is still verified in the same run.
    EXPECT_EQ(f.game.UnitsOnMap.Areas.AreaNames[2], "");
    EXPECT_EQ(f.game.UnitsOnMap.Areas.AreaNameAnchor[2].x, 0);
}

TEST_F(AreaNameStages, TwoNamesInOneMassLetTheUserKeepOne) {
    Names({{"Isle", {2, 2}}, {"Rock", {3, 2}}});
    f.Start();
    FirstAnswer(f, kAnswerNo);
    f.services.AnswerPickList("Rock", "p:There are duplicate names defined for one water or land "
                                      "mass.  Select one only:|Isle|Rock");
    f.Press(kF9);
    // A run in which the names had to be settled by the user ends without verifying the map.
    EXPECT_EQ(f.game.GameWide.MapVerified, 0);
    // The chosen text is written into the first entry and the second is dropped, even though Rock
    // was the second one. An anchor with x = 0 marks an entry that no longer names a place.
    EXPECT_EQ(f.game.UnitsOnMap.Areas.AreaNames[1], "Rock");
    EXPECT_EQ(f.game.UnitsOnMap.Areas.AreaNameAnchor[2].x, 0);
    EXPECT_EQ(f.game.UnitsOnMap.Areas.AreaNames[2], "Rock") << "its text stays";
    EXPECT_FALSE(f.services.WasSaid(kVerifiedText));
}

TEST_F(AreaNameStages, ACancelledChoiceKeepsBothNames) {
    Names({{"Isle", {2, 2}}, {"Rock", {3, 2}}});
    f.Start();
    FirstAnswer(f, kAnswerNo);
    // An empty answer cancels the list. Both entries stay as they were, and so does the conflict.
    f.services.AnswerPickList("");
    f.Press(kF9);
    EXPECT_EQ(f.game.GameWide.MapVerified, 0);
    EXPECT_EQ(f.game.UnitsOnMap.Areas.AreaNames[1], "Isle");
    // The second anchor is still (3, 2), so the next F9 would find the same two names.
    EXPECT_EQ(f.game.UnitsOnMap.Areas.AreaNameAnchor[2].x, 3);
}

// One name on land (the island) and on water (the cell west of it), the sea named "Sea".
class NameOnBothMedia : public AreaNameStages {
  protected:
    NameOnBothMedia() {
        // Both anchors are (0, 0), which is no cell since coordinates start at 1. The names reach
        // the map through each cell's AreaNameIndex instead.
        Names({{"Isle", {0, 0}}, {"Sea", {0, 0}}});
        for (int16_t y = 1; y <= 3; ++y)
            for (int16_t x = 1; x <= 4; ++x)
                f.game.Map.At(x, y).AreaNameIndex = 2;
        // These cells are set after the loop has given all twelve the index of the sea; the other
        // way round the loop would wipe them out.
        f.game.Map.At(2, 2).AreaNameIndex = 1;
        f.game.Map.At(3, 2).AreaNameIndex = 1;
        f.game.Map.At(1, 2).AreaNameIndex = 1; // water wrongly named Isle
        f.Start();
    }
    // The first place in the question, 1, 2, is the water cell and the second, 2, 2, is the
    // island.
    static constexpr const char* kQuestion =
        "Isle found on both land and water. First locations found are at 1, 2 and at 2, 2 Is "
        "this the name of land? Press \"yes\" if this should be a land name, \"no\"  for water, "
        "or Cancel to skip.";
};

TEST_F(NameOnBothMedia, CancelChangesNothing) {
    FirstAnswer(f, kAnswerNo);
    f.services.AnswerMsgBox(kAnswerCancel, kQuestion);
    f.Press(kF9);
    EXPECT_TRUE(f.services.WasSaid("Inconsistencies found."));
    // Cancel skips the name: the water cell keeps the wrong index and the map stays unverified.
    EXPECT_EQ(f.game.Map.At(1, 2).AreaNameIndex, 1);
    EXPECT_EQ(f.game.GameWide.MapVerified, 0);
}

// Yes says that Isle is a land name, so the water cells carrying it are at fault. F9 then offers
// them the name of the water next to them, asking once for the group and once for the new name.
TEST_F(NameOnBothMedia, ALandNameGivesTheWaterItsNeighboursName) {
    FirstAnswer(f, kAnswerNo);
    f.services.AnswerMsgBox(kAnswerYes, kQuestion);
    f.services.AnswerMsgBox(kAnswerYes, "1 cells found starting at point 1, 2 Would you like to "
                                        "change the name?");
    f.services.AnswerMsgBox(kAnswerYes, "Would you like to change these cells to Sea?");
    f.services.AnswerMsgBox(kAnswerOk, "1 cells changed");
    f.Press(kF9);
    // The one water cell now has the index of Sea, and the island keeps Isle.
    EXPECT_EQ(f.game.Map.At(1, 2).AreaNameIndex, 2);
    EXPECT_EQ(f.game.Map.At(2, 2).AreaNameIndex, 1);
    EXPECT_TRUE(f.services.WasSaid("Inconsistencies found.")) << "F9 must run again";
    EXPECT_TRUE(f.services.AllAnswersUsed());
    f.services.Clear();
    // The second run finds nothing left to ask after its opening question, which shows that the
    // repair was complete.
    FirstAnswer(f, kAnswerNo);
    f.Press(kF9);
    EXPECT_TRUE(f.services.WasSaid(kVerifiedText));
}

TEST(VerifyMap, CarriersAreAssignedAndAnOverfullOneRefused) {
    BuilderFixture f({".t."});
    f.game.Rules.UnitTypes[kTransport].Order = 0; // the cell shows the transport
    // Three armour of size 2 use 3 x 2 = 6, all the room the transport has. Exactly full is
    // allowed.
    for (int n = 0; n < 3; ++n)
        Add(f, kArmour, 2, 1);
    f.Start();
    FirstAnswer(f, kAnswerNo);
    f.Press(kF9);
    // Looked up after F9, when the units have their final numbers.
    const int16_t transport = Find(f.game, kTransport);
    // Each unit but the transport itself must now name the transport as its carrier; the test had
    // only put them on the same cell.
    for (int16_t k = 1; k <= f.game.Units.UnitCount; ++k)
        if (k != transport) {
            EXPECT_EQ(f.game.Units.Carrier[k], transport) << k;
        }
    EXPECT_EQ(f.game.GameWide.MapVerified, -1);

    // The fourth armour makes 8 against a room of 6. It is added after a successful verification,
    // so the second F9 has to check again and take the verified mark away.
    Add(f, kArmour, 2, 1); // 4 x size 2 in a transport of 6
    FirstAnswer(f, kAnswerNo);
    f.services.AnswerMsgBox(kAnswerOk, "Too many units in unit container Transport at 2, 1");
    f.Press(kF9);
    EXPECT_EQ(f.game.GameWide.MapVerified, 0);
    EXPECT_TRUE(f.services.AllAnswersUsed());
}

TEST(VerifyMap, FactionsOfOwnersAndProducers) {
    BuilderFixture f({"#1#"});
    Add(f, kInfantry, 3, 1);
    // Once the rules list factions, each player needs one. Player 2 has none yet, which gives the
    // first report.
    f.game.Rules.General.ValidFactions = {"Red", "Blue"};
    f.game.Players[1].FactionName = "Red";
    f.Start();
    FirstAnswer(f, kAnswerNo);
    f.services.AnswerMsgBox(kAnswerOk, "Faction names must be given to all players");
    f.Press(kF9);
    EXPECT_EQ(f.game.GameWide.MapVerified, 0);

    f.game.Players[2].FactionName = "Blue";
    // Infantry now belongs to Blue alone, while its owner on this map, player 1, is Red.
    f.game.Rules.UnitTypes[kInfantry].FactionList = {"Blue"};
    // The cursor is put away from the infantry, so finding it on (3, 1) afterwards proves that F9
    // moved it to the unit it complains about.
    f.game.MapCursor = {1, 1};
    FirstAnswer(f, kAnswerNo);
    f.services.AnswerMsgBox(kAnswerOk, "Player 1 at 3, 1 belongs to a faction which does not "
                                       "allow the ownership of Infantrys");
    f.Press(kF9);
    EXPECT_EQ(f.game.MapCursor, (CellCoord{3, 1}));

    // An empty list leaves the type open to every faction. This settles the ownership complaint,
    // so that the next run gets as far as production.
    f.game.Rules.UnitTypes[kInfantry].FactionList = {};
    f.game.Rules.UnitTypes[kArmour].FactionList = {"Blue"};
    // Slot 1 is the city, as cities come first in the table. It belongs to Red and is set to build
    // a type reserved for Blue.
    f.game.Units.Production[1] = kArmour;
    FirstAnswer(f, kAnswerNo);
    f.services.AnswerMsgBox(kAnswerOk, "Player 1 producing unit  at 2, 1 can not produce other "
                                       "faction unit, namely Armour");
    f.Press(kF9);
    EXPECT_EQ(f.game.GameWide.MapVerified, 0);
    EXPECT_TRUE(f.services.AllAnswersUsed());
}

// Each answer that is not a number of 0 or more is refused with a message, and the same player is
// asked again. The questions move on to player 2 after a valid value.
TEST(VerifyMap, PlacementPointsAreAskedAgainUntilValid) {
    BuilderFixture f(WaterPicture(15, 15));
    f.game.GameWide.InitialPlacement = -1;
    for (int16_t p : {1, 2}) {
        // The top of the zone has the larger y, since y grows upwards: player 1's zone runs from
        // (1, 9) down to (9, 1).
        f.game.Players[p].PlacementZoneTopLeft = {p, 9};
        f.game.Players[p].PlacementZoneBottomRight = {9, p};
    }
    // A value other than 0, so that a cancelled question which wiped it would be noticed.
    f.game.Players[2].PlacementPoints = 40;
    f.Start();
    // Yes opens the control information; the other tests answer No and go straight to the checks.
    FirstAnswer(f, kAnswerYes);
    f.services.AnswerMsgBox(kAnswerYes, "Would you like to add or modify these values now?");
    f.services.AnswerInputBox("lots", "Placement points for player 1");
    f.services.AnswerMsgBox(kAnswerOk, "Value must be numeric and not negative.");
    f.services.AnswerInputBox("-5", "Placement points for player 1");
    f.services.AnswerMsgBox(kAnswerOk, "Value must be numeric and not negative.");
    f.services.AnswerInputBox("120", "Placement points for player 1");
    f.services.AnswerInputBox("", "Placement points for player 2"); // cancelled: kept
    f.services.AnswerMsgBox(
        kAnswerOk, "The following placement areas are currently set:\r\nPlayer 1 Top-Left  at 1, "
                   "9 and Bottom-Right  at 9, 1, \r\nPlayer 2 Top-Left  at 2, 9 and Bottom-Right "
                   " at 9, 2, \r\n");
    f.Press(kF9);
    EXPECT_EQ(f.game.Players[1].PlacementPoints, 120);
    EXPECT_EQ(f.game.Players[2].PlacementPoints, 40);
    EXPECT_TRUE(f.services.WasSaid(kVerifiedText));
    EXPECT_TRUE(f.services.AllAnswersUsed());
}

// 60 x 50 cells: 3000 / 6000 * 35 = 17.5, rounded to 18, plus 15: 33 cities, so 23 free
// cities without a cell join the 10.
TEST(VerifyMap, FreeCitiesAreAddedForTheMapSize) {
    // The picture has 50 strings of 60 characters, giving a map 60 cells wide and 50 high.
    std::vector<std::string> picture = WaterPicture(60, 50);
    // Ten free cities at indices 5, 10 and so on up to 50 of one row. The digit 0 makes them
    // nobody's, as 1 and 2 name a player.
    for (int c = 0; c < 10; ++c)
        picture[20][5 + 5 * c] = '0';
    BuilderFixture f(picture);
    f.game.GameWide.ExtraFreeCities = 1;
    f.Start();
    ASSERT_EQ(f.game.Units.CityCount, 10);
    FirstAnswer(f, kAnswerYes);
    f.Press(kF9);
    EXPECT_EQ(f.game.Units.CityCount, 33);
    EXPECT_EQ(f.game.Units.UnitCount, 33);
    EXPECT_EQ(f.game.Units.UnitType[33], kCity);
    // An added city has position (0, 0), meaning that it is not on the map yet. The last slot is
    // checked as one of the 23.
    EXPECT_EQ(f.game.Units.Position[33], (CellCoord{0, 0}));
    EXPECT_EQ(f.game.Units.Owner[33], 0);
    EXPECT_EQ(f.game.GameWide.MapVerified, -1);

    f.services.Clear();
    // The total is already 33 here, and this run must leave it alone.
    FirstAnswer(f, kAnswerNo);
    f.Press(kF9); // without the first question's Yes nothing is added
    EXPECT_EQ(f.game.Units.CityCount, 33);
}

// A map verified with F9 is saved, loaded by the new-game code and played for a period.
TEST(VerifyMap, AVerifiedMapLoadsAndPlays) {
    // The process number in the folder name keeps test runs at the same time from using each
    // other's files.
    const fs::path root =
        fs::temp_directory_path() / ("builder_verify_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "YourCustomMaps");
    fs::create_directories(root / "rules");
    // Two islands of nine cells, each with a city in its middle, at (3, 3) and (9, 3), one for
    // each player.
    BuilderFixture f({
        "..........",
        ".###...##.",
        ".#1#...#2.",
        ".###...##.",
        "..........",
    });
    f.game.Period.Folders.Files.DataFolder = root;
    f.game.Period.Folders.Files.UnitDefinitionsFolder = root / "rules";
    std::string error;
    // The rule set is written to a file because the map refers to it by file name, set on the next
    // line. The game that loads the map has to find it there.
    ASSERT_TRUE(SaveCompiledRuleSet(root / "rules" / "Test.udf", f.game.Rules, error)) << error;
    f.game.GameWide.UnitDefinitionFileName = (root / "rules" / "Test.udf").string();
    const fs::path file = root / "YourCustomMaps" / "verified";
    // Stands in for the file dialog. The path has no extension, while the file is loaded further
    // down as verified.mf.
    f.program.Builder.Hooks.ChooseFile = [&](const dialogs::ChooseFileRequest&) {
        return file.string();
    };
    f.Start();
    f.program.Builder.BuilderPlayer = 1;
    // This is land next to player 1's city; the destroyer's cell (5, 3) is open water, so both
    // units stand where F9 accepts them.
    f.game.MapCursor = {3, 4};
    f.services.AnswerPickList("Armour");
    f.Press(117); // F6
    f.program.Builder.BuilderPlayer = 2;
    f.game.MapCursor = {5, 3};
    f.services.AnswerPickList("Destroyer");
    f.Press(117);
    FirstAnswer(f, kAnswerNo);
    f.Press(kF9);
    // Stops here if the map was refused, since the rest is about loading a verified one.
    ASSERT_EQ(f.game.GameWide.MapVerified, -1);
    BuilderRun run = f.Run(115);
    ASSERT_TRUE(SaveMapFile(run));

    // A second fixture with its own game and a different map. Whatever the checks below find of
    // the two islands must have come from the file.
    BuilderFixture other(WaterPicture(3, 3), 9);
    Game& game = other.game;
    game.Period.Folders.Files = f.game.Period.Folders.Files;
    // The fixture sets up a builder; both flags are cleared so that this game starts as a normal
    // one.
    game.MapBuilderActive = game.MapBuilderMode = 0;
    NewGameSetup setup;
    setup.Folders = game.Period.Folders.Files;
    // The general setup comes first and the map file is named afterwards, before StartNewGame
    // reads it. StartNewGame returns 0 when it accepts the map.
    InitializeBeginningOfGame(game, setup);
    setup.CurrentFilePath = file.string() + ".mf";
    ASSERT_EQ(StartNewGame(game, setup, -1, 0), 0) << "a verified map is accepted";
    EXPECT_EQ(game.GameWide.MapVerified, -1);
    EXPECT_EQ(game.Units.CityCount, 2);
    // Two cities, the armour and the destroyer.
    EXPECT_EQ(game.Units.UnitCount, 4);
    game.Combat.GameInProgress = -1;
    ReportGameLoaded(game); // as the new game's start does before its first period
    other.services.Clear();
    // The turn number is raised by hand before EndTurn, in place of the clock that does it in
    // play.
    ++game.TurnNumber; // the turn clock's end of a period
    EndTurn(game);
    EXPECT_TRUE(other.services.WasSaid("***Time 1"));
    EXPECT_EQ(game.Movement.MoveLock, 0);
    EXPECT_EQ(game.Units.UnitCount, 4) << "every unit stays in play";
    fs::remove_all(root);
}

} // namespace
} // namespace vellumar::mapbuilder
