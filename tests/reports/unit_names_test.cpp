/*
 * Checks the texts that name units and places: UnitDisplayName in its modes and for different
 * viewers, the coordinate and contents texts, and the picking of one line out of a message. The
 * name tests share a fixture whose Name fills in the usual arguments. They change the status, the
 * naming method or a player setting between calls and watch which part of the name follows.
 */
#include <gtest/gtest.h>

#include "movement/status_flags.h"
#include "reports/unit_names.h"
#include "support/ascii_map.h"

namespace vellumar {
namespace {

using test::TestWorld;

struct UnitNamesTest : ::testing::Test {
    TestWorld world{{"1a#", "A02"}};
    Game& game = world.game;
    int16_t tank = world.UnitAt(2, 2), enemyTank = world.UnitAt(1, 1);
    int16_t ownCity = world.UnitAt(1, 2), freeCity = world.UnitAt(2, 1);

    void SetUp() override {
        game.Players[1].PlayerName = "Player 1";
        game.Players[2].PlayerName = "Enemy";
        game.Players[0].PlayerName = "Nobody";
        game.Units.UnitName[tank] = "Armour";
        game.Units.SerialNumber[tank] = 3;
        game.TypeCounters[test::kArmour].NamingMethod = 4;
        game.Units.UnitName[enemyTank] = "Smith";
        game.Units.UnitName[ownCity] = "Lyon";
        game.Units.UnitName[freeCity] = "Lyon";
    }
    // In NameModeType the subject is a player number and type says which unit type to name; in the
    // full and list modes the subject is a unit.
    std::string Name(int16_t subject, int16_t mode, int16_t viewer = -1, int16_t type = 0,
                     int16_t keep = 0) {
        return UnitDisplayName(game, subject, type, mode, viewer, keep);
    }
};

TEST_F(UnitNamesTest, ShapesOfEachMode) {
    EXPECT_EQ(Name(tank, NameModeFull), "Your Armour 3");
    // List mode leaves out the owner, but the blank that would follow it stays in front.
    EXPECT_EQ(Name(tank, NameModeList), " Armour 3");
    game.Units.Status[tank] |= NewUnit;
    EXPECT_EQ(Name(tank, NameModeFull), "Your new Armour 3");
    EXPECT_EQ(Name(tank, NameModeList), " new Armour 3");
    EXPECT_EQ(Name(1, NameModeType, -1, test::kArmour), "Your Armour") << "never new";
    EXPECT_EQ(Name(enemyTank, NameModeFull), "Enemy's Armour Smith");
    EXPECT_EQ(Name(2, NameModeType, -1, test::kInfantry), "Enemy's Infantry");
}

TEST_F(UnitNamesTest, OwnerPartFollowsTheViewer) {
    EXPECT_EQ(Name(enemyTank, NameModeFull, 1), "Enemy's Armour Smith");
    game.Players[1].IsComputer = -1;
    EXPECT_EQ(Name(enemyTank, NameModeFull, 1), "Enemy Armour Smith") << "computer viewer";
    // Reset, so that the built map alone accounts for the missing possessive below.
    game.Players[1].IsComputer = 0;
    game.BuiltMapGame = -1;
    EXPECT_EQ(Name(enemyTank, NameModeFull, 1), "Enemy Armour Smith") << "built map";
    game.MapBuilderMode = -1;
    EXPECT_EQ(Name(enemyTank, NameModeFull, 2), "Enemy Armour Smith")
        << "builder names the owner for players other than 1, with one blank";
    game.Units.Status[enemyTank] |= NewUnit;
    EXPECT_EQ(Name(enemyTank, NameModeFull, 2), "Enemy new Armour Smith");
    EXPECT_EQ(Name(tank, NameModeFull, 1), "Your Armour 3");
}

TEST_F(UnitNamesTest, TypedNamesStandAlone) {
    // The leading quote marks a typed name, which drops owner, type and the word new. Type mode
    // names no single unit and is unaffected.
    game.Units.UnitName[tank] = "\"Rex";
    game.Units.Status[tank] |= NewUnit;
    EXPECT_EQ(Name(tank, NameModeFull), "Rex");
    EXPECT_EQ(Name(tank, NameModeList), "Rex");
    EXPECT_EQ(Name(2, NameModeType, -1, test::kArmour), "Enemy's Armour");
}

TEST_F(UnitNamesTest, InstallationsAndFreeCities) {
    EXPECT_EQ(Name(ownCity, NameModeFull), "Your City Lyon");
    // The name already carries the type word, so City is not put in front a second time.
    game.Units.UnitName[ownCity] = "Lyon City";
    EXPECT_EQ(Name(ownCity, NameModeFull), "Your Lyon City");
    game.Units.UnitName[ownCity] = "Lyon";
    EXPECT_EQ(Name(ownCity, NameModeFull, -1, 0, -1), "Your Lyon");
    EXPECT_EQ(Name(freeCity, NameModeFull), "Free Lyon");
    EXPECT_EQ(Name(freeCity, NameModeList), "Free Lyon");
    EXPECT_EQ(Name(0, NameModeType, -1, test::kCity), "City");
    // Under method 4, set in the fixture, the serial number closes the name; under 2 the type is
    // followed by the unit's own name.
    game.TypeCounters[test::kArmour].NamingMethod = 2;
    game.Units.UnitName[tank] = "Rommel";
    EXPECT_EQ(Name(tank, NameModeFull), "Your Armour Rommel");
}

TEST(PositionTexts, CoordinatesCapitalsAndContents) {
    EXPECT_EQ(FormatAtCoordinates({}, 12, 7), " at 12, 7");
    // An x of -1 means use the cell given first; the next case shows that 0 and a y of -2 are
    // taken as they stand.
    EXPECT_EQ(FormatAtCoordinates({3, 9}, -1, 0), " at 3, 9");
    EXPECT_EQ(FormatAtCoordinates({3, 9}, 0, -2), " at 0, -2");
    EXPECT_EQ(CapitalizeFirst("land"), "Land");
    EXPECT_EQ(CapitalizeFirst("l"), "");
    EXPECT_EQ(CapitalizeFirst(""), "");

    TestWorld world({"t"});
    const int16_t carrier = world.UnitAt(1, 1);
    EXPECT_EQ(DescribeUnitContents(world.game, carrier), "");
    for (int16_t type : {test::kArmour, test::kInfantry, test::kArmour}) {
        const int16_t rider = world.AddUnit(type, 1, 1, 1);
        world.game.Units.Carrier[rider] = carrier;
    }
    // Riders are counted by type, with infantry first although an armour was added first.
    EXPECT_EQ(DescribeUnitContents(world.game, carrier), " Contains  1 Infantrys 2 Armours");
}

TEST(MessageLine, LineUnderTheCaret) {
    const std::string text = "first\r\nsecond\nthird\n";
    // Positions count from 1 and a line includes its break: the letters of second are 8 to 13 and
    // its line feed is 14, so 15 starts third. Position 21 lies past the last break and gives an
    // empty line, 0 is read like 1, and -1 gives no line at all, which callers can tell from an
    // empty one.
    const struct {
        int32_t position;
        const char* line;
    } cases[] = {{1, "first"},  {3, "first"}, {8, "second"}, {14, "second"}, {15, "third"},
                 {20, "third"}, {21, ""},     {99, ""},      {0, "first"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetMessageLineAtCaret(text, c.position), std::string(c.line)) << c.position;
    EXPECT_EQ(GetMessageLineAtCaret("no break", 50), std::string("no break"));
    EXPECT_EQ(GetMessageLineAtCaret("", 1), std::string());
    EXPECT_EQ(GetMessageLineAtCaret(text, -1), std::nullopt);
}

} // namespace
} // namespace vellumar
