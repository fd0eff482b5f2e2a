/*
 * Compiles short rule set texts and checks what the general section leaves in the rules: sound
 * roles, words, symbols, mine and build times, factions and the size of the build table. A test
 * puts any starting values into the fixture's game or services, compiles, and reads the outcome
 * through Rules(); a refused text is checked by its message instead. Settings that a text does not
 * mention are either set back to compile defaults or kept from the rules already in force, so what
 * game.Rules holds before the compile matters.
 */
#include "compile_fixture.h"

namespace vellumar::test {
namespace {

using GeneralTest = CompileTest;

std::string InGeneral(const std::string& tags) {
    return "<GENERAL>\n" + tags + "\n</GENERAL>\n<UNIT=1>\n<Name=Tank>\n<ShortName=Tk>\n</UNIT>\n";
}

TEST_F(GeneralTest, FileWithoutGeneralSectionKeepsDefaults) {
    // Set before the compile to tell kept settings from reset ones: these two must survive a text
    // that has no general section.
    game.Rules.General.SoundPack = "mine.sp";
    game.Rules.General.LandBuildTime = 33;
    ASSERT_EQ(Compile("<UNIT=1>\n<Name=X>\n</UNIT>\n"), 0);
    const auto& g = Rules().General;
    EXPECT_EQ(g.AutoMapCreate, -1);
    EXPECT_EQ(g.DefaultBuild, 1);
    EXPECT_TRUE(g.ValidFactions.empty());
    EXPECT_EQ(g.Sound(SoundRole::TickSound), "Tick.Wav");
    EXPECT_EQ(g.Sound(SoundRole::ThemeSong), "");
    EXPECT_EQ(g.LandName, "land");
    EXPECT_EQ(g.SoundPack, "mine.sp"); // kept from the rules in force
    EXPECT_EQ(g.LandBuildTime, 33);    // kept
    // An empty faction list still counts as one faction.
    EXPECT_EQ(Rules().BuildTableFactions, 1);
    EXPECT_EQ(Rules().Builds.Values().size(), 0u); // no general section: no build table
}

// Every role is compared with its own compileDefault, so a role whose default is empty has to lose
// its old sound too: ThemeSong goes from old.ogg back to an empty name.
TEST_F(GeneralTest, CompileResetsSoundRolesAndWords) {
    auto& g = game.Rules.General;
    g.Sound(SoundRole::ThemeSong) = "old.ogg";
    g.Sound(SoundRole::KeySound) = "key.wav";
    g.Sound(SoundRole::GameWonSound) = "x.wav";
    g.WaterName = "ocean";
    ASSERT_EQ(Compile("<UNIT=1>\n<Name=X>\n</UNIT>\n"), 0);
    for (int role = 0; role < kSoundRoleCount; ++role)
        EXPECT_EQ(Rules().General.SoundRoleTable[role], kSoundRoles[role].compileDefault);
    EXPECT_EQ(Rules().General.WaterName, "water");
}

TEST_F(GeneralTest, TagsFillTheirSettings) {
    services.knownSounds = {"win.wav", "TICK.wav"};
    // DefaultBuild uses Tk before the unit is defined, so the short name has to resolve to type 1
    // from further down the text. The land mine settings come in two tags, and the second sets the
    // hit probability to 30 without touching the 5 hits set by the first. NONE is dropped from the
    // faction list, and the words after MaxUnitType raise no error.
    ASSERT_EQ(Compile(InGeneral("<GameWonSound=win.wav> <TickSound=tick.wav>\n"
                                "<RadarName=sonar><LandName=ground><WaterName=sea>"
                                "<AirName=sky><CityName=town>\n"
                                "<AutoMapCreate=yes>\n<DefaultBuild=Tk>\n"
                                "<ValidFactions=North, NONE, South>\n"
                                "<MineDamage: LAND, MaxHITS=5>\n<MineDamage: HitProbability=30>\n"
                                "<MineDamage: WATER, MaxHITS=7, HitProbability=20>\n"
                                "<SYMBOLS: LAND=#, Water=~, UNCHARTED=\"?\">\n"
                                "<BuildTime: LAND=25, Water=30, minelaying=5, MineRemoval=3>\n"
                                "<MaxUnitType=anything, at, all>")),
              0);
    const auto& g = Rules().General;
    EXPECT_EQ(g.Sound(SoundRole::GameWonSound), "win.wav");
    EXPECT_EQ(g.Sound(SoundRole::TickSound), "tick.wav");
    // The rules keep a sound name as the tag spells it, tick.wav, not as the known file does,
    // TICK.wav.
    EXPECT_EQ(g.RadarName, "sonar");
    EXPECT_EQ(g.LandName, "ground");
    EXPECT_EQ(g.WaterName, "sea");
    EXPECT_EQ(g.AirName, "sky");
    EXPECT_EQ(g.CityName, "town");
    EXPECT_EQ(g.AutoMapCreate, -1);
    EXPECT_EQ(g.DefaultBuild, 1);
    EXPECT_EQ(g.ValidFactions, (std::vector<std::string>{"North", "South"}));
    EXPECT_EQ(g.MineDamageMaxHits[kMineLand], 5);
    EXPECT_EQ(g.MineDamageHitProbability[kMineLand], 30);
    EXPECT_EQ(g.MineDamageMaxHits[kMineWater], 7);
    EXPECT_EQ(g.MineDamageHitProbability[kMineWater], 20);
    EXPECT_EQ(g.LandSymbol, "#");
    EXPECT_EQ(g.WaterSymbol, "~");
    EXPECT_EQ(g.UnchartedSymbol, "?");
    EXPECT_EQ(g.LandBuildTime, 25);
    EXPECT_EQ(g.WaterBuildTime, 30);
    EXPECT_EQ(g.MineLayingTime, 5);
    EXPECT_EQ(g.MineRemovalTime, 3);
    // The build table takes its size from the compiled text: two factions once NONE is dropped,
    // and one unit type.
    EXPECT_EQ(Rules().BuildTableFactions, 2);
    EXPECT_EQ(Rules().Builds.HighestFaction(), 2);
    EXPECT_EQ(Rules().Builds.HighestType(), 1);
}

// DefaultBuild accepts 0 beside the real type numbers. NONE alone gives an empty faction list, for
// which the build table still has one faction.
TEST_F(GeneralTest, SmallValueCases) {
    ASSERT_EQ(Compile(InGeneral("<ThemeSong=intro.ogg, 50>\n<DefaultBuild=0>\n"
                                "<AutoMapCreate=No>\n<ValidFactions=NONE>")),
              0);
    EXPECT_EQ(Rules().General.Sound(SoundRole::ThemeSong), "");
    EXPECT_EQ(Rules().General.DefaultBuild, 0);
    EXPECT_EQ(Rules().General.AutoMapCreate, 0);
    EXPECT_TRUE(Rules().General.ValidFactions.empty());
    EXPECT_EQ(Rules().BuildTableFactions, 1);
}

TEST_F(GeneralTest, SoundPackIsOpenedForTheSoundsThatFollow) {
    services.knownSounds = {"pack.sp"};
    ASSERT_EQ(Compile(InGeneral("<SoundPack=pack.sp>")), 0);
    EXPECT_EQ(Rules().General.SoundPack, "pack.sp");
    // The whole list is compared, so opening the pack a second time would fail here as well.
    EXPECT_EQ(services.soundPacksOpened, std::vector<std::string>{"pack.sp"});
}

TEST_F(GeneralTest, ErrorsNameTheLine) {
    // Each message is made of the complaint, the whole tag and the line. InGeneral defines one
    // unit, so DefaultBuild=5 is refused with max 1. Factions are compared without regard to case,
    // which makes red a duplicate of Red. Sound and pack names have to be plain file names, so one
    // with a directory in front is refused.
    const std::pair<std::string, std::string> cases[] = {
        {"<UNIT=1>", "Illegal command UNIT in <UNIT=1> on line 2"},
        {"<BuildTime LAND=25>", "Illegal command BuildTime LAND in <BuildTime LAND=25> on line 2"},
        {"<DefaultBuild=Plane>",
         "Illegal unit name or number Plane in <DefaultBuild=Plane> on line 2"},
        {"<DefaultBuild=5>",
         "Invalid parameter (5 is out of range. Min 0, max 1). in <DefaultBuild=5> on line 2"},
        {"<ValidFactions=Red, red>",
         "Duplicate Faction value red in <ValidFactions=Red, red> on line 2"},
        {"<MineDamage: WATER, MaxHITS=120>",
         "Invalid parameter (120 is out of range. Min 0, max 100). in <MineDamage: WATER, "
         "MaxHITS=120> on line 2"},
        {"<MineDamage: Sea>", "Illegal value Sea in <MineDamage: Sea> on line 2"},
        {"<BuildTime: Mines=5>", "Illegal parameter Mines in <BuildTime: Mines=5> on line 2"},
        {"<SYMBOLS: Roads=x>", "Illegal parameter Roads in <SYMBOLS: Roads=x> on line 2"},
        {"<AutoMapCreate=maybe>", "Invalid parameter (). in <AutoMapCreate=maybe> on line 2"},
        {"<TickSound=../../etc/passwd>",
         "Illegal sound file name ../../etc/passwd in <TickSound=../../etc/passwd> on line 2"},
        {"<TickSound=sub/tick.wav>",
         "Illegal sound file name sub/tick.wav in <TickSound=sub/tick.wav> on line 2"},
        {"<TickSound=x\\tick.wav>",
         "Illegal sound file name x\\tick.wav in <TickSound=x\\tick.wav> on line 2"},
        {"<SoundPack=../other.sp>",
         "Illegal sound pack name ../other.sp in <SoundPack=../other.sp> on line 2"},
        {"<SoundPack=packs/other.sp>",
         "Illegal sound pack name packs/other.sp in <SoundPack=packs/other.sp> on line 2"},
    };
    for (const auto& [tag, message] : cases) {
        EXPECT_EQ(CompileError(InGeneral(tag)), message) << tag;
        // A pack name is checked before the pack is opened, so a refused one must leave no opening
        // behind.
        EXPECT_TRUE(services.soundPacksOpened.empty());
    }
}

// A slash with a number after the file name gives a volume, not a directory: tick.wav/50 passes
// where sub/tick.wav is refused. The suffix stays part of the stored name.
TEST_F(GeneralTest, VolumeSuffixIsNoPathSeparator) {
    services.knownSounds = {"tick.wav/50"};
    EXPECT_EQ(Compile(InGeneral("<TickSound=tick.wav/50>")), 0);
    EXPECT_EQ(Rules().General.Sound(SoundRole::TickSound), "tick.wav/50");
}

TEST_F(GeneralTest, SecondGeneralSectionRecreatesTheBuildTable) {
    const std::string text = "<GENERAL></GENERAL>\n"
                             "<BuildTable><LandPortion=ALL>\n"
                             "<EntireGameProduction=1, 100>\n"
                             "</LandPortion></BuildTable>\n"
                             "<GENERAL></GENERAL>\n"
                             "<UNIT=1><Name=Tank></UNIT>\n";
    // The build table between the two sections gives unit type 1 a share of 100 per cent. The
    // second general section makes the table anew, so the share reads 0 again: shares have to come
    // after the last general section to count.
    ASSERT_EQ(Compile(text), 0);
    EXPECT_EQ(Rules().Builds.At(1, 1, 1, 1, 1), 0.0f);
    EXPECT_EQ(Rules().LandPortionAllMode, 1);
}

} // namespace
} // namespace vellumar::test
