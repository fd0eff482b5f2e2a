/*
 * Packs a rule set into one byte section and reads sections of the current version or older back
 * into a rule set. RecordFields, GeneralFields and TerrainFields list a block's fields once, and
 * the FieldWriter or FieldReader passed in decides whether that list packs or parses, so both
 * directions share one field order. Later blocks depend on the unit type count read near the
 * start, which sizes their tables. A read fills a rule set and index of its own and hands them
 * over after the last block; PutRuleSetInForce then moves them into the game.
 */
#include "gamestate/rule_set_section.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "unitdefs/unit_definitions.h"
#include "world/game.h"

namespace vellumar {

namespace {

constexpr std::string_view kSectionName = "UnitTypeData";
constexpr int kMaxCount = 255; // counts are one byte

// Block markers, in section order.
constexpr int32_t kMarkerRecord = 99;
constexpr int32_t kMarkerAttack = 11;
constexpr int32_t kMarkerProduction = 22;
constexpr int32_t kMarkerGeneral = 33;
constexpr int32_t kMarkerTerrain = 44;
constexpr int32_t kMarkerEnd = 55;

// The production loops of the reader and the writer both run over these sizes. Changing one alters
// the byte count of the block, so sections already written would no longer line up.
constexpr int kStages = 3;
constexpr int kPortions = 3;

// The two flags of sections before version 13, from which their repair and fuel lists
// are derived.
struct OldListFlags {
    // Non-zero gives the type a FuelList of the types that use fuel.
    int16_t Refuel = 0;
    // Non-zero gives the type a RepairList of the types with more than one hit.
    int16_t Repair = 0;
};

// Writes every field whatever version it came with; old-only fields are not written.
struct FieldWriter {
    // PackUnitTypeTable writes counts and markers straight into this same writer, so they fall
    // between the fields in the right order.
    PackedWriter out;
    void Flag(const int16_t& value, int) { out.Flag(value); }
    void U1(const int16_t& value, int) { out.I1(value); }
    void S1(const int16_t& value, int) { out.I1(value); }
    void U2(const int16_t& value, int) { out.I2(value); }
    void Text(const std::string& value, int) { out.Text(value); }
    // A count byte, then one byte per entry. CheckWritable has already refused lists longer than
    // that byte can state.
    void List(const std::vector<int16_t>& values, int, bool) {
        out.I1(static_cast<int64_t>(values.size()));
        for (int16_t value : values)
            out.I1(value);
    }
    void Texts(const std::vector<std::string>& values, int) {
        out.I1(static_cast<int64_t>(values.size()));
        for (const auto& value : values)
            out.Text(value);
    }
    // Writes nothing, because the version byte written is above 12 and a reader then expects no
    // byte here.
    void OldOnly(const int16_t&) {}
};

// Reads the fields the section's version carries; the others keep what they hold.
struct FieldReader {
    // A reference, so fields read here and markers read by the caller advance the same position.
    PackedReader& in;
    int version;
    // After a failed read the remaining fields keep their values, so a record can be run to its
    // end and the failure tested once afterwards.
    bool Carries(int from) const { return version >= from && !in.Failed(); }
    void Flag(int16_t& value, int from) {
        if (Carries(from)) value = in.Flag();
    }
    void U1(int16_t& value, int from) {
        if (Carries(from)) value = in.U1();
    }
    void S1(int16_t& value, int from) {
        if (Carries(from)) value = in.S1();
    }
    void U2(int16_t& value, int from) {
        if (Carries(from)) value = in.U2();
    }
    void Text(std::string& value, int from) {
        if (Carries(from)) value = in.Text();
    }
    // Replaces the list instead of adding to it. The failure test in the loop stops a truncated
    // section from filling the list up to its stated count.
    void List(std::vector<int16_t>& values, int from, bool isSigned) {
        if (!Carries(from)) return;
        const int count = in.U1();
        values.clear();
        for (int i = 0; i < count && !in.Failed(); ++i)
            values.push_back(isSigned ? in.S1() : in.U1());
    }
    void Texts(std::vector<std::string>& values, int from) {
        if (!Carries(from)) return;
        const int count = in.U1();
        values.clear();
        for (int i = 0; i < count && !in.Failed(); ++i)
            values.push_back(in.Text());
    }
    // Sections up to version 12 hold a byte at this place. It has to be consumed there, or the
    // fields after it would be read one byte off.
    void OldOnly(int16_t& value) {
        if (version <= 12 && !in.Failed()) value = in.U1();
    }
};

// One unit-type record in section order; the number is the version that added the field.
template <typename Io, typename Def, typename Old> void RecordFields(Io& io, Def& t, Old& old) {
    io.Flag(t.ValidUnit, 0);
    io.Text(t.Name, 0);
    io.Text(t.ShortName, 0);
    io.Text(t.NamePlural, 0);
    io.Text(t.FriendlySymbol, 0);
    io.Text(t.EnemySymbol, 0);
    io.Text(t.Description, 19);
    io.U2(t.ListKeyStroke, 0);
    io.U1(t.Hits, 0);
    io.U1(t.AttackBonus, 0);
    io.U2(t.BuildTime, 0);
    io.U2(t.FirstBuild, 0);
    io.U1(t.Moves, 0);
    io.U1(t.PercentChanceOfMove, 0);
    io.U1(t.Size, 0);
    io.U1(t.ComputerAI, 0);
    io.Text(t.DeathSound, 0);
    io.Text(t.DeathSoundOverride, 0);
    io.Text(t.AttackSound, 0);
    io.Text(t.BombardSound, 0);
    io.Text(t.BombardMissSound, 18);
    io.Text(t.BombardDeathSound, 16);
    io.Text(t.DamageSound, 16);
    io.Text(t.BombardName, 0);
    io.Text(t.NoFuelSound, 0);
    io.U1(t.Order, 0);
    io.U1(t.ContainerHit, 0);
    io.U2(t.MaxContents, 0);
    io.List(t.ContainList, 0, false);
    // Read as signed, unlike ContainList, so negative entries survive the round trip.
    io.List(t.BuildList, 0, true);
    io.Texts(t.FactionList, 13);
    io.List(t.RepairList, 13, true);
    io.List(t.FuelList, 13, true);
    for (auto* flag : {&t.NoAllegiance, &t.MustStayNearLand, &t.CanSkipMove, &t.CanPatrol,
                       &t.CanRoam, &t.CanFollow, &t.CanMoveRandomly, &t.CanSetDirection,
                       &t.CanSetPath, &t.CanAcquireFlightPath, &t.CanImpartFlightPath})
        io.Flag(*flag, 0);
    io.U1(t.RadarRange, 0);
    io.Flag(t.VisibleOnRadar, 0);
    io.U2(t.RadarBuildTime, 0);
    io.U1(t.HasRadar, 0);
    for (auto* flag : {&t.BySea, &t.ByLand, &t.ByAir, &t.CanDoSentryAnywhere,
                       &t.AffectedByCitySentry, &t.CanDefendCity})
        io.Flag(*flag, 0);
    io.U1(t.MaxRange, 0);
    io.U1(t.DamageMin, 0);
    io.U1(t.DamageMax, 0);
    io.U1(t.DistanceProbabilityNear, 0);
    // A later addition may sit in the middle of the record: the version number decides whether the
    // field is present, the line's place decides where.
    io.U1(t.DistanceProbabilityFar, 11);
    io.U1(t.MaxBombards, 0);
    io.Flag(t.CanShareCell, 0);
    io.Flag(t.CanTakeCity, 0);
    io.Flag(t.UsesFuel, 0);
    io.U2(t.MaxFuel, 0);
    io.OldOnly(old.Refuel);
    io.U1(t.ReturnOnFuel, 0);
    io.OldOnly(old.Repair);
    io.U1(t.ReturnOnDamage, 0);
    io.U1(t.DefenseBonus, 3);
    io.U1(t.CoordinatedAttackCost, 12);
    io.Flag(t.CityType, 7);
}

// The general block in section order.
template <typename Io, typename General> void GeneralFields(Io& io, General& g) {
    io.U1(g.LandBuildTime, 0);
    io.U1(g.WaterBuildTime, 0);
    io.U1(g.MineLayingTime, 0);
    io.U1(g.MineRemovalTime, 0);
    io.U1(g.MineDamageMaxHits[kMineLand], 0);
    io.U1(g.MineDamageMaxHits[kMineWater], 0);
    io.U1(g.MineDamageHitProbability[kMineLand], 0);
    io.U1(g.MineDamageHitProbability[kMineWater], 0);
    io.Texts(g.ValidFactions, 13);
    io.U1(g.DefaultBuild, 0);
    io.Text(g.SoundPack, 17);
    io.Flag(g.AutoMapCreate, 20);
    io.Text(g.LandSymbol, 20);
    io.Text(g.WaterSymbol, 20);
    io.Text(g.UnchartedSymbol, 20);
    struct Row {
        SoundRole role;
        int from;
    };
    // Rows stand in byte order, not in order of version: a version 10 section holds the rows
    // marked 2 and passes over those marked 16 and above between them.
    static constexpr Row kSounds[] = {
        {SoundRole::EnemyNearSound, 2},
        {SoundRole::FriendlyDeathSound, 16},
        {SoundRole::EnemyDeathSound, 16},
        {SoundRole::FriendlyDamageSound, 16},
        {SoundRole::EnemyDamageSound, 16},
        {SoundRole::EnemyMineExplosion, 2},
        {SoundRole::FriendlyMineExplosion, 2},
        {SoundRole::RadarDetect, 2},
        {SoundRole::UnitMoveSound, 2},
        {SoundRole::EndOfTurnSound, 2},
        {SoundRole::SuccessfulOperation, 2},
        {SoundRole::UnitsWithinSound, 2},
        {SoundRole::WithinUnitSound, 2},
        {SoundRole::EnemySound, 2},
        {SoundRole::MovesLeftSound, 2},
        {SoundRole::DamagedSound, 2},
        {SoundRole::TickSound, 22},
        {SoundRole::MenuCloseSound, 22},
        {SoundRole::UnitNoteSound, 22},
        {SoundRole::ListLoopSound, 22},
        {SoundRole::MoveAheadSound, 22},
        {SoundRole::ErrorBoopSound, 22},
        {SoundRole::KeySound, 22},
        {SoundRole::VLRKeySound, 24},
    };
    for (const Row& row : kSounds)
        io.Text(g.Sound(row.role), row.from);
    io.Text(g.RadarName, 2);
    io.Text(g.LandName, 21);
    io.Text(g.WaterName, 21);
    io.Text(g.AirName, 21);
    io.Text(g.CityName, 21);
    // These four sounds stay outside the table because the name fields come between them and the
    // other sounds in the section.
    io.Text(g.Sound(SoundRole::GameIntroSound), 15);
    io.Text(g.Sound(SoundRole::GameWonSound), 15);
    io.Text(g.Sound(SoundRole::GameLostSound), 15);
    io.Text(g.Sound(SoundRole::ThemeSong), 15);
}

// One terrain record in section order.
template <typename Io, typename Terrain> void TerrainFields(Io& io, Terrain& t) {
    io.Text(t.TerrainName, 4);
    io.S1(t.BombardInAdjustment, 4);
    io.S1(t.BombardoutAdjustment, 4);
    io.U1(t.PercentChanceOfMove, 4);
    io.Flag(t.Impassable, 4);
    io.Flag(t.HiddenFromRadar, 4);
    io.Flag(t.HiddenFromSight, 4);
    io.U1(t.PercentChanceOfEntry, 5);
    io.U1(t.PercentChanceOfExit, 5);
    io.U2(t.BuildTime, 6);
    io.Flag(t.RadarBlock, 8);
    io.Flag(t.LandUnitBlock, 8);
    io.Flag(t.BombardBlock, 8);
    io.Text(t.MapCharacter, 20);
}

// Sets the three chances to 0 whatever a new TerrainType starts with. It fills the unused entry 0
// and is the starting value of the numbered entries.
TerrainType EmptyTerrain() {
    TerrainType t;
    t.PercentChanceOfMove = t.PercentChanceOfEntry = t.PercentChanceOfExit = 0;
    return t;
}

// Why the section cannot hold the rule set; empty when it can.
std::string CheckWritable(const RuleSet& rules) {
    const auto tooMany = [](size_t count) { return count > static_cast<size_t>(kMaxCount); };
    if (rules.UnitTypeCount < 0 || tooMany(static_cast<size_t>(rules.UnitTypeCount)))
        return "unit type count out of range";
    if (rules.UnitTypes.size() != static_cast<size_t>(rules.UnitTypeCount) + 1)
        return "unit type table does not match its count";
    if (rules.TerrainCount < 0 || tooMany(static_cast<size_t>(rules.TerrainCount)))
        return "terrain count out of range";
    if (rules.Terrains.size() != static_cast<size_t>(rules.TerrainCount) + 1)
        return "terrain table does not match its count";
    if (rules.BuildTableFactions < 0 || tooMany(static_cast<size_t>(rules.BuildTableFactions)))
        return "build table faction count out of range";
    if (tooMany(rules.General.ValidFactions.size())) return "too many factions";
    // Indexing up to the count relies on the table size check above.
    for (int t = 1; t <= rules.UnitTypeCount; ++t) {
        const auto& def = rules.UnitTypes[t];
        for (size_t size : {def.ContainList.size(), def.BuildList.size(), def.FactionList.size(),
                            def.RepairList.size(), def.FuelList.size()})
            if (tooMany(size)) return "list too long in unit type " + std::to_string(t);
    }
    return {};
}

// The share of the production table stored as a whole per cent (halves to even).
int64_t ShareByte(float share) {
    const double percent = std::nearbyint(static_cast<double>(share) * 100.0);
    return std::isfinite(percent) ? static_cast<int64_t>(percent) : 0;
}

// Called in rising type order for city types and for types that can build something. What a city
// type does to the list depends on how many cities the map has; a type that merely builds is
// appended in any case.
void AddToCityTypeList(RuleSetIndex& index, int16_t type, int16_t cityCount, bool isCity,
                       bool& failed) {
    auto& list = index.CityTypeList;
    const auto append = [&] { // grows or cuts the list to the count, keeping its entries
        list.resize(static_cast<size_t>(index.CityTypeCount) + 1, 0);
        list.back() = type;
    };
    if (isCity) {
        // With at most one city the list is built anew. The count starts at 0 while the list comes
        // from the game, so the first append, at count 1, cuts a list of five entries down to two.
        if (cityCount <= 1) {
            ++index.CityTypeCount;
            append();
        } else if (list.size() < 2) {
            // With two or more cities entry 1 is to be kept or filled, so a list without that
            // entry makes the read fail.
            failed = true;
        } else if (list[1] == 0) {
            // A filled entry 1 stays as it is, and the count does not move in either case.
            list[1] = type;
        }
        return;
    }
    ++index.CityTypeCount;
    // The first counted type goes behind as many entries as there are cities. With three cities
    // the count becomes 4 and the type lands in entry 4, leaving entry 1 for the city type.
    if (index.CityTypeCount == 1) index.CityTypeCount = static_cast<int16_t>(cityCount + 1);
    append();
}

// Needs all records read first, because a type's list can name types with higher numbers. The
// lists are still empty here, as sections below version 13 carry none. If types 1 to 3 have 1, 3
// and 2 hits, a type with the Repair flag gets the RepairList 2, 3.
void DeriveOldLists(RuleSet& rules, const std::vector<OldListFlags>& old) {
    for (int t = 1; t <= rules.UnitTypeCount; ++t) {
        auto& def = rules.UnitTypes[t];
        if (old[t].Repair != 0)
            for (int u = 1; u <= rules.UnitTypeCount; ++u)
                if (rules.UnitTypes[u].Hits > 1) def.RepairList.push_back(static_cast<int16_t>(u));
        if (old[t].Refuel != 0)
            for (int u = 1; u <= rules.UnitTypeCount; ++u)
                if (rules.UnitTypes[u].UsesFuel != 0)
                    def.FuelList.push_back(static_cast<int16_t>(u));
    }
}

// Reads the records and collects the city types on the way. On false the rule set is left partly
// filled, and the caller drops it.
bool ReadUnitRecords(PackedReader& in, int version, int16_t cityCount, RuleSet& rules,
                     RuleSetIndex& index, std::vector<OldListFlags>& old) {
    FieldReader reader{in, version};
    for (int16_t t = 1; t <= rules.UnitTypeCount; ++t) {
        auto& def = rules.UnitTypes[t];
        RecordFields(reader, def, old[t]);
        // The old section has no DefenseBonus, so it gets a fixed value. An AttackBonus of 1
        // becomes 50, while other values stay as read.
        if (version < 3) {
            def.DefenseBonus = 50;
            if (def.AttackBonus == 1) def.AttackBonus = 50;
        }
        // Sections this old do not mark the city type, so type 9 is taken for it. This has to
        // happen before the city type list is updated below.
        if (version < 7) def.CityType = t == 9 ? -1 : 0;
        // Has to follow the record read, since it copies the near value just taken from the
        // section.
        if (version < 11) def.DistanceProbabilityFar = def.DistanceProbabilityNear;
        if (version < 12) def.CoordinatedAttackCost = 20;
        // A marker after each record stops a misaligned read at the record where it went wrong,
        // before that record reaches the city type list.
        if (!in.Marker(kMarkerRecord)) return false;
        bool failed = false;
        if (def.CityType != 0 || !def.BuildList.empty())
            AddToCityTypeList(index, t, cityCount, def.CityType != 0, failed);
        // The limit is tested per record and not on the count, so a section with 120 types fails
        // at type 100.
        if (failed || t > kMaxReadableUnitType) return false;
    }
    return true;
}

// Reads the modes, the faction count and the shares. Sections before version 23 store neither
// modes nor count, and get one faction with both modes at -1.
bool ReadProductionBlock(PackedReader& in, int version, RuleSet& rules) {
    if (!in.Marker(kMarkerProduction)) return false;
    if (version >= 23) {
        rules.LandPortionAllMode = in.S1();
        rules.EntireGameMode = in.S1();
        rules.BuildTableFactions = in.U1();
    } else {
        rules.BuildTableFactions = 1;
        rules.LandPortionAllMode = rules.EntireGameMode = -1;
    }
    // Can be sized only now that the faction count is known.
    rules.Builds = BuildTable(rules.BuildTableFactions, rules.UnitTypeCount);
    // Sections before version 13 store one kind. The second then keeps what a newly built table
    // holds.
    const int kinds = version >= 13 ? 2 : 1;
    // The nesting must match the writer's, with the type changing fastest. Two factions and ten
    // types make 2 * 3 * 2 * 3 * 10 = 360 bytes. A stored 35 becomes 0.35.
    for (int f = 1; f <= rules.BuildTableFactions; ++f)
        for (int s = 1; s <= kStages; ++s)
            for (int k = 1; k <= kinds; ++k)
                for (int p = 1; p <= kPortions; ++p)
                    for (int t = 1; t <= rules.UnitTypeCount; ++t)
                        rules.Builds.Set(f, s, k, p, t, static_cast<float>(in.U1() / 100.0));
    // The loops do not stop on a failed read, so this one test covers the whole block.
    return !in.Failed();
}

bool ReadTerrainBlock(PackedReader& in, int version, RuleSet& rules) {
    if (!in.Marker(kMarkerTerrain)) return false;
    // Even without terrains the table holds entry 0, which keeps the size at TerrainCount + 1 as
    // CheckWritable demands.
    rules.Terrains.assign(1, EmptyTerrain());
    rules.TerrainCount = 0;
    // Before version 4 the section stops at the terrain marker, with no count and no end marker to
    // read.
    if (version < 4) return true;
    rules.TerrainCount = in.U1();
    rules.Terrains.assign(static_cast<size_t>(rules.TerrainCount) + 1, EmptyTerrain());
    // Comes before the records, so that what the section does carry overwrites the defaults.
    ResetTerrainDefaults(rules.Terrains);
    FieldReader reader{in, version};
    for (int i = 1; i <= rules.TerrainCount && !in.Failed(); ++i)
        TerrainFields(reader, rules.Terrains[static_cast<size_t>(i)]);
    return in.Marker(kMarkerEnd);
}

// Waits while the intro plays; a key stops it.
void WaitForIntro(Game& game, const std::string& intro) {
    const SoundId id = game.services.PlaySound(intro, 0, -1, 0, 0, 0);
    // An id of 0 leaves nothing to wait for or to stop.
    if (id == 0) return;
    for (;;) {
        // Waiting in short slices lets both endings be noticed: a result of 0 stops the sound, and
        // otherwise IsPlaying tells whether it ran out by itself.
        if (game.services.PauseWithInterrupt(0.1, true, true, true) == 0) {
            game.services.StopPlay(id);
            return;
        }
        if (!game.services.IsPlaying(id)) return;
    }
}

// Plays the rule set's intro until it ends or a key is pressed, with the theme silenced
// meanwhile and heard again afterwards.
void PlayIntro(Game& game, const std::string& intro) {
    if (intro.empty()) return;
    game.services.SilenceThemeMusic();
    WaitForIntro(game, intro);
    game.services.RestoreThemeMusic();
}

} // namespace

// Starts from the numbers in rising order, which the stable sort keeps among equals. Orders 5, 2,
// 5 for types 1 to 3 give 0, 2, 1, 3, where the leading 0 is the unused entry. A negative count is
// treated as 0.
std::vector<int16_t> BuildUnitTypeOrder(const RuleSet& rules) {
    std::vector<int16_t> order(static_cast<size_t>(std::max<int16_t>(rules.UnitTypeCount, 0)) + 1);
    std::iota(order.begin() + 1, order.end(), int16_t{1});
    order[0] = 0;
    std::stable_sort(order.begin() + 1, order.end(), [&](int16_t a, int16_t b) {
        return rules.Type(a).Order < rules.Type(b).Order;
    });
    return order;
}

PackedString PackUnitTypeTable(const RuleSet& rules) {
    if (const std::string problem = CheckWritable(rules); !problem.empty())
        return SectionErrorMarker(kSectionName, problem, {});
    FieldWriter writer;
    PackedWriter& out = writer.out;
    // Passed because RecordFields needs a third argument; the writer ignores it.
    const OldListFlags noOldFlags;
    out.I1(kUnitTypeDataVersion);
    out.I1(rules.UnitTypeCount);
    for (int t = 1; t <= rules.UnitTypeCount; ++t) {
        RecordFields(writer, rules.UnitTypes[static_cast<size_t>(t)], noOldFlags);
        out.I1(kMarkerRecord);
    }
    // The attack table goes out row by row with no size of its own. The reader derives it from the
    // type count: ten types make 100 values.
    out.I1(kMarkerAttack);
    for (int a = 1; a <= rules.UnitTypeCount; ++a)
        for (int b = 1; b <= rules.UnitTypeCount; ++b)
            out.I2(rules.Attacks.At(a, b));

    out.I1(kMarkerProduction);
    out.I1(rules.LandPortionAllMode);
    out.I1(rules.EntireGameMode);
    out.I1(rules.BuildTableFactions);
    // Both kinds are written, as the reader expects from version 13 on.
    for (int f = 1; f <= rules.BuildTableFactions; ++f)
        for (int s = 1; s <= kStages; ++s)
            for (int k = 1; k <= 2; ++k)
                for (int p = 1; p <= kPortions; ++p)
                    for (int t = 1; t <= rules.UnitTypeCount; ++t)
                        out.I1(ShareByte(rules.Builds.At(f, s, k, p, t)));

    out.I1(kMarkerGeneral);
    GeneralFields(writer, rules.General);

    out.I1(kMarkerTerrain);
    out.I1(rules.TerrainCount);
    for (int i = 1; i <= rules.TerrainCount; ++i)
        TerrainFields(writer, rules.Terrains[static_cast<size_t>(i)]);
    out.I1(kMarkerEnd);
    return out.Data();
}

// Works on local copies throughout. The caller's rule set, index and position are assigned in the
// last steps, so a failure at any earlier point leaves them as they were.
int16_t UnpackUnitTypeTable(Game& game, std::string_view data, int32_t& position, RuleSet& out,
                            RuleSetIndex& index) {
    PackedReader in(data, position);
    const int version = in.U1();
    if (in.Failed()) return -1;
    // Refused before reading further, because the layout of a newer version is unknown here.
    if (version > kUnitTypeDataVersion) {
        game.services.MsgBox2(kRuleSetTooNewText, kMsgBoxOk, kRuleSetTooNewHeading, -1);
        return -1;
    }

    RuleSet rules;
    // Supplies the general fields an older section lacks. The three map symbols are then set to
    // fixed values, so a section before version 20 gets these and not the symbols in force.
    rules.General = game.Rules.General;
    rules.General.LandSymbol = "+";
    rules.General.WaterSymbol = ".";
    rules.General.UnchartedSymbol = " ";
    RuleSetIndex fresh;
    fresh.CityTypeList = game.RuleIndex.CityTypeList; // its entry 1 may be reused
    fresh.CityTypeCount = 0;

    rules.UnitTypeCount = in.U1();
    rules.UnitTypes.assign(static_cast<size_t>(rules.UnitTypeCount) + 1, UnitTypeDefinition{});
    rules.Attacks = AttackTable(rules.UnitTypeCount);
    // Runs parallel to UnitTypes, indexed by type number.
    std::vector<OldListFlags> old(static_cast<size_t>(rules.UnitTypeCount) + 1);

    if (in.Failed() || !ReadUnitRecords(in, version, game.Units.CityCount, rules, fresh, old) ||
        !in.Marker(kMarkerAttack))
        return -1;
    if (version < 13) DeriveOldLists(rules, old);
    for (int a = 1; a <= rules.UnitTypeCount; ++a)
        for (int b = 1; b <= rules.UnitTypeCount; ++b)
            rules.Attacks.Set(a, b, in.U2());
    if (in.Failed() || !ReadProductionBlock(in, version, rules) || !in.Marker(kMarkerGeneral))
        return -1;
    FieldReader reader{in, version};
    GeneralFields(reader, rules.General);
    if (in.Failed() || !ReadTerrainBlock(in, version, rules)) return -1;

    // Needs the Order fields, so it waits for the records.
    fresh.UnitTypeOrder = BuildUnitTypeOrder(rules);
    out = std::move(rules);
    index = std::move(fresh);
    position = in.Position();
    return 0;
}

int16_t ReadRuleSetSection(Game& game, std::string_view data, int32_t& position,
                           bool dropSoundPack) {
    const int32_t start = position;
    RuleSet rules;
    RuleSetIndex index;
    int16_t result = 0;
    // A separate reader looks at the version byte, so UnpackUnitTypeTable still starts at the
    // section's first byte.
    PackedReader versionReader(data, start);
    const int version = versionReader.U1();
    // A refused version asks its question with the rule set in force as it was.
    if (dropSoundPack && version <= kUnitTypeDataVersion) {
        // The read keeps what an older section lacks from the rule set in force; a file
        // of its own brings no sound pack along with it.
        std::string& pack = game.Rules.General.SoundPack;
        // With the pack emptied, a section before version 17 inherits no pack name from the rule
        // set in force.
        std::string saved = std::exchange(pack, std::string());
        result = UnpackUnitTypeTable(game, data, position, rules, index);
        // Put back before the result is tested: a failed read must leave the rules in force
        // intact, and PutRuleSetInForce looks at this name to decide whether a pack has to be
        // closed.
        pack = std::move(saved);
    } else {
        result = UnpackUnitTypeTable(game, data, position, rules, index);
    }
    if (result != 0) return -1;
    PutRuleSetInForce(game, std::move(rules), std::move(index), version, dropSoundPack);
    return 0;
}

void PutRuleSetInForce(Game& game, RuleSet rules, RuleSetIndex index, int version,
                       bool dropSoundPack) {
    // Both copies are taken before the move below replaces the strings.
    const std::string previousPack = game.Rules.General.SoundPack;
    const std::string keptTheme = game.Rules.General.Sound(SoundRole::ThemeSong);
    game.Rules = std::move(rules);
    game.RuleIndex = std::move(index);
    SetActionsPerTurn(game);
    // Closing comes before LoadSoundIndex, so it applies to the previous pack and not to the new
    // one.
    if (dropSoundPack && !previousPack.empty()) game.services.CloseSoundpack();
    if (version >= 17) game.services.LoadSoundIndex(game.Rules.General.SoundPack);

    if (game.MapBuilderActive != 0 || game.MapBuilderMode != 0) return;
    PlayIntro(game, game.Rules.General.Sound(SoundRole::GameIntroSound));
    std::string& theme = game.Rules.General.Sound(SoundRole::ThemeSong);
    // An empty theme takes over the previous one, which also makes the comparison below equal and
    // lets the music play on without a switch.
    if (theme.empty()) theme = keptTheme;
    if (theme != keptTheme) game.services.SwitchThemeMusic(theme);
}

} // namespace vellumar
