/*
 * Compiles short rule texts built around one unit block and checks either the unit record that
 * comes out or the text of the error. Unit3 supplies most of the sources: it puts the tags under
 * test in a third unit, after a general block and the two base units. A test calls Compile, where
 * 0 stands for success, and then reads the record through Type(3); the error cases compare the
 * string from CompileError. The case tables compile a new source per row, so rows do not build on
 * one another.
 */
#include "compile_fixture.h"

namespace vellumar::test {
namespace {

using UnitSectionTest = CompileTest;

// Unit 3 with the given tags (units 1 Tank and 2 City come first); terrain 2 is Bog.
std::string Unit3(const std::string& tags) {
    // This general block replaces whatever kBaseRules holds ahead of <UNIT=1>, since substr starts
    // at that tag. kBaseRules must contain the tag: without it find gives npos and substr throws
    // out_of_range. The tags follow the name, so a list such as RepairList=City, Jeep can name the
    // unit while its own block is still open.
    return "<GENERAL>\n<ValidFactions=Red, Blue>\n<Terrain: ID=2, Name=Bog>\n</GENERAL>\n" +
           kBaseRules.substr(kBaseRules.find("<UNIT=1>")) + "<UNIT=3>\n<Name=Jeep>\n" + tags +
           "\n</UNIT>\n";
}
constexpr int kTagLine = 22; // the line of the tags in Unit3

TEST_F(UnitSectionTest, ResetGivesTheRecordDefaults) {
    ASSERT_EQ(Compile(Unit3("")), 0);
    const auto& d = Type(3);
    EXPECT_EQ(d.Name, "Jeep");
    EXPECT_EQ(d.ShortName, "Jeep"); // taken from the name when the block closes
    // The plural defaults to the plain name, with nothing added to it.
    EXPECT_EQ(d.NamePlural, "Jeep");
    EXPECT_EQ(d.AttackBonus, 50);
    EXPECT_EQ(d.DefenseBonus, 50);
    EXPECT_EQ(d.CoordinatedAttackCost, 20);
    EXPECT_EQ(d.PercentChanceOfMove, 100);
    EXPECT_EQ(d.DistanceProbabilityNear, 50);
    EXPECT_EQ(d.DistanceProbabilityFar, 50);
    EXPECT_EQ(d.Hits, 0);
    EXPECT_EQ(d.ValidUnit, 0);
    EXPECT_TRUE(d.ContainList.empty());
}

struct NumberCase {
    const char* tags;
    int16_t UnitTypeDefinition::*field;
    int16_t value;
};

TEST_F(UnitSectionTest, OneValueTagsFillTheirFields) {
    // Yes, YES, true, 1 and -1 are stored as -1 in a yes-or-no field. Two rows need a helper tag
    // first: MaxFuel=10 allows a ReturnOnFuel up to 9, and HITS=5 comes ahead of ReturnOnDamage=4.
    // A row with several parameters checks one field. BuildTime inside Radar fills RadarBuildTime,
    // not BuildTime.
    const NumberCase cases[] = {
        {"<CityType=Yes>", &UnitTypeDefinition::CityType, -1},
        {"<ValidUnit=true>", &UnitTypeDefinition::ValidUnit, -1},
        {"<BuildTime=500>", &UnitTypeDefinition::BuildTime, 500},
        {"<FirstBuild=7>", &UnitTypeDefinition::FirstBuild, 7},
        {"<Moves=100>", &UnitTypeDefinition::Moves, 100},
        {"<PercentChanceOfMove=90>", &UnitTypeDefinition::PercentChanceOfMove, 90},
        {"<size=3>", &UnitTypeDefinition::Size, 3},
        {"<ComputerAI=6>", &UnitTypeDefinition::ComputerAI, 6},
        {"<Order=12>", &UnitTypeDefinition::Order, 12},
        {"<NoAllegiance=1>", &UnitTypeDefinition::NoAllegiance, -1},
        {"<MustStayNearLand=-1>", &UnitTypeDefinition::MustStayNearLand, -1},
        {"<ContainerHit=4>", &UnitTypeDefinition::ContainerHit, 4},
        {"<MaxContents=32767>", &UnitTypeDefinition::MaxContents, 32767},
        {"<VisibleOnRadar=YES>", &UnitTypeDefinition::VisibleOnRadar, -1},
        {"<BySea=Yes>", &UnitTypeDefinition::BySea, -1},
        {"<ByLand=Yes>", &UnitTypeDefinition::ByLand, -1},
        {"<ByAir=Yes>", &UnitTypeDefinition::ByAir, -1},
        {"<AffectedByCitySentry=Yes>", &UnitTypeDefinition::AffectedByCitySentry, -1},
        {"<UsesFuel=Yes>", &UnitTypeDefinition::UsesFuel, -1},
        {"<MaxFuel=100>", &UnitTypeDefinition::MaxFuel, 100},
        {"<MaxFuel=10><ReturnOnFuel=9>", &UnitTypeDefinition::ReturnOnFuel, 9},
        {"<Attack: HITS=5><ReturnOnDamage=4>", &UnitTypeDefinition::ReturnOnDamage, 4},
        {"<ListKeyStroke=Shift-Ctrl-A>", &UnitTypeDefinition::ListKeyStroke, 3065},
        {"<ListKeyStroke=VLR-Tank>", &UnitTypeDefinition::ListKeyStroke, 7999},
        {"<DefaultBuild=Tank>", &UnitTypeDefinition::DefaultBuild, 1},
        {"<ByLand=Yes, No>", &UnitTypeDefinition::ByLand, 0}, // two parameters: empty p1
        {"<Attack: HITS=9, AttackBonus=255, DefenseBonus=0, COORDINATEDAttackCost=100>",
         &UnitTypeDefinition::AttackBonus, 255},
        {"<Attack: DefenseBonus=7, HITS=1>", &UnitTypeDefinition::DefenseBonus, 7},
        {"<Attack: CoordinatedAttackCost=0>", &UnitTypeDefinition::CoordinatedAttackCost, 0},
        {"<Radar: Range=4, BuildTime=127, HasRadar=always>", &UnitTypeDefinition::HasRadar, 2},
        {"<Radar: HasRadar=Optional, Range=7>", &UnitTypeDefinition::RadarRange, 7},
        {"<Radar: BuildTime=9>", &UnitTypeDefinition::RadarBuildTime, 9},
        {"<Bombard: DAMAGE=2, 2>", &UnitTypeDefinition::DamageMax, 2},
        {"<Bombard: MaxRange=100, MaxBombards=3>", &UnitTypeDefinition::MaxBombards, 3},
        {"<Bombard: DistanceProbability=60, 60>", &UnitTypeDefinition::DistanceProbabilityFar, 60},
        {"<Attributes=canskipmove, CanTakeCity>", &UnitTypeDefinition::CanTakeCity, -1},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Compile(Unit3(c.tags)), 0) << c.tags;
        EXPECT_EQ(Type(3).*(c.field), c.value) << c.tags;
    }
}

TEST_F(UnitSectionTest, TextAndSoundTagsStoreTheirText) {
    // Only boom.wav is a known sound here, yet the other file names compile as well and are stored
    // as written.
    services.knownSounds = {"boom.wav"};
    ASSERT_EQ(Compile(Unit3("<NamePlural=Jeeps>\n<FriendlySymbol=J><EnemySymbol=j>\n"
                            "<DeathSound=a.wav><EnemyDeathSound=b.wav><AttackSound=boom.wav>\n"
                            "<BombardSound=c.wav><BombardMissSound=d.wav>"
                            "<BombardDeathSound=e.wav><DamageSound=f.wav><NoFuelSound=g.wav>\n"
                            "<Bombard: NAME=\"big gun\", DAMAGE=1, 5>")),
              0);
    const auto& d = Type(3);
    EXPECT_EQ(d.NamePlural, "Jeeps");
    EXPECT_EQ(d.ShortName, "Jeep");
    EXPECT_EQ(d.FriendlySymbol, "J");
    EXPECT_EQ(d.EnemySymbol, "j");
    EXPECT_EQ(d.DeathSound, "a.wav");
    EXPECT_EQ(d.DeathSoundOverride, "b.wav");
    EXPECT_EQ(d.AttackSound, "boom.wav");
    EXPECT_EQ(d.BombardSound, "c.wav");
    EXPECT_EQ(d.BombardMissSound, "d.wav");
    EXPECT_EQ(d.BombardDeathSound, "e.wav");
    EXPECT_EQ(d.DamageSound, "f.wav");
    EXPECT_EQ(d.NoFuelSound, "g.wav");
    EXPECT_EQ(d.BombardName, "big gun");
    // DAMAGE takes a pair: the first number is the minimum, the second the maximum.
    EXPECT_EQ(d.DamageMin, 1);
    EXPECT_EQ(d.DamageMax, 5);
}

TEST_F(UnitSectionTest, ListsHoldTheirEntriesInOrder) {
    ASSERT_EQ(Compile(Unit3("<FactionList=blue, RED, Blue>\n"
                            "<ContainList=Tank, 2>\n<RepairList=1>\n<RepairList=City, Jeep>\n"
                            "<FuelList=tk>\n"
                            "<BuildList=land, Tank, bog, MINEFIELD, water, 3>\n<ContainerHit=2>")),
              0);
    const auto& d = Type(3);
    // The entries take the spelling of ValidFactions, so blue becomes Blue and RED becomes Red; a
    // repeated faction stays in the list twice.
    EXPECT_EQ(d.FactionList, (std::vector<std::string>{"Blue", "Red", "Blue"}));
    EXPECT_EQ(d.ContainList, (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(d.RepairList, (std::vector<int16_t>{2, 3})); // the later list replaces
    EXPECT_EQ(d.FuelList, (std::vector<int16_t>{1}));
    // Unit types are stored as their positive numbers and terrain as negative ones: land is -1,
    // water -2, MINEFIELD -3, and Bog, terrain 2 of the general block, is -12.
    EXPECT_EQ(d.BuildList, (std::vector<int16_t>{-1, 1, -12, -3, -2, 3}));
}

// A CityType tag that says no makes no city: a rule set whose CityType tags all say no is
// one a new game cannot build cities of, and the compile names the unit at its tag.
TEST_F(UnitSectionTest, ACityTypeThatSaysNoIsNoCity) {
    const std::string units = "<UNIT=1>\n<Name=Town>\n<ValidUnit=Yes>\n<ByLand=Yes>\n<Order=1>\n"
                              "</UNIT>\n<UNIT=2>\n<Name=Pikeman>\n<ValidUnit=Yes>\n<ByLand=Yes>\n"
                              "<Order=2>\n<CityType=False>\n</UNIT>\n";
    EXPECT_EQ(Compile(units, 1), 0);
    EXPECT_EQ(Type(2).CityType, 0);
    EXPECT_EQ(CompileError(units, 5),
              "There must be at least one unit that is a city type: unit 2 (Pikeman) is not a "
              "city type in <CityType=False> on line 12");
    // One unit that says yes is enough, even without a ValidUnit tag.
    EXPECT_EQ(Compile(units + "<UNIT=3>\n<Name=Fort>\n<CityType=Yes>\n</UNIT>\n", 5), 0);
}

TEST_F(UnitSectionTest, DefaultBuildNumberSetsTheGeneralValue) {
    // A number goes into the general rules and leaves the field of the unit at 0, whereas the name
    // form, DefaultBuild=Tank in the table above, fills the field of the unit.
    ASSERT_EQ(Compile(Unit3("<DefaultBuild=2>")), 0);
    EXPECT_EQ(Rules().General.DefaultBuild, 2);
    EXPECT_EQ(Type(3).DefaultBuild, 0);
}

TEST_F(UnitSectionTest, AttributesSetOnlyTheFlagsNamed) {
    ASSERT_EQ(Compile(Unit3("<Attributes=CanSkipMove, CanRoam, CanPatrol, CanFollow, "
                            "CanMoveRandomly, CanSetDirection, CanSetPath, CanAcquireFlightPath, "
                            "CanImpartFlightPath, CanDoSentryAnywhere, CanDefendCity, "
                            "CanShareCell, CanDockShips, CanTakeCity>")),
              0);
    const auto& d = Type(3);
    for (const int16_t flag :
         {d.CanSkipMove, d.CanRoam, d.CanPatrol, d.CanFollow, d.CanMoveRandomly, d.CanSetDirection,
          d.CanSetPath, d.CanAcquireFlightPath, d.CanImpartFlightPath, d.CanDoSentryAnywhere,
          d.CanDefendCity, d.CanShareCell, d.CanDockShips, d.CanTakeCity})
        EXPECT_EQ(flag, -1);
    // The second compile names one flag; CanTakeCity back at 0 shows that the record does not keep
    // the flags of the first compile.
    ASSERT_EQ(Compile(Unit3("<Attributes=CanRoam>")), 0);
    EXPECT_EQ(Type(3).CanTakeCity, 0);
}

TEST_F(UnitSectionTest, ErrorsNameTheLine) {
    // Attack, Bombard and Radar repeat the bad value in brackets after a range error; one-value
    // tags do not. Some limits come from earlier input: after MaxFuel=10 ReturnOnFuel may be 1 to
    // 9, after MaxFuel=1 the range is 1 to 0 and no value fits, the second DAMAGE number must be
    // at least the first, and DefaultBuild stops at 3, the number of units.
    const std::pair<std::string, std::string> cases[] = {
        {"<Speed=3>", "Invalid unit command Speed"},
        {"<DefaultBuild=Plane>", "Illegal unit name or number Plane in DefaultBuild"},
        {"<DefaultBuild=4>", "Invalid parameter (4 is out of range. Min 0, max 3)."},
        {"<ListKeyStroke=>", "illegal List Keystroke"},
        {"<ListKeyStroke=><Moves=1>", "illegal List Keystroke"},
        {"<FactionList=Red, Green>", "Faction Green not found in valid Faction list"},
        {"<Attack: HITS=0>", "Invalid parameter (0 is out of range. Min 1, max 127). (0)"},
        {"<Attack: HITS=3, Speed=4>", "Illegal parameter Speed"},
        {"<Attack: HITS=3, AttackBonus>", "Invalid parameter (). ()"},
        {"<Attack: AttackBonus=256>",
         "Invalid parameter (256 is out of range. Min 0, max 255). (256)"},
        {"<Bombard: DAMAGE=5, 3>", "Invalid parameter (3 is out of range. Min 5, max 127). (3)"},
        {"<Bombard: DistanceProbability=40, 80>",
         "Distance Probability must not have a larger second value than first value"},
        {"<Bombard: MaxRange=0>", "Invalid parameter (0 is out of range. Min 1, max 100). (0)"},
        {"<Bombard: Reload=2>", "Illegal parameter Reload"},
        {"<Radar: HasRadar=Sometimes>", "Illegal parameter Sometimes"},
        {"<Radar: Range=101>", "Invalid parameter (101 is out of range. Min 0, max 100). (101)"},
        {"<Radar: Sweep=2>", "Illegal parameter Sweep"},
        {"<Attributes=CanFly>", "Illegal parameter CanFly"},
        {"<ContainList=Tank, Plane>", "Illegal unit name or number Plane"},
        {"<FuelList= 9 >", "Illegal unit name or number 9"},
        {"<BuildList=Tank, Swamp, Plane>", "invalid parameter Plane"},
        {"<ContainerHit=5>", "Value must be 0 through4"},
        {"<ContainerHit=x>", "Invalid parameter (x)."},
        {"<ReturnOnFuel=3><MaxFuel=10>",
         "MaxFuel tag must appear before ReturnOnFuel tag in UDF for unit"},
        {"<MaxFuel=10><ReturnOnFuel=10>", "Invalid parameter (10 is out of range. Min 1, max 9)."},
        {"<MaxFuel=1><ReturnOnFuel=1>", "Invalid parameter (1 is out of range. Min 1, max 0)."},
        {"<ReturnOnDamage=1>",
         "Hits must be non-zero or appear before ReturnOnDamage tag in UDF for unit"},
        {"<Moves=101>", "Invalid parameter (101 is out of range. Min 0, max 100)."},
        {"<Moves=3, 4>", "Invalid parameter ()."},
        {"<BySea=perhaps>", "Invalid parameter ()."},
        {"<DeathSound=../boom.wav>", "Illegal sound file name ../boom.wav"},
    };
    for (const auto& [tags, error] : cases) {
        // The message quotes the whole line, not just the faulty tag, so rows with two tags expect
        // both. The rows must stay free of line breaks, or the quoted text would no longer match.
        EXPECT_EQ(CompileError(Unit3(tags)),
                  error + " in " + tags + " on line " + std::to_string(kTagLine));
    }
}

} // namespace
} // namespace vellumar::test
