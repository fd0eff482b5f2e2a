// Rule-set sections of every older version, made by a writer of their own (independent of
// the program's field table), read with the defaults each version implies.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "gamestate/compiled_rule_set.h"
#include "gamestate/packed_string.h"
#include "gamestate/rule_set_section.h"
#include "support/ascii_map.h"
#include "world/game.h"

namespace vellumar {
namespace {

// The two bytes per unit type that sections up to version 12 hold where later ones have the repair
// and fuel lists. Any non-zero value counts as set; the tests use both -1 and 1.
struct OldFlags {
    int16_t refuel = 0;
    int16_t repair = 0;
};

// The section as a program of `version` wrote it.
std::string PackOld(const RuleSet& r, int v, const std::vector<OldFlags>& old = {}) {
    // PackOld writes the fields in section order, and in the helpers below `from` is the first
    // version that holds a field. The single bytes 99, 11, 22, 33, 44 and 55 close the parts, so a
    // reader that has slipped by a field finds the wrong value there.
    PackedWriter w;
    const auto text = [&](const std::string& s, int from) {
        if (v >= from) w.Text(s);
    };
    const auto i1 = [&](int value, int from) {
        if (v >= from) w.I1(value);
    };
    const auto i2 = [&](int value, int from) {
        if (v >= from) w.I2(value);
    };
    // A list is a count byte followed by one byte per entry. An empty list still writes its zero
    // count, whereas a version before `from` writes nothing at all.
    const auto list = [&](const std::vector<int16_t>& l, int from) {
        if (v < from) return;
        w.I1(static_cast<int>(l.size()));
        for (int16_t e : l)
            w.I1(e);
    };
    w.I1(v);
    w.I1(r.UnitTypeCount);
    for (int t = 1; t <= r.UnitTypeCount; ++t) {
        const auto& d = r.UnitTypes[t];
        w.Flag(d.ValidUnit);
        for (const auto* s :
             {&d.Name, &d.ShortName, &d.NamePlural, &d.FriendlySymbol, &d.EnemySymbol})
            w.Text(*s);
        // Optional fields lie in the middle of the record, not at its end, so one wrong version
        // number here shifts every field after it.
        text(d.Description, 19);
        w.I2(d.ListKeyStroke);
        w.I1(d.Hits);
        w.I1(d.AttackBonus);
        w.I2(d.BuildTime);
        w.I2(d.FirstBuild);
        // The order inside these braces is the byte order in the file; regrouping the names
        // changes the format.
        for (int16_t n : {d.Moves, d.PercentChanceOfMove, d.Size, d.ComputerAI})
            w.I1(n);
        for (const auto* s :
             {&d.DeathSound, &d.DeathSoundOverride, &d.AttackSound, &d.BombardSound})
            w.Text(*s);
        text(d.BombardMissSound, 18);
        text(d.BombardDeathSound, 16);
        text(d.DamageSound, 16);
        w.Text(d.BombardName);
        w.Text(d.NoFuelSound);
        w.I1(d.Order);
        w.I1(d.ContainerHit);
        w.I2(d.MaxContents);
        list(d.ContainList, 0);
        list(d.BuildList, 0);
        // Holds texts, so it can't go through the list helper, though it appears with version 13
        // just as the two lists below do.
        if (v >= 13) {
            w.I1(static_cast<int>(d.FactionList.size()));
            for (const auto& f : d.FactionList)
                w.Text(f);
        }
        list(d.RepairList, 13);
        list(d.FuelList, 13);
        for (int16_t f : {d.NoAllegiance, d.MustStayNearLand, d.CanSkipMove, d.CanPatrol, d.CanRoam,
                          d.CanFollow, d.CanMoveRandomly, d.CanSetDirection, d.CanSetPath,
                          d.CanAcquireFlightPath, d.CanImpartFlightPath})
            w.Flag(f);
        w.I1(d.RadarRange);
        w.Flag(d.VisibleOnRadar);
        w.I2(d.RadarBuildTime);
        w.I1(d.HasRadar);
        for (int16_t f : {d.BySea, d.ByLand, d.ByAir, d.CanDoSentryAnywhere, d.AffectedByCitySentry,
                          d.CanDefendCity})
            w.Flag(f);
        for (int16_t n : {d.MaxRange, d.DamageMin, d.DamageMax, d.DistanceProbabilityNear})
            w.I1(n);
        i1(d.DistanceProbabilityFar, 11);
        w.I1(d.MaxBombards);
        w.Flag(d.CanShareCell);
        w.Flag(d.CanTakeCity);
        w.Flag(d.UsesFuel);
        w.I2(d.MaxFuel);
        // Indexed by unit type with entry 0 as filler. Types past the end of `old` get zero flags,
        // which lets most callers leave the argument out.
        const OldFlags flags = t < static_cast<int>(old.size()) ? old[t] : OldFlags{};
        // Each old flag precedes its own ReturnOn field, so the two bytes are not adjacent and
        // can't be written together.
        if (v <= 12) w.I1(flags.refuel);
        w.I1(d.ReturnOnFuel);
        if (v <= 12) w.I1(flags.repair);
        w.I1(d.ReturnOnDamage);
        i1(d.DefenseBonus, 3);
        i1(d.CoordinatedAttackCost, 12);
        if (v >= 7) w.Flag(d.CityType);
        w.I1(99);
    }
    // The attack table has no size of its own. It is a square over the unit types, attacker index
    // a outermost as in At(a, b), two bytes per entry: 10 types take 200 bytes.
    w.I1(11);
    for (int a = 1; a <= r.UnitTypeCount; ++a)
        for (int b = 1; b <= r.UnitTypeCount; ++b)
            w.I2(r.Attacks.At(a, b));
    w.I1(22);
    i1(r.LandPortionAllMode, 23);
    i1(r.EntireGameMode, 23);
    i1(r.BuildTableFactions, 23);
    // Before version 23 the section neither states a faction count nor holds more than one, so
    // shares of a second faction are left out.
    const int factions = v >= 23 ? r.BuildTableFactions : 1;
    // Shares are stored as whole percents: 0.35 times 100 plus 0.5 is cut to 35. Without the added
    // half, a product a little under 35 would be cut to 34. The k loop runs to 2 only from version
    // 13 on.
    for (int f = 1; f <= factions; ++f)
        for (int s = 1; s <= 3; ++s)
            for (int k = 1; k <= (v >= 13 ? 2 : 1); ++k)
                for (int p = 1; p <= 3; ++p)
                    for (int t = 1; t <= r.UnitTypeCount; ++t)
                        w.I1(static_cast<int>(r.Builds.At(f, s, k, p, t) * 100 + 0.5f));
    w.I1(33);
    const auto& g = r.General;
    for (int16_t n : {g.LandBuildTime, g.WaterBuildTime, g.MineLayingTime, g.MineRemovalTime,
                      g.MineDamageMaxHits[1], g.MineDamageMaxHits[2], g.MineDamageHitProbability[1],
                      g.MineDamageHitProbability[2]})
        w.I1(n);
    if (v >= 13) {
        w.I1(static_cast<int>(g.ValidFactions.size()));
        for (const auto& f : g.ValidFactions)
            w.Text(f);
    }
    w.I1(g.DefaultBuild);
    text(g.SoundPack, 17);
    if (v >= 20) w.Flag(g.AutoMapCreate);
    text(g.LandSymbol, 20);
    text(g.WaterSymbol, 20);
    text(g.UnchartedSymbol, 20);
    using S = SoundRole;
    // Each role is paired with the first version that stores it. The array order is the file order
    // and not sorted by version: a version 2 section skips the entries marked 16, so
    // EnemyMineExplosion directly follows EnemyNearSound.
    const std::pair<S, int> sounds[] = {
        {S::EnemyNearSound, 2},        {S::FriendlyDeathSound, 16}, {S::EnemyDeathSound, 16},
        {S::FriendlyDamageSound, 16},  {S::EnemyDamageSound, 16},   {S::EnemyMineExplosion, 2},
        {S::FriendlyMineExplosion, 2}, {S::RadarDetect, 2},         {S::UnitMoveSound, 2},
        {S::EndOfTurnSound, 2},        {S::SuccessfulOperation, 2}, {S::UnitsWithinSound, 2},
        {S::WithinUnitSound, 2},       {S::EnemySound, 2},          {S::MovesLeftSound, 2},
        {S::DamagedSound, 2},          {S::TickSound, 22},          {S::MenuCloseSound, 22},
        {S::UnitNoteSound, 22},        {S::ListLoopSound, 22},      {S::MoveAheadSound, 22},
        {S::ErrorBoopSound, 22},       {S::KeySound, 22},           {S::VLRKeySound, 24}};
    for (const auto& [role, from] : sounds)
        text(g.Sound(role), from);
    text(g.RadarName, 2);
    for (const auto* s : {&g.LandName, &g.WaterName, &g.AirName, &g.CityName})
        text(*s, 21);
    // These come after the names that start with version 21, although they date from version 15:
    // position in the section does not follow age.
    for (S role : {S::GameIntroSound, S::GameWonSound, S::GameLostSound, S::ThemeSong})
        text(g.Sound(role), 15);
    w.I1(44);
    // Sections before version 4 have no terrain part, so 44 is their last byte and 55 never
    // appears.
    if (v < 4) return w.Data();
    w.I1(r.TerrainCount);
    for (int i = 1; i <= r.TerrainCount; ++i) {
        const auto& t = r.Terrains[i];
        w.Text(t.TerrainName);
        w.I1(t.BombardInAdjustment);
        w.I1(t.BombardoutAdjustment);
        w.I1(t.PercentChanceOfMove);
        w.Flag(t.Impassable);
        w.Flag(t.HiddenFromRadar);
        w.Flag(t.HiddenFromSight);
        i1(t.PercentChanceOfEntry, 5);
        i1(t.PercentChanceOfExit, 5);
        i2(t.BuildTime, 6);
        // The three block flags arrive together; entry and exit chances came with version 5 and
        // the build time with version 6.
        if (v >= 8) {
            w.Flag(t.RadarBlock);
            w.Flag(t.LandUnitBlock);
            w.Flag(t.BombardBlock);
        }
        text(t.MapCharacter, 20);
    }
    w.I1(55);
    return w.Data();
}

// A small rule set whose every field differs from its default.
RuleSet Sample() {
    RuleSet r = test::TestRuleSet();
    for (int t = 1; t <= r.UnitTypeCount; ++t) {
        auto& d = r.UnitTypes[t];
        d.Description = "about " + d.Name;
        d.BombardMissSound = "miss.wav";
        d.DamageSound = "hurt.wav";
        // Near and far differ on purpose. Sections before version 11 lack the far value and take
        // the near one, so 40 instead of 15 shows that the fallback ran.
        d.DistanceProbabilityNear = 40;
        d.DistanceProbabilityFar = 15;
        d.DefenseBonus = 30;
        d.CoordinatedAttackCost = 7;
        d.FactionList = {"North"};
        d.RepairList = {1};
        d.FuelList = {3};
        d.CityType = 0;
    }
    // A bonus of exactly 1 is the value that reading a version 2 section turns into 50.
    r.UnitTypes[1].AttackBonus = 1;
    r.UnitTypes[7].CityType = -1;
    // The -1 shows that list entries keep their sign through the one-byte form.
    r.UnitTypes[7].BuildList = {1, -1};
    // A fresh table with one entry off the diagonal, so exchanged row and column would be noticed.
    r.Attacks = AttackTable(r.UnitTypeCount);
    r.Attacks.Set(2, 1, 9);
    r.BuildTableFactions = 2;
    // Set to 1 because older sections yield -1 for both modes; the fixture's rule set also has 1,
    // so a -1 can only come from the reader's default.
    r.EntireGameMode = 1;
    r.LandPortionAllMode = 1;
    r.Builds = BuildTable(2, r.UnitTypeCount);
    r.Builds.Set(1, 1, 1, 1, 1, 0.35f);
    // This share belongs to kind 2 (the third index), which sections before version 13 do not
    // carry.
    r.Builds.Set(1, 2, 2, 3, 2, 0.5f);
    r.TerrainCount = 1;
    // Two entries for one terrain: numbering starts at 1 and entry 0 is a filler.
    r.Terrains.assign(2, TerrainType{});
    r.Terrains[1].TerrainName = "Forest";
    r.Terrains[1].BombardInAdjustment = -2;
    r.Terrains[1].PercentChanceOfEntry = 70;
    r.Terrains[1].BuildTime = 9;
    r.Terrains[1].RadarBlock = -1;
    r.Terrains[1].MapCharacter = "f";
    auto& g = r.General;
    // Each role gets a text of its own, so two sounds read in the wrong order are told apart.
    for (int i = 0; i < kSoundRoleCount; ++i)
        g.SoundRoleTable[i] = "new" + std::to_string(i);
    g.ValidFactions = {"North"};
    g.SoundPack = "new.sp";
    g.AutoMapCreate = 0;
    g.LandSymbol = "L";
    g.WaterSymbol = "W";
    g.UnchartedSymbol = "U";
    g.LandName = "earth";
    g.RadarName = "sonar";
    return r;
}

// Reads sections into a game that already has a rule set in force. With the sample's "new" values,
// the preset "kept" values and the reader's defaults all distinct, a test can tell which of the
// three a field ended up with.
struct OldVersions : testing::Test {
    // Declared before game, because members are constructed in order and the game is built from
    // it.
    test::RecordingServices services;
    Game game{services};
    RuleSet before;

    void SetUp() override {
        // The rule set in force: the general settings an older section keeps.
        game.Rules.General.SoundPack = "kept.sp";
        game.Rules.General.AutoMapCreate = -1;
        for (int i = 0; i < kSoundRoleCount; ++i)
            game.Rules.General.SoundRoleTable[i] = "kept" + std::to_string(i);
        game.Rules.General.ValidFactions = {"Kept"};
        game.Rules.General.LandName = "kept land";
        game.Rules.General.RadarName = "kept radar";
        // Neither the 1 that old sections imply nor the sample's 2, so a count left over from the
        // earlier rule set shows up.
        game.Rules.BuildTableFactions = 4;
        game.Rules.EntireGameMode = 1;
        game.Rules.LandPortionAllMode = 1;
        // Taken after the presets, so that assigning it back restores exactly this state between
        // versions.
        before = game.Rules;
    }
    const UnitTypeDefinition& Type(int t) const { return game.Rules.UnitTypes[t]; }
    std::string Sound(SoundRole role) const { return game.Rules.General.Sound(role); }
    // Positions count from 1, so a section of 100 bytes that was read completely leaves 101. After
    // a failed read the position is not checked.
    int16_t Read(const std::string& data) {
        int32_t position = 1;
        const int16_t result = ReadRuleSetSection(game, data, position);
        if (result == 0) {
            EXPECT_EQ(position, static_cast<int32_t>(data.size()) + 1);
        }
        return result;
    }
};

TEST_F(OldVersions, EveryVersionReadsToItsEndMarker) {
    for (int v = 0; v <= kUnitTypeDataVersion; ++v) {
        SCOPED_TRACE(v);
        ASSERT_EQ(Read(PackOld(Sample(), v)), 0);
        EXPECT_EQ(Type(1).Name, "Infantry");
        EXPECT_EQ(Type(7).BuildList, (std::vector<int16_t>{1, -1}));
        EXPECT_EQ(game.Rules.Attacks.At(2, 1), 9);
        EXPECT_EQ(Type(7).CityType, v >= 7 ? -1 : 0);
        // An absent field has one of three outcomes. At version 10 the far value is copied from
        // the near one, the description becomes empty and LandName stays as it was in the rule set
        // in force.
        EXPECT_EQ(Type(2).DistanceProbabilityFar, v >= 11 ? 15 : 40);
        EXPECT_EQ(Type(1).Description, v >= 19 ? "about Infantry" : "");
        EXPECT_EQ(Type(1).BombardMissSound, v >= 18 ? "miss.wav" : "");
        EXPECT_EQ(Type(1).DamageSound, v >= 16 ? "hurt.wav" : "");
        EXPECT_EQ(game.Rules.General.SoundPack, v >= 17 ? "new.sp" : "kept.sp");
        EXPECT_EQ(game.Rules.General.AutoMapCreate, v >= 20 ? 0 : -1);
        // The fixture presets no symbols, so sections before version 20 end with "+" for land and
        // a space for uncharted cells.
        EXPECT_EQ(game.Rules.General.LandSymbol, v >= 20 ? "L" : "+");
        EXPECT_EQ(game.Rules.General.UnchartedSymbol, v >= 20 ? "U" : " ");
        EXPECT_EQ(game.Rules.General.LandName, v >= 21 ? "earth" : "kept land");
        EXPECT_EQ(game.Rules.General.RadarName, v >= 2 ? "sonar" : "kept radar");
        EXPECT_EQ(Sound(SoundRole::VLRKeySound),
                  v >= 24 ? Sample().General.Sound(SoundRole::VLRKeySound)
                          : before.General.Sound(SoundRole::VLRKeySound));
        EXPECT_EQ(Sound(SoundRole::TickSound), v >= 22
                                                   ? Sample().General.Sound(SoundRole::TickSound)
                                                   : before.General.Sound(SoundRole::TickSound));
        // Compares two truth values: before version 15 the theme song must merely differ from the
        // sample's, without saying what it holds.
        EXPECT_EQ(Sound(SoundRole::ThemeSong) == Sample().General.Sound(SoundRole::ThemeSong),
                  v >= 15);
        EXPECT_EQ(game.Rules.General.ValidFactions,
                  v >= 13 ? std::vector<std::string>{"North"} : std::vector<std::string>{"Kept"});
        EXPECT_EQ(game.Rules.TerrainCount, v >= 4 ? 1 : 0);
        game.Rules = before; // the next version reads over the same rule set in force
    }
}

TEST_F(OldVersions, VersionTwentyTwoHasOneFactionAndBothModesStaged) {
    ASSERT_EQ(Read(PackOld(Sample(), 22)), 0);
    EXPECT_EQ(game.Rules.BuildTableFactions, 1);
    EXPECT_EQ(game.Rules.EntireGameMode, -1);
    EXPECT_EQ(game.Rules.LandPortionAllMode, -1);
    // An exact comparison of floats: the stored 35 has to become the float nearest to 0.35 again,
    // as dividing 35 by 100 does.
    EXPECT_EQ(game.Rules.Builds.At(1, 1, 1, 1, 1), 0.35f);
    EXPECT_EQ(game.Rules.Builds.At(1, 2, 2, 3, 2), 0.5f);
    // Read over the version 22 result without a reset, so the count and the mode must replace the
    // 1 and the -1 left there.
    ASSERT_EQ(Read(PackOld(Sample(), 23)), 0);
    EXPECT_EQ(game.Rules.BuildTableFactions, 2);
    EXPECT_EQ(game.Rules.EntireGameMode, 1);
}

TEST_F(OldVersions, VersionTwelveDerivesRepairAndFuelListsAndHasNoMaximumShares) {
    RuleSet r = Sample();
    std::vector<OldFlags> old(r.UnitTypeCount + 1);
    old[7] = {-1, -1}; // the city refuels and repairs
    old[4] = {0, 1};   // the transport repairs
    ASSERT_EQ(Read(PackOld(r, 12, old)), 0);
    // The expected lists name every type with more than one hit and every type that uses fuel, in
    // rising order. The sample's own lists, {1} and {3}, are not written at version 12 and must
    // not turn up.
    std::vector<int16_t> manyHits, fuelUsers;
    for (int t = 1; t <= r.UnitTypeCount; ++t) {
        if (r.UnitTypes[t].Hits > 1) manyHits.push_back(t);
        if (r.UnitTypes[t].UsesFuel) fuelUsers.push_back(t);
    }
    EXPECT_EQ(Type(7).RepairList, manyHits);
    EXPECT_EQ(Type(7).FuelList, fuelUsers);
    EXPECT_EQ(Type(4).RepairList, manyHits);
    EXPECT_TRUE(Type(4).FuelList.empty());
    // Type 1 has neither flag set, so its list is empty even though the sample gives it one.
    EXPECT_TRUE(Type(1).RepairList.empty());
    EXPECT_TRUE(Type(1).FactionList.empty());
    // The cost came with version 12 itself; only older sections get 20.
    EXPECT_EQ(Type(1).CoordinatedAttackCost, 7);
    EXPECT_EQ(game.Rules.Builds.At(1, 2, 2, 3, 2), 0.0f); // kind 2 is not carried
    EXPECT_EQ(game.Rules.Builds.At(1, 1, 1, 1, 1), 0.35f);
    // One version earlier the cost is no longer in the section, so the sample's 7 gives way to 20
    // for every type.
    ASSERT_EQ(Read(PackOld(r, 11, old)), 0);
    for (int t = 1; t <= r.UnitTypeCount; ++t)
        EXPECT_EQ(Type(t).CoordinatedAttackCost, 20);
}

TEST_F(OldVersions, VersionTwoSetsDefenceAndWidensAnAttackBonusOfOne) {
    ASSERT_EQ(Read(PackOld(Sample(), 2)), 0);
    // The defence field starts with version 3, so the sample's 30 is not in this section and each
    // type gets 50.
    for (int t = 1; t <= 7; ++t)
        EXPECT_EQ(Type(t).DefenseBonus, 50);
    EXPECT_EQ(Type(1).AttackBonus, 50);
    EXPECT_EQ(Type(2).AttackBonus, 50); // was 50 already
    // From version 3 on the same stored 1 is left alone: the widening depends on the section's
    // version, not only on the value.
    ASSERT_EQ(Read(PackOld(Sample(), 3)), 0);
    EXPECT_EQ(Type(1).AttackBonus, 1);
    EXPECT_EQ(Type(1).DefenseBonus, 30);
}

TEST_F(OldVersions, VersionSixMarksTypeNineOnlyAsACity) {
    // Built from scratch instead of from the sample, because the rule goes by type number 9 and
    // needs a type on each side of it. The vector has 11 entries for 10 types, since entry 0 is a
    // filler.
    RuleSet r;
    r.UnitTypeCount = 10;
    r.UnitTypes.resize(11);
    r.Attacks = AttackTable(10);
    ASSERT_EQ(Read(PackOld(r, 6)), 0);
    for (int t = 1; t <= 10; ++t)
        EXPECT_EQ(Type(t).CityType, t == 9 ? -1 : 0) << t;
    // The index list starts with a filler 0 as well, so {0, 9} means a single city type.
    EXPECT_EQ(game.RuleIndex.CityTypeList, (std::vector<int16_t>{0, 9}));
}

TEST_F(OldVersions, OldTerrainsGetTheirDefaults) {
    ASSERT_EQ(Read(PackOld(Sample(), 3)), 0); // ends after the marker 44
    ASSERT_EQ(game.Rules.Terrains.size(), 1u);
    EXPECT_EQ(game.Rules.Terrains[0].PercentChanceOfMove, 0); // an empty entry 0

    // From version 4 on, entry 0 gets chances of 100. The stored terrain does not share them: its
    // entry chance is absent at version 4 and comes out as 0, though the sample has 70.
    ASSERT_EQ(Read(PackOld(Sample(), 4)), 0);
    EXPECT_EQ(game.Rules.Terrains[0].PercentChanceOfMove, 100);
    EXPECT_EQ(game.Rules.Terrains[0].PercentChanceOfEntry, 100);
    const TerrainType& forest = game.Rules.Terrains[1];
    EXPECT_EQ(forest.TerrainName, "Forest");
    EXPECT_EQ(forest.BombardInAdjustment, -2);
    EXPECT_EQ(forest.PercentChanceOfEntry, 0);
    EXPECT_EQ(forest.BuildTime, 0);
    EXPECT_EQ(forest.RadarBlock, 0);
    EXPECT_EQ(forest.MapCharacter, "");

    ASSERT_EQ(Read(PackOld(Sample(), 8)), 0);
    EXPECT_EQ(game.Rules.Terrains[1].PercentChanceOfEntry, 70);
    EXPECT_EQ(game.Rules.Terrains[1].BuildTime, 9);
    EXPECT_EQ(game.Rules.Terrains[1].RadarBlock, -1);
}

// Ties the hand-written field order above to the program's own writer. A field added to only one
// of them makes this test fail.
TEST_F(OldVersions, TheCurrentVersionMatchesTheProgramsWriter) {
    EXPECT_EQ(PackOld(Sample(), kUnitTypeDataVersion), PackUnitTypeTable(Sample()));
}

// A compiled rule-set file of every version loads, and so does one with bytes after the
// section's end (the marker 44 before version 4, 55 from it); a newer version is told to
// upgrade, with or without such bytes.
TEST_F(OldVersions, EveryVersionsFileLoadsWithOrWithoutBytesAfterTheEnd) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("vellumar_udf_versions_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The one-byte tail needs the length constructor, since a literal holding only a zero byte
    // would become an empty string. In the last tail 0x37 is 55, the end marker's value, so the
    // extra bytes look like further markers.
    const std::string tails[] = {"", std::string(1, '\0'), "\x37\x37 more bytes"};
    for (int v = 0; v <= kUnitTypeDataVersion; ++v) {
        for (const std::string& tail : tails) {
            SCOPED_TRACE(testing::Message()
                         << "version " << v << ", " << tail.size() << " bytes after the end");
            const std::string section = PackOld(Sample(), v);
            // Checks the fixture itself: the tails are only bytes "after the end" if the section
            // really stops at its marker.
            ASSERT_EQ(static_cast<unsigned char>(section.back()), v < 4 ? 44 : 55);
            const auto file = folder / ("v" + std::to_string(v) + ".udf");
            std::ofstream(file, std::ios::binary) << section + tail;
            game.Rules = before;
            ASSERT_EQ(LoadUnitDefinitionString(game, file), 0);
            EXPECT_EQ(Type(1).Name, "Infantry");
            EXPECT_EQ(game.Rules.Attacks.At(2, 1), 9);
            EXPECT_EQ(Type(1).DefenseBonus, v >= 3 ? 30 : 50);
            EXPECT_EQ(game.Rules.TerrainCount, v >= 4 ? 1 : 0);
            EXPECT_EQ(game.Rules.General.RadarName, v >= 2 ? "sonar" : "kept radar");
        }
    }
    // Googletest evaluates the streamed message only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(services.asked.empty()) << services.asked.front().text;

    for (const std::string& tail : tails) {
        std::string newer = PackOld(Sample(), kUnitTypeDataVersion) + tail;
        // The version is the section's first byte, so raising it by one is enough to make the file
        // look newer; the rest stays a valid current section.
        newer[0] = static_cast<char>(kUnitTypeDataVersion + 1);
        const auto file = folder / "newer.udf";
        std::ofstream(file, std::ios::binary) << newer;
        // One answer is queued for each load, and the check after the loop shows that every one of
        // them was asked for.
        services.AnswerMsgBox(kAnswerOk, std::string(kRuleSetTooNewText));
        EXPECT_EQ(LoadUnitDefinitionString(game, file), -1) << tail.size();
    }
    EXPECT_TRUE(services.AllAnswersUsed());
    std::filesystem::remove_all(folder);
}

TEST_F(OldVersions, AVersionSixteenFileAfterOneWithAPackLeavesNoPackOpen) {
    const auto file = std::filesystem::temp_directory_path() / "vellumar_v16.udf";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(file, PackOld(Sample(), 16), error)) << error;
    ASSERT_EQ(LoadUnitDefinitionString(game, file), 0);
    // Version 16 has no sound pack field. ReadRuleSetSection alone keeps the pack in force, as the
    // test of every version shows, but loading a file clears it and closes the open pack.
    EXPECT_EQ(game.Rules.General.SoundPack, "");
    EXPECT_EQ(services.soundPacksClosed, 1);
    EXPECT_TRUE(services.soundPacksOpened.empty());
    std::filesystem::remove(file);
}

} // namespace
} // namespace vellumar
