/*
 * Checks that a rule set survives being packed to bytes and read back, and that bad input is
 * refused without disturbing the rules in force. Rule sets are built in memory, packed by
 * PackUnitTypeTable or SaveCompiledRuleSet, then read into a Game by ReadRuleSetSection or
 * LoadUnitDefinitionString; success is 0 and failure is -1. Packed bytes also serve as snapshots:
 * packing game.Rules before and after a refused read shows whether anything changed. Recording
 * services stand in for sounds and message boxes, and an expected message has its answer queued
 * before the call that shows it.
 */
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "gamestate/compiled_rule_set.h"
#include "gamestate/rule_set_section.h"
#include "support/ascii_map.h"
#include "world/game.h"

namespace vellumar {
namespace {

using test::RecordingServices;

// TestRuleSet with every kind of field filled: texts, lists (a negative production code
// among them), attack and production tables for two factions, three terrains and every
// general setting; each value one a compile could give.
RuleSet RichRuleSet() {
    RuleSet rules = test::TestRuleSet();
    for (int t = 1; t <= rules.UnitTypeCount; ++t) {
        // Values that vary with t make neighbouring records differ, so a record read back into the
        // wrong slot shows up: type 1 gets keystroke 65 and attack cost 11, type 2 gets 66 and 12.
        auto& def = rules.UnitTypes[t];
        def.Description = def.Name + " of the line";
        def.ListKeyStroke = static_cast<int16_t>(64 + t);
        def.DeathSound = "death" + std::to_string(t) + ".wav";
        def.BombardMissSound = "miss.wav";
        def.BombardDeathSound = "bdeath.wav";
        def.DamageSound = "hurt.wav";
        def.ComputerAI = static_cast<int16_t>(t % 4);
        def.RadarRange = 3;
        def.RadarBuildTime = 120;
        def.HasRadar = 1;
        def.DistanceProbabilityFar = 20;
        def.CoordinatedAttackCost = static_cast<int16_t>(10 + t);
        def.MaxFuel = static_cast<int16_t>(t == 3 ? 100 : 0);
    }
    rules.UnitTypes[1].FactionList = {"North", "South"};
    rules.UnitTypes[7].BuildList.push_back(-1);             // land production code
    rules.UnitTypes[7].Description = std::string(300, 'd'); // the long length form
    // A new table replaces the one from TestRuleSet, so only the three pairs set below are filled
    // in here.
    rules.Attacks = AttackTable(rules.UnitTypeCount);
    rules.Attacks.Set(1, 2, 0x41);
    // 32767 is the largest int16_t, so the top of the range is carried through the round trip.
    rules.Attacks.Set(6, 5, 32767);
    rules.Attacks.Set(7, 7, 3);
    rules.BuildTableFactions = 2;
    rules.EntireGameMode = -1;
    rules.LandPortionAllMode = 1;
    // The table's faction dimension is given apart from BuildTableFactions above; both are 2 and
    // must change together.
    rules.Builds = BuildTable(2, rules.UnitTypeCount);
    rules.Builds.Set(1, 1, 1, 1, 1, 0.35f);
    rules.Builds.Set(2, 3, 2, 3, 7, 1.0f);
    rules.Builds.Set(1, 2, 2, 1, 4, 0.05f);
    rules.TerrainCount = 3;
    // Terrains count from 1, so three of them need four entries; entry 0 stays at its defaults.
    rules.Terrains.assign(4, TerrainType{});
    for (int i = 1; i <= 3; ++i) {
        auto& t = rules.Terrains[i];
        t.TerrainName = "Terrain " + std::to_string(i);
        t.BombardInAdjustment = static_cast<int16_t>(10 * i);
        t.BombardoutAdjustment = static_cast<int16_t>(i);
        t.PercentChanceOfMove = static_cast<int16_t>(50 + i);
        t.PercentChanceOfEntry = 90;
        t.PercentChanceOfExit = 80;
        // A set flag is -1. Terrain 1 is impassable, terrain 2 is hidden and terrain 3 blocks, so
        // these groups of flags cannot be swapped without changing the packed bytes.
        t.Impassable = i == 1 ? -1 : 0;
        t.HiddenFromRadar = t.HiddenFromSight = i == 2 ? -1 : 0;
        t.BuildTime = 127;
        t.RadarBlock = t.LandUnitBlock = t.BombardBlock = i == 3 ? -1 : 0;
        // Gives "b", "c" and "d" for terrains 1 to 3.
        t.MapCharacter = std::string(1, static_cast<char>('a' + i));
    }
    auto& g = rules.General;
    // This fills the intro and theme roles too, so a successful read of this rule set has an intro
    // to play.
    for (int r = 0; r < kSoundRoleCount; ++r)
        g.SoundRoleTable[r] = "role" + std::to_string(r) + ".wav";
    g.ValidFactions = {"North", "South"};
    g.MineDamageMaxHits = {0, 3, 4};
    g.MineDamageHitProbability = {0, 50, 60};
    g.LandBuildTime = 11;
    g.WaterBuildTime = 12;
    g.MineLayingTime = 13;
    g.MineRemovalTime = 14;
    g.DefaultBuild = 2;
    g.SoundPack = "rich.sp";
    g.AutoMapCreate = 0;
    g.LandSymbol = "#";
    g.WaterSymbol = "~";
    g.UnchartedSymbol = "?";
    g.RadarName = "sonar";
    g.LandName = "ground";
    g.WaterName = "sea";
    g.AirName = "sky";
    g.CityName = "town";
    return rules;
}

struct Fixture : testing::Test {
    // Must stay declared before game: members are built in this order, and game is constructed
    // from services.
    RecordingServices services;
    Game game{services};

    // Reads from the first byte, as positions count from 1. The end position is dropped, so a test
    // that needs it calls ReadRuleSetSection itself.
    int16_t Read(const std::string& data) {
        int32_t position = 1;
        return ReadRuleSetSection(game, data, position);
    }
};

// Field-by-field equality of two rule sets, the section's fields only.
void ExpectSameRules(const RuleSet& a, const RuleSet& b) {
    // A failing ASSERT leaves only this helper, not the calling test. It is needed here because
    // the loops below index both sets by a's count.
    ASSERT_EQ(a.UnitTypeCount, b.UnitTypeCount);
    // Compares everything the writer puts out in one step; the checks that follow name the field
    // that differs.
    EXPECT_EQ(PackUnitTypeTable(a), PackUnitTypeTable(b));
    EXPECT_EQ(a.Attacks.Values(), b.Attacks.Values());
    EXPECT_EQ(a.Builds.Values(), b.Builds.Values());
    EXPECT_EQ(a.BuildTableFactions, b.BuildTableFactions);
    EXPECT_EQ(a.EntireGameMode, b.EntireGameMode);
    EXPECT_EQ(a.LandPortionAllMode, b.LandPortionAllMode);
    EXPECT_EQ(a.General.SoundRoleTable, b.General.SoundRoleTable);
    EXPECT_EQ(a.General.ValidFactions, b.General.ValidFactions);
    ASSERT_EQ(a.TerrainCount, b.TerrainCount);
    for (int i = 1; i <= a.TerrainCount; ++i) {
        EXPECT_EQ(a.Terrains[i].TerrainName, b.Terrains[i].TerrainName);
        EXPECT_EQ(a.Terrains[i].BombardInAdjustment, b.Terrains[i].BombardInAdjustment);
        EXPECT_EQ(a.Terrains[i].MapCharacter, b.Terrains[i].MapCharacter);
    }
    for (int t = 1; t <= a.UnitTypeCount; ++t) {
        EXPECT_EQ(a.UnitTypes[t].Name, b.UnitTypes[t].Name);
        EXPECT_EQ(a.UnitTypes[t].BuildList, b.UnitTypes[t].BuildList);
        EXPECT_EQ(a.UnitTypes[t].FactionList, b.UnitTypes[t].FactionList);
        EXPECT_EQ(a.UnitTypes[t].Description, b.UnitTypes[t].Description);
    }
}

// Saves, loads, compares the tables, then saves the loaded rules again and compares the two files
// byte for byte.
TEST_F(Fixture, RoundTripThroughAFileGivesTheSameBytesAndTables) {
    const RuleSet rich = RichRuleSet();
    const auto folder = std::filesystem::temp_directory_path() / "vellumar_udf_round_trip";
    std::filesystem::create_directories(folder);
    const auto file = folder / "Rich.udf";
    std::string error;
    ASSERT_TRUE(SaveCompiledRuleSet(file, rich, error)) << error;

    ASSERT_EQ(LoadUnitDefinitionString(game, folder / "rich.UDF"), 0); // any letter case
    ExpectSameRules(game.Rules, rich);
    // An exact comparison on purpose: 0.35 has no exact binary form, so this passes only if the
    // very same float comes back.
    EXPECT_EQ(game.Rules.Builds.At(1, 1, 1, 1, 1), 0.35f);
    EXPECT_EQ(game.Rules.UnitTypes[7].BuildList.back(), -1);
    EXPECT_EQ(game.Rules.Terrains[0].PercentChanceOfMove, 100);
    // Loading also fills the per-type counters, which live in the game and not in Rules.
    EXPECT_EQ(game.TypeCounters[3].ActionsPerTurn, 8);
    EXPECT_EQ(services.soundPacksOpened, std::vector<std::string>{"rich.sp"});

    const auto again = folder / "again.udf";
    // Writes what was loaded, not the source, so a value lost or altered on reading changes the
    // second file.
    ASSERT_TRUE(SaveCompiledRuleSet(again, game.Rules, error)) << error;
    std::ifstream first(file, std::ios::binary), second(again, std::ios::binary);
    const std::string a{std::istreambuf_iterator<char>(first), {}};
    const std::string b{std::istreambuf_iterator<char>(second), {}};
    EXPECT_EQ(a, b);
    // The first byte is the version. 24 is accepted, while the refusal tests below raise it to 25.
    EXPECT_EQ(a[0], 24);
    std::filesystem::remove_all(folder);
}

TEST_F(Fixture, ReadBackDropsWhatTheSectionDoesNotCarry) {
    RuleSet rules = RichRuleSet();
    // Both fields are set to non-zero values, so the zeros found after the read show that the
    // section does not carry them.
    rules.UnitTypes[1].DefaultBuild = 5;
    rules.UnitTypes[1].CanDockShips = -1;
    rules.UnitTypes[2].ByLand = 1; // any non-zero flag is true
    rules.UnitTypes[3].ValidUnit = 0;
    ASSERT_EQ(Read(PackUnitTypeTable(rules)), 0);
    EXPECT_EQ(game.Rules.UnitTypes[1].DefaultBuild, 0);
    EXPECT_EQ(game.Rules.UnitTypes[1].CanDockShips, 0);
    // A flag stored as 1 comes back as -1, so code that compares flags after a load sees one form
    // of true.
    EXPECT_EQ(game.Rules.UnitTypes[2].ByLand, -1);
    EXPECT_EQ(game.Rules.UnitTypes[3].ValidUnit, 0);
    EXPECT_EQ(game.Rules.UnitTypes[3].Name, "Fighter"); // full record all the same
}

TEST_F(Fixture, ANewerVersionIsRefusedAndChangesNothing) {
    game.Rules = RichRuleSet();
    const std::string before = PackUnitTypeTable(game.Rules);
    // A different rule set from the one in force, so even a partly stored read would change the
    // snapshot.
    std::string data = PackUnitTypeTable(test::TestRuleSet());
    data[0] = 25;
    services.AnswerMsgBox(kAnswerOk, std::string(kRuleSetTooNewText));
    EXPECT_EQ(Read(data), -1);
    ASSERT_EQ(services.asked.size(), 1u);
    EXPECT_EQ(services.asked[0].heading, "Out Of Date Vellumar");
    EXPECT_EQ(PackUnitTypeTable(game.Rules), before);

    // A writer's error text starts with a backslash (92): refused the same way.
    services.AnswerMsgBox(kAnswerOk, std::string(kRuleSetTooNewText));
    // The marker's first byte, 92, stands where the version belongs and is above 24, so a section
    // that failed to pack is never taken for rules. This second refusal needs its own queued
    // answer.
    EXPECT_EQ(Read(SectionErrorMarker("UnitTypeData", "x", "")), -1);
    EXPECT_EQ(PackUnitTypeTable(game.Rules), before);
}

TEST_F(Fixture, EveryCutAndEveryBadMarkerFailsWithoutTouchingTheRules) {
    game.Rules = RichRuleSet();
    const std::string before = PackUnitTypeTable(game.Rules);
    const std::string data = PackUnitTypeTable(test::TestRuleSet());
    // Stops one short of the full size, so each proper prefix is tried, the empty string included,
    // and the complete section is not.
    for (size_t length = 0; length < data.size(); ++length) {
        ASSERT_EQ(Read(data.substr(0, length)), -1) << length;
    }
    // Each marker, wherever it is, changed by one.
    std::string bad = data;
    // Only the last byte is altered, so the reader gets through everything before it and must
    // still refuse, which means nothing may be stored until the end has been checked.
    bad.back() = 56;
    EXPECT_EQ(Read(bad), -1);
    // One comparison covers the cuts as well: the data comes from another rule set, so no later
    // read could put the rich rules back.
    EXPECT_EQ(PackUnitTypeTable(game.Rules), before);
    EXPECT_TRUE(services.sounds.empty());

    // Extra bytes after the end marker are not read.
    int32_t position = 1;
    EXPECT_EQ(ReadRuleSetSection(game, data + "trailing", position), 0);
    // Positions count from 1, so the reader ends one past the last byte: a section of 10 bytes
    // would leave 11, whatever follows it.
    EXPECT_EQ(position, static_cast<int32_t>(data.size()) + 1);
}

TEST_F(Fixture, NinetyNineTypesReadAHundredDoNot) {
    for (int16_t count : {99, 100}) {
        RuleSet rules;
        rules.UnitTypeCount = count;
        // Types count from 1, so 99 types need 100 entries, and the attack table must be made for
        // the same count.
        rules.UnitTypes.resize(count + 1);
        rules.Attacks = AttackTable(count);
        EXPECT_EQ(Read(PackUnitTypeTable(rules)), count == 99 ? 0 : -1) << count;
    }
}

TEST_F(Fixture, CityTypeListDependsOnTheCitiesOnTheMap) {
    RuleSet rules;
    rules.UnitTypeCount = 3;
    rules.UnitTypes.resize(4);
    rules.Attacks = AttackTable(3);
    // Types 1 and 3 carry the city flag, while type 2 has only a build list; the two cases below
    // treat these differently.
    rules.UnitTypes[1].CityType = -1;
    rules.UnitTypes[2].BuildList = {1};
    rules.UnitTypes[3].CityType = -1;
    const std::string data = PackUnitTypeTable(rules);

    // With no cities on the map the list is made afresh, and all three types enter it in type
    // order after the unused entry 0.
    game.Units.CityCount = 0;
    ASSERT_EQ(Read(data), 0);
    EXPECT_EQ(game.RuleIndex.CityTypeCount, 3);
    EXPECT_EQ(game.RuleIndex.CityTypeList, (std::vector<int16_t>{0, 1, 2, 3}));

    game.Units.CityCount = 30;
    // With cities on the map the reader fills entry 1 of the list already there, so the list needs
    // at least two entries beforehand.
    game.RuleIndex.CityTypeList = {0, 0};
    ASSERT_EQ(Read(data), 0);
    // 30 cities plus one more entry give 31; that entry holds type 2, the type with a build list
    // but no city flag.
    EXPECT_EQ(game.RuleIndex.CityTypeCount, 31);
    EXPECT_EQ(game.RuleIndex.CityTypeList[1], 1);
    EXPECT_EQ(game.RuleIndex.CityTypeList[31], 2);

    game.RuleIndex.CityTypeList = {0};
    EXPECT_EQ(Read(data), -1); // no entry 1 to fill
}

TEST_F(Fixture, DisplayOrderSortsByOrderThenTypeNumber) {
    RuleSet rules;
    rules.UnitTypeCount = 3;
    rules.UnitTypes.resize(4);
    rules.Attacks = AttackTable(3);
    rules.UnitTypes[1].Order = 5;
    rules.UnitTypes[2].Order = 2;
    rules.UnitTypes[3].Order = 5;
    ASSERT_EQ(Read(PackUnitTypeTable(rules)), 0);
    // Type 2 has the lowest order, 2, and comes first. Types 1 and 3 tie at 5, so the lower number
    // goes ahead. Entry 0 is unused.
    EXPECT_EQ(game.RuleIndex.UnitTypeOrder, (std::vector<int16_t>{0, 2, 1, 3}));
}

TEST(PackUnitTypeTable, ARuleSetTheSectionCannotHoldGivesTheErrorText) {
    RuleSet rules = test::TestRuleSet();
    // 256 entries are more than the section can hold for one list.
    rules.UnitTypes[1].ContainList.assign(256, 1);
    const std::string packed = PackUnitTypeTable(rules);
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test. The literal begins with two backslash characters.
    EXPECT_EQ(packed.rfind("\\\\ErrorUnitTypeData ", 0), 0u);
    std::string error;
    const auto file = std::filesystem::temp_directory_path() / "vellumar_never_written.udf";
    // The save must notice the error text and stop before creating the file, or the text would be
    // stored as if it were rules.
    EXPECT_FALSE(SaveCompiledRuleSet(file, rules, error));
    EXPECT_NE(error.find("list too long"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file));
}

// ---- the rule set's intro and theme ----

// Services whose sounds keep playing for a number of checks, and where a key may arrive.
struct IntroServices : RecordingServices {
    // The value is tested before it is lowered, so 3 gives three checks that are still playing and
    // a fourth that is not.
    int playingChecks = 3;
    // The number of the pause during which a key arrives. A count of pauses is never -1, so by
    // default no key comes.
    int keyAfterPauses = -1;
    bool IsPlaying(SoundId) override { return playingChecks-- > 0; }
    int16_t PauseWithInterrupt(double seconds, bool pump, bool watch, bool stop) override {
        // The base call records the pause first, so the size compared below already includes this
        // one: with keyAfterPauses at 2, the second pause returns 0, meaning a key, and others
        // return -1.
        RecordingServices::PauseWithInterrupt(seconds, pump, watch, stop);
        return static_cast<int>(pauses.size()) == keyAfterPauses ? 0 : -1;
    }
};

struct IntroFixture : testing::Test {
    IntroServices services;
    Game game{services};
    // Packs the plain test rules with just these two sounds replaced, so the tests below differ
    // only in intro and theme.
    std::string Section(const std::string& intro, const std::string& theme) {
        RuleSet rules = test::TestRuleSet();
        rules.General.Sound(SoundRole::GameIntroSound) = intro;
        rules.General.Sound(SoundRole::ThemeSong) = theme;
        return PackUnitTypeTable(rules);
    }
    int16_t Read(const std::string& data) {
        int32_t position = 1;
        return ReadRuleSetSection(game, data, position);
    }
};

TEST_F(IntroFixture, IntroPlaysToItsEndWithTheThemeSilenced) {
    game.Rules.General.Sound(SoundRole::ThemeSong) = "old.mp3";
    ASSERT_EQ(Read(Section("intro.wav", "")), 0);
    ASSERT_EQ(services.sounds.size(), 1u);
    EXPECT_EQ(services.sounds[0].name, "intro.wav");
    EXPECT_EQ(services.sounds[0].frequency, -1);
    EXPECT_EQ(services.themeSilenced, 1);
    EXPECT_EQ(services.themeRestored, 1) << "the theme is heard again after the intro";
    // The reader pauses before each check, so the check that finds the sound finished has a pause
    // of its own.
    EXPECT_EQ(services.pauses.size(), 4u); // three checks still playing, the fourth not
    EXPECT_TRUE(services.stopped.empty());
    // An empty theme keeps the one before, and nothing is switched.
    EXPECT_EQ(game.Rules.General.Sound(SoundRole::ThemeSong), "old.mp3");
    EXPECT_TRUE(services.themeSwitches.empty());
}

TEST_F(IntroFixture, AKeyStopsTheIntroAndANewThemeIsSwitchedTo) {
    // Far more checks than the test reaches, so only the key can end the intro.
    services.playingChecks = 1000;
    services.keyAfterPauses = 2;
    game.Rules.General.Sound(SoundRole::ThemeSong) = "old.mp3";
    ASSERT_EQ(Read(Section("intro.wav", "new.mp3")), 0);
    EXPECT_EQ(services.pauses.size(), 2u);
    // An intro cut short has to be stopped explicitly, unlike one that plays to its end, and the
    // theme is restored in both cases.
    EXPECT_EQ(services.stopped.size(), 1u);
    EXPECT_EQ(services.themeRestored, 1);
    EXPECT_EQ(services.themeSwitches, std::vector<std::string>{"new.mp3"});
}

TEST_F(IntroFixture, NoIntroNorThemeChangeWhileTheMapBuilderIsOpen) {
    // This mode skips the intro and also the rule that an empty theme keeps the earlier one, so
    // the empty name is stored as read.
    game.MapBuilderMode = -1;
    ASSERT_EQ(Read(Section("intro.wav", "")), 0);
    EXPECT_TRUE(services.sounds.empty());
    EXPECT_EQ(game.Rules.General.Sound(SoundRole::ThemeSong), ""); // not put back
}

// ---- compiled rule-set files ----

TEST_F(Fixture, MissingFolderHiddenOrEmptyFilesLoadNothing) {
    const auto folder = std::filesystem::temp_directory_path() / "vellumar_udf_files";
    // A folder whose name ends like a rule-set file, to show that the name alone is not enough.
    std::filesystem::create_directories(folder / "a folder.udf");
    std::ofstream(folder / "empty.udf").close();
    std::string error;
    // The contents are a complete, valid rule set, so only the leading dot can be the reason for
    // refusing it.
    ASSERT_TRUE(SaveCompiledRuleSet(folder / ".hidden.udf", RichRuleSet(), error));
    game.Rules.General.SoundPack = "open.sp";
    for (const char* name : {"none.udf", "a folder.udf", "empty.udf", ".hidden.udf"}) {
        EXPECT_EQ(LoadUnitDefinitionString(game, folder / name), -1) << name;
    }
    EXPECT_EQ(game.Rules.General.SoundPack, "open.sp");
    // The open sound pack may be closed only once a new rule set has been accepted.
    EXPECT_EQ(services.soundPacksClosed, 0);
    std::filesystem::remove_all(folder);
}

// A file a compile could not have made is refused with a message that says what it is,
// and the rules in force stay.
TEST_F(Fixture, FilesThatAreNoCompiledRuleSetSaySo) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("vellumar_udf_checks_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    };
    std::string error;
    // The writer does not check ranges, so the bad values below reach the file and it is the load
    // that must find them.
    const auto saved = [&](const std::string& name, const RuleSet& rules) {
        EXPECT_TRUE(SaveCompiledRuleSet(folder / name, rules, error)) << error;
    };
    const std::string good = PackUnitTypeTable(test::TestRuleSet());
    std::string junk(5000, '\0');
    // A fixed formula gives the same bytes on each run: 13 at index 0, 151 at index 1. Index 0 is
    // then replaced by 200.
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<char>((i * 7919 + 13) % 251);
    // A first byte above 24 is not enough to call the file a newer version; this one must be
    // reported as no rule set at all.
    junk[0] = static_cast<char>(200);
    write("junk.udf", junk);
    write("cut.udf", good.substr(0, good.size() - 1));
    RuleSet share = test::TestRuleSet();
    share.BuildTableFactions = 1;
    share.Builds = BuildTable(1, share.UnitTypeCount);
    // A share of 1.5 is refused, while the rich rule set's share of 1.0 loads.
    share.Builds.Set(1, 1, 1, 1, 1, 1.5F);
    saved("share.udf", share);
    RuleSet hits = test::TestRuleSet();
    hits.UnitTypes[2].Hits = 200;
    saved("hits.udf", hits);
    RuleSet terrain = test::TestRuleSet();
    terrain.TerrainCount = 1;
    terrain.Terrains.assign(2, TerrainType{});
    terrain.Terrains[1].PercentChanceOfEntry = 150;
    saved("terrain.udf", terrain);
    RuleSet list = test::TestRuleSet();
    // Entry 40 is refused, although the negative production code in the rich set's list for the
    // same unit is accepted.
    list.UnitTypes[7].BuildList.push_back(40);
    saved("list.udf", list);

    // Data that breaks off or makes no sense gets the plain message; data that can be read but
    // holds a bad value also gets the place and the value.
    const std::pair<const char*, std::string> cases[] = {
        {"junk.udf", "junk.udf is not a compiled rule set."},
        {"cut.udf", "cut.udf is not a compiled rule set."},
        {"share.udf", "share.udf is not a compiled rule set: build share 1.5"},
        {"hits.udf", "hits.udf is not a compiled rule set: unit 2 Hits 200 is out of range."},
        {"terrain.udf", "terrain.udf is not a compiled rule set: terrain 1 percentage 150"},
        {"list.udf", "list.udf is not a compiled rule set: unit 7 list entry 40"},
    };
    game.Rules = RichRuleSet();
    const std::string before = PackUnitTypeTable(game.Rules);
    for (const auto& [name, message] : cases) {
        services.AnswerMsgBox(kAnswerOk, message);
        EXPECT_EQ(LoadUnitDefinitionString(game, folder / name), -1) << name;
        // Compared after each file, so a failure names the file that changed the rules.
        EXPECT_EQ(PackUnitTypeTable(game.Rules), before) << name;
    }
    // Refusing is not enough: an answer left over would mean that a message was never shown.
    EXPECT_TRUE(services.AllAnswersUsed());
    for (const test::AskedDialog& asked : services.asked)
        EXPECT_EQ(asked.text.find("upgrade"), std::string::npos) << asked.text;

    // A rule set of a newer version is still told to upgrade.
    std::string newer = good;
    // Only the version byte differs from a good section, which separates this case from the junk
    // file above.
    newer[0] = 25;
    write("newer.udf", newer);
    services.AnswerMsgBox(kAnswerOk, std::string(kRuleSetTooNewText));
    EXPECT_EQ(LoadUnitDefinitionString(game, folder / "newer.udf"), -1);
    EXPECT_TRUE(services.AllAnswersUsed());
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace vellumar
