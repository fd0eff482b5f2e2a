// The tags of a unit block: they fill the unit type's record, one tag after the other.
#include <array>

#include "input/key_names.h"
#include "unitdefs/compile_state.h"

namespace vellumar {

namespace {

using Def = UnitTypeDefinition;
using Handler = void (*)(CompileState&, Def&);

// The kind picks the branch in HandleUnitTag and so which columns of a row are read: YesNo and
// Number go through the int16_t member pointer, Text and Sound through the string one, Special
// through the handler, and Ignored through none of them.
enum class Kind { Ignored, YesNo, Number, Text, Sound, Special };

// One row of the tag table. The pointers to members name a field without naming a record, so one
// row serves all unit types; HandleUnitTag joins it with the current record when it writes. That
// function uses the pointer its row's kind needs without testing it for null, so a row has to fill
// it.
struct UnitTag {
    std::string_view name;
    Kind kind;
    int16_t Def::*number = nullptr;   // YesNo and Number
    std::string Def::*text = nullptr; // Text and Sound
    // Read for Number rows only, and inclusive at both ends.
    int min = 0;
    int max = 0;
    Handler handler = nullptr; // Special
};

// Both lists grow by one entry per CityType tag, for a No and for a repeated tag as well. They
// have to be pushed together, or the index of a unit no longer matches the index of its line.
void HandleCityType(CompileState& state, Def& def) {
    def.CityType = state.ParseYesNo(state.tag.P1());
    state.CityTypeList.push_back(state.CurrentUnit);
    state.CityTypeLines.push_back({state.lineNumber, state.rawLine});
}

// One tag with two targets. With 12 unit types, "5" sets the general rules' DefaultBuild to 5 and
// leaves this unit's record alone, while the name of type 5 puts 5 into the record.
void HandleDefaultBuild(CompileState& state, Def& def) {
    const std::string& p1 = state.tag.P1();
    // The test asks whether there is a number, not what it is, so "0" takes this branch too.
    // ReadNumber trims nothing: a text with a leading space goes on to FindUnit.
    if (ReadNumber(p1)) {
        // A number is the production of the cities a new game hands out.
        state.rules.General.DefaultBuild =
            state.ParseRangedNumber(p1, 0, state.rules.UnitTypeCount);
        return;
    }
    // Types count from 1, so 0 is free to mean "not found"; the record then keeps the DefaultBuild
    // it had.
    const int16_t type = state.FindUnit(p1);
    if (type == 0)
        state.Fail("Illegal unit name or number " + p1 + " in DefaultBuild");
    else
        def.DefaultBuild = type;
}

// Replaces the list with the factions named by the tag. What gets stored is the spelling of
// ValidFactions: with "Red" valid, the parameter " red" is stored as "Red". The first unknown name
// ends the reading, and the factions matched before it stay in the list.
void HandleFactionList(CompileState& state, Def& def) {
    const auto& factions = state.rules.General.ValidFactions;
    def.FactionList.clear();
    // Parameters count from 1, so the loop includes tag.count itself.
    for (int i = 1; i <= state.tag.count; ++i) {
        const std::string& name = state.tag.Param(i);
        const std::string_view trimmed = TrimSpaces(name);
        const std::string* match = nullptr;
        for (const auto& faction : factions)
            if (match == nullptr && SameText(faction, trimmed)) match = &faction;
        if (match == nullptr) {
            state.Fail("Faction " + name + " not found in valid Faction list");
            return;
        }
        def.FactionList.push_back(*match);
    }
}

// Packs the key and its modifiers into one command value. A value of 0 stands for a key that
// cannot be used, and the record then keeps its earlier keystroke.
void HandleListKeyStroke(CompileState& state, Def& def) {
    const auto key = ParseKeyName(state.tag.P1());
    const int16_t value = CommandValueOf(key.modifiers, key.keyCode);
    if (value == 0)
        state.Fail("illegal List Keystroke");
    else
        def.ListKeyStroke = value;
}

// Reads pairs of a word and its value, in whatever order they come. For "Hits, 10, AttackBonus,
// 50" the loop stops at i = 1 and i = 3 and takes the values from parameters 2 and 4. Pairs read
// before an unknown word stay in the record.
void HandleAttack(CompileState& state, Def& def) {
    const Tag& tag = state.tag;
    for (int i = 1; i <= tag.count; i += 2) {
        const std::string& word = tag.Param(i);
        const std::string& value = tag.Param(i + 1);
        // The index points at the value while that is parsed and goes back to the word when the
        // word itself is unknown, so a failure is tied to the parameter that caused it.
        state.paramIndex = i + 1;
        // A null field after the comparisons means that no word matched. The lower bound stays 0
        // unless a branch sets it, as Hits does because its range starts at 1; a new word whose
        // range does not start at 0 must set min as well.
        int16_t* field = nullptr;
        int max = 0;
        int min = 0;
        if (SameText(word, "HITS"))
            field = &def.Hits, min = ranges::kHits.min, max = ranges::kHits.max;
        else if (SameText(word, "AttackBonus"))
            field = &def.AttackBonus, max = ranges::kBonus.max;
        else if (SameText(word, "DefenseBonus"))
            field = &def.DefenseBonus, max = ranges::kBonus.max;
        else if (SameText(word, "COORDINATEDAttackCost"))
            field = &def.CoordinatedAttackCost, max = ranges::kPercent.max;
        if (field == nullptr) {
            state.paramIndex = i;
            state.Fail("Illegal parameter " + word);
            return;
        }
        *field = state.ParseRangedNumber(value, min, max);
    }
}

// The words take different numbers of values, so the loop header has no step and the branches move
// i themselves: by 2 for a word with one value, by 3 for a word with two. "Name, Shell, Damage, 2,
// 5" takes i from 1 to 3 to 6, past the count of 5. A new branch that does not advance i would
// loop forever.
void HandleBombard(CompileState& state, Def& def) {
    const Tag& tag = state.tag;
    for (int i = 1; i <= tag.count;) {
        const std::string& word = tag.Param(i);
        state.paramIndex = i;
        if (SameText(word, "NAME")) {
            def.BombardName = tag.Param(i + 1);
            state.paramIndex = i + 1;
            i += 2;
        } else if (SameText(word, "DAMAGE")) {
            // The minimum has to be read first because it becomes the lower bound of the maximum:
            // after "Damage, 5" the second value must lie in 5..127, so 3 is outside and 5 is
            // still inside.
            def.DamageMin = state.ParseRangedNumber(tag.Param(i + 1), ranges::kDamage);
            def.DamageMax =
                state.ParseRangedNumber(tag.Param(i + 2), def.DamageMin, ranges::kDamage.max);
            state.paramIndex = i + 2;
            i += 3;
        } else if (SameText(word, "DistanceProbability")) {
            def.DistanceProbabilityNear =
                state.ParseRangedNumber(tag.Param(i + 1), ranges::kPercent);
            def.DistanceProbabilityFar =
                state.ParseRangedNumber(tag.Param(i + 2), ranges::kPercent);
            state.paramIndex = i + 2;
            i += 3;
            // Equal values pass: 50 and 50 is fine, 40 and 60 is not. Both numbers are in the
            // record by the time they are compared, and the parameter index already stands on the
            // second one, the value the message is about.
            if (def.DistanceProbabilityNear < def.DistanceProbabilityFar) {
                state.Fail(
                    "Distance Probability must not have a larger second value than first value");
                return;
            }
        } else if (SameText(word, "MaxRange")) {
            def.MaxRange = state.ParseRangedNumber(tag.Param(i + 1), ranges::kMaxRange);
            state.paramIndex = i + 1;
            i += 2;
        } else if (SameText(word, "MaxBombards")) {
            // The table in value_ranges.cpp checks MaxBombards against this same range, so a
            // change here has to be made there too.
            def.MaxBombards = state.ParseRangedNumber(tag.Param(i + 1), ranges::kPercent);
            state.paramIndex = i + 1;
            i += 2;
        } else {
            state.Fail("Illegal parameter " + word);
            return;
        }
    }
}

// Reads pairs of a word and its value like HandleAttack, except that HasRadar takes one of three
// words instead of a number.
void HandleRadar(CompileState& state, Def& def) {
    const Tag& tag = state.tag;
    // The position of the word is the number stored in HasRadar: Never is 0, Optional 1, Always 2.
    // Reordering the words would change the meaning of the stored values.
    static constexpr std::array<std::string_view, 3> kRadarWords = {"Never", "Optional", "Always"};
    for (int i = 1; i <= tag.count; i += 2) {
        const std::string& word = tag.Param(i);
        const std::string& value = tag.Param(i + 1);
        state.paramIndex = i + 1;
        if (SameText(word, "Range")) {
            def.RadarRange = state.ParseRangedNumber(value, ranges::kPercent);
        } else if (SameText(word, "BuildTime")) {
            def.RadarBuildTime = state.ParseRangedNumber(value, ranges::kRadarBuildTime);
        } else if (SameText(word, "HasRadar")) {
            // Starts at -1 because 0 is a real answer, the index of "Never".
            int16_t found = -1;
            for (size_t w = 0; w < kRadarWords.size(); ++w)
                if (SameText(value, kRadarWords[w])) found = static_cast<int16_t>(w);
            if (found < 0) {
                state.Fail("Illegal parameter " + value);
                return;
            }
            def.HasRadar = found;
        } else {
            // The index was set to the value above; here the word is at fault, so it goes back by
            // one.
            state.paramIndex = i;
            state.Fail("Illegal parameter " + word);
            return;
        }
    }
}

// Switches on the named flags and leaves the others as they are, so this tag cannot clear a flag.
// Flags set before an unknown name stay set.
void HandleAttributes(CompileState& state, Def& def) {
    struct Attribute {
        std::string_view name;
        int16_t Def::*flag;
    };
    // The size must equal the number of rows. A surplus element would have an empty name and a
    // null flag pointer, and an empty parameter would match it.
    static constexpr std::array<Attribute, 14> kAttributes = {{
        {"CanSkipMove", &Def::CanSkipMove},
        {"CanRoam", &Def::CanRoam},
        {"CanPatrol", &Def::CanPatrol},
        {"CanFollow", &Def::CanFollow},
        {"CanMoveRandomly", &Def::CanMoveRandomly},
        {"CanSetDirection", &Def::CanSetDirection},
        {"CanSetPath", &Def::CanSetPath},
        {"CanAcquireFlightPath", &Def::CanAcquireFlightPath},
        {"CanImpartFlightPath", &Def::CanImpartFlightPath},
        {"CanDoSentryAnywhere", &Def::CanDoSentryAnywhere},
        {"CanDefendCity", &Def::CanDefendCity},
        {"CanShareCell", &Def::CanShareCell},
        {"CanDockShips", &Def::CanDockShips},
        {"CanTakeCity", &Def::CanTakeCity},
    }};
    for (int i = 1; i <= state.tag.count; ++i) {
        const std::string& name = state.tag.Param(i);
        const Attribute* found = nullptr;
        for (const auto& attribute : kAttributes)
            if (SameText(name, attribute.name)) found = &attribute;
        if (found == nullptr) {
            state.Fail("Illegal parameter " + name);
            return;
        }
        // Yes is stored as -1, the same value ParseYesNo gives, so flags look alike whichever tag
        // set them.
        def.*(found->flag) = -1;
    }
}

// ContainList, RepairList and FuelList: unit types by number or name.
void ReadUnitList(CompileState& state, std::vector<int16_t>& list) {
    // Clearing first makes a repeated tag replace the earlier list instead of adding to it. An
    // unknown type ends the reading, and the types found before it remain.
    list.clear();
    for (int i = 1; i <= state.tag.count; ++i) {
        const int16_t type = state.FindUnit(state.tag.Param(i));
        if (type == 0) {
            state.Fail("Illegal unit name or number " +
                       std::string(TrimSpaces(state.tag.Param(i))));
            return;
        }
        list.push_back(type);
    }
}

void HandleContainList(CompileState& state, Def& def) {
    ReadUnitList(state, def.ContainList);
}
void HandleRepairList(CompileState& state, Def& def) {
    ReadUnitList(state, def.RepairList);
}
void HandleFuelList(CompileState& state, Def& def) {
    ReadUnitList(state, def.FuelList);
}

// Production codes: a unit type, -1 land works, -2 a waterway, -3 a mine field, and
// -(10 + ID) for a terrain.
void HandleBuildList(CompileState& state, Def& def) {
    // Names are tried in a fixed order: the three works words, then the unit types, then the
    // terrains. A unit type called "Land" is therefore out of reach by that name here. A terrain
    // with ID 3 becomes -13; the offset of 10 puts terrain codes at -11 and below, clear of the
    // works codes -1 to -3.
    const auto& rules = state.rules;
    def.BuildList.clear();
    for (int i = 1; i <= state.tag.count; ++i) {
        const std::string& entry = state.tag.Param(i);
        int16_t code = 0;
        if (SameText(entry, "LAND"))
            code = -1;
        else if (SameText(entry, "WATER"))
            code = -2;
        else if (SameText(entry, "MINEFIELD"))
            code = -3;
        else
            code = state.FindUnit(entry);
        // Runs only while no code is found, so a unit type wins over a terrain of the same name
        // and the lowest terrain ID wins among equals. The test for an empty entry keeps a terrain
        // without a name from matching an empty parameter.
        for (int id = 1; code == 0 && id <= rules.TerrainCount; ++id)
            if (SameText(rules.Terrains[id].TerrainName, entry) && !entry.empty())
                code = static_cast<int16_t>(-(10 + id));
        if (code == 0) state.Fail("invalid parameter " + entry);
        def.BuildList.push_back(code);
    }
}

void HandleContainerHit(CompileState& state, Def& def) {
    // Calls the free parser, not the state's own, so that a range error can get its own wording
    // while other errors are copied into the state as they are. The value is stored before the
    // error is looked at: "7" leaves 7 in the record and "x" leaves 0, both with an error.
    const auto number = ParseRangedNumber(state.tag.P1(), 0, 4);
    def.ContainerHit = number.value;
    if (number.errorKind == -2) {
        state.Fail("Value must be 0 through4");
    } else if (number.errorKind != 0) {
        state.ParseErrorKind = number.errorKind;
        state.ParseErrorDetail = number.detail;
    }
}

// The upper bound comes from MaxFuel, so that tag must have been handled first; a MaxFuel below 1
// is taken as not given yet. With MaxFuel 20 the accepted range is 1 to 19, which keeps the value
// below a full tank.
void HandleReturnOnFuel(CompileState& state, Def& def) {
    if (def.MaxFuel < 1) {
        state.Fail("MaxFuel tag must appear before ReturnOnFuel tag in UDF for unit");
        return;
    }
    def.ReturnOnFuel = state.ParseRangedNumber(state.tag.P1(), 1, def.MaxFuel - 1);
}

// Works like HandleReturnOnFuel with Hits as the limit, which the Attack tag sets. With Hits 10
// the accepted range is 1 to 9. BelowLimit in value_ranges.cpp holds the same rule for a finished
// record.
void HandleReturnOnDamage(CompileState& state, Def& def) {
    if (def.Hits < 1) {
        state.Fail("Hits must be non-zero or appear before ReturnOnDamage tag in UDF for unit");
        return;
    }
    def.ReturnOnDamage = state.ParseRangedNumber(state.tag.P1(), 1, def.Hits - 1);
}

// This and the next four functions build table rows. Each fills just the columns its kind reads,
// and the parameter types stop a number field from landing in a text row at compile time.
constexpr UnitTag YesNo(std::string_view name, int16_t Def::*field) {
    return {name, Kind::YesNo, field, nullptr, 0, 0, nullptr};
}
constexpr UnitTag Number(std::string_view name, int16_t Def::*field, ValueRange range) {
    return {name, Kind::Number, field, nullptr, range.min, range.max, nullptr};
}
constexpr UnitTag Text(std::string_view name, std::string Def::*field) {
    return {name, Kind::Text, nullptr, field, 0, 0, nullptr};
}
// Differs from Text in the kind alone, which makes HandleUnitTag check the sound file after
// storing its name.
constexpr UnitTag Sound(std::string_view name, std::string Def::*field) {
    return {name, Kind::Sound, nullptr, field, 0, 0, nullptr};
}
constexpr UnitTag Special(std::string_view name, Handler handler) {
    return {name, Kind::Special, nullptr, nullptr, 0, 0, handler};
}

// Maps tag names, in any case, to what they fill. Names must be unique, since the search in
// HandleUnitTag lets the last match win. The Ignored rows are needed: without them "name" and
// "ShortName" would fail as invalid commands. DeathSoundOverride and EnemyDeathSound fill the same
// field, so the later of the two tags in a block decides.
const std::array<UnitTag, 47> kUnitTags = {{
    Special("CityType", HandleCityType),
    YesNo("ValidUnit", &Def::ValidUnit),
    Special("DefaultBuild", HandleDefaultBuild),
    Special("FactionList", HandleFactionList),
    {"name", Kind::Ignored},
    {"ShortName", Kind::Ignored},
    Text("NamePlural", &Def::NamePlural),
    Text("FriendlySymbol", &Def::FriendlySymbol),
    Text("EnemySymbol", &Def::EnemySymbol),
    Special("ListKeyStroke", HandleListKeyStroke),
    Special("Attack", HandleAttack),
    Number("BuildTime", &Def::BuildTime, ranges::kBuildTime),
    Number("FirstBuild", &Def::FirstBuild, ranges::kBuildTime),
    Number("Moves", &Def::Moves, ranges::kUnitNumber),
    Number("PercentChanceOfMove", &Def::PercentChanceOfMove, ranges::kPercent),
    Number("size", &Def::Size, ranges::kUnitNumber),
    Number("ComputerAI", &Def::ComputerAI, ranges::kUnitNumber),
    Sound("DeathSound", &Def::DeathSound),
    Sound("DeathSoundOverride", &Def::DeathSoundOverride),
    Sound("EnemyDeathSound", &Def::DeathSoundOverride),
    Sound("AttackSound", &Def::AttackSound),
    Sound("BombardSound", &Def::BombardSound),
    Sound("BombardMissSound", &Def::BombardMissSound),
    Sound("BombardDeathSound", &Def::BombardDeathSound),
    Sound("DamageSound", &Def::DamageSound),
    Special("Bombard", HandleBombard),
    Sound("NoFuelSound", &Def::NoFuelSound),
    Number("Order", &Def::Order, ranges::kUnitNumber),
    Special("ContainList", HandleContainList),
    Special("BuildList", HandleBuildList),
    Special("RepairList", HandleRepairList),
    Special("FuelList", HandleFuelList),
    YesNo("NoAllegiance", &Def::NoAllegiance),
    YesNo("MustStayNearLand", &Def::MustStayNearLand),
    Special("ContainerHit", HandleContainerHit),
    Number("MaxContents", &Def::MaxContents, ranges::kMaxContents),
    Special("ReturnOnFuel", HandleReturnOnFuel),
    Special("Attributes", HandleAttributes),
    Special("ReturnOnDamage", HandleReturnOnDamage),
    Special("Radar", HandleRadar),
    YesNo("VisibleOnRadar", &Def::VisibleOnRadar),
    YesNo("BySea", &Def::BySea),
    YesNo("ByLand", &Def::ByLand),
    YesNo("ByAir", &Def::ByAir),
    YesNo("AffectedByCitySentry", &Def::AffectedByCitySentry),
    YesNo("UsesFuel", &Def::UsesFuel),
    Number("MaxFuel", &Def::MaxFuel, ranges::kUnitNumber),
}};

} // namespace

// Resets by building a new record, carrying over the fields to keep and writing it over the old
// one. A field not listed here falls back to its default, so a new field that must survive a reset
// needs a line of its own. Types count from 1; a number outside the table changes nothing.
void ResetUnitRecord(RuleSet& rules, int type) {
    if (type < 1 || type > rules.UnitTypeCount) return;
    Def& def = rules.UnitTypes[type];
    // The reset keeps what a fresh table holds anyway: factions, the lists other than the
    // contain list, and a few flags.
    Def fresh;
    // Moving the lists out of the old record is fine because the whole record is overwritten at
    // the end.
    fresh.FactionList = std::move(def.FactionList);
    fresh.DefaultBuild = def.DefaultBuild;
    fresh.ContainerHit = def.ContainerHit;
    fresh.BuildList = std::move(def.BuildList);
    fresh.RepairList = std::move(def.RepairList);
    fresh.FuelList = std::move(def.FuelList);
    fresh.NoAllegiance = def.NoAllegiance;
    fresh.MustStayNearLand = def.MustStayNearLand;
    fresh.CanPatrol = def.CanPatrol;
    fresh.RadarBuildTime = def.RadarBuildTime;
    fresh.CanDockShips = def.CanDockShips;
    // These are the starting values other than the record's own defaults, used until a tag
    // replaces them. The two distance probabilities start equal, which meets the rule that the far
    // one must not exceed the near one.
    fresh.AttackBonus = 50;
    fresh.DefenseBonus = 50;
    fresh.CoordinatedAttackCost = 20;
    fresh.PercentChanceOfMove = 100;
    fresh.DistanceProbabilityNear = 50;
    fresh.DistanceProbabilityFar = 50;
    def = std::move(fresh);
}

// Finds the row for the current tag and lets its kind decide how the parameter gets into the
// record. An unknown tag fails before the record is touched.
void HandleUnitTag(CompileState& state) {
    const Tag& tag = state.tag;
    const UnitTag* row = nullptr;
    for (const auto& candidate : kUnitTags)
        if (SameText(tag.Name(), candidate.name)) row = &candidate;
    if (row == nullptr) {
        state.Fail("Invalid unit command " + tag.Name());
        return;
    }
    // CurrentUnit is used as an index without a check, so it must name a type before a tag arrives
    // here. The handlers keep using this reference, so they must not resize UnitTypes.
    Def& def = state.rules.UnitTypes[state.CurrentUnit];
    switch (row->kind) {
    case Kind::Ignored:
        break;
    case Kind::YesNo:
        def.*(row->number) = state.ParseYesNo(tag.P1());
        break;
    case Kind::Number:
        def.*(row->number) = state.ParseRangedNumber(tag.P1(), row->min, row->max);
        break;
    case Kind::Text:
        def.*(row->text) = tag.P1();
        break;
    case Kind::Sound:
        // The name is stored before its file is checked, so it stays in the record whatever the
        // check finds.
        def.*(row->text) = tag.P1();
        state.CheckSoundFile(tag.P1());
        break;
    case Kind::Special:
        row->handler(state, def);
        break;
    }
}

} // namespace vellumar
