// The general section: sound roles, words, the sound pack, factions, mine damage, map
// symbols and build times. Terrain entries are handed on to the terrain section.
#include "unitdefs/compile_state.h"
#include "unitdefs/unit_definitions.h"

namespace vellumar {

namespace {

// Makes the build table once the section ends, because its size depends on how many factions the
// section named. A rule set with no factions still gets a table for one, so production can be read
// for faction 1; two names give factions 1 and 2.
void CloseGeneral(CompileState& state) {
    auto& rules = state.rules;
    state.InGeneral = false;
    const auto factions = static_cast<int16_t>(rules.General.ValidFactions.size());
    rules.BuildTableFactions = factions == 0 ? int16_t{1} : factions;
    rules.Builds = BuildTable(rules.BuildTableFactions, rules.UnitTypeCount);
    state.buildTableCreated = true;
}

// Returns true once the tag name matches a role, whatever the sound check finds, so the caller
// stops looking for another meaning. The role takes P1, which is empty unless the tag has exactly
// one parameter.
bool HandleSoundRoleTag(CompileState& state) {
    for (int role = 0; role < kSoundRoleCount; ++role) {
        if (!SameText(state.tag.Name(), kSoundRoles[role].tag)) continue;
        state.rules.General.SoundRoleTable[role] = state.tag.P1();
        state.CheckSoundFile(state.tag.P1());
        return true;
    }
    return false;
}

// Hands back a pointer into the settings so that HandleGeneralTag can write the word itself. Null
// means the tag is not one of these words and the caller goes on to its other tags.
std::string* WordOf(GeneralSettings& general, std::string_view name) {
    if (SameText(name, "RadarName")) return &general.RadarName;
    if (SameText(name, "LandName")) return &general.LandName;
    if (SameText(name, "WaterName")) return &general.WaterName;
    if (SameText(name, "AirName")) return &general.AirName;
    if (SameText(name, "CityName")) return &general.CityName;
    return nullptr;
}

void HandleSoundPack(CompileState& state) {
    const std::string& pack = state.tag.P1();
    // The name is tested before it is stored or loaded, so a refused name changes neither the
    // settings nor the sound index.
    if (IsUnsafeSoundName(pack, false)) {
        state.Fail("Illegal sound pack name " + pack);
        return;
    }
    state.rules.General.SoundPack = pack;
    state.CheckSoundFile(pack);
    state.game.services.LoadSoundIndex(pack);
}

void HandleDefaultBuild(CompileState& state) {
    const std::string& p1 = state.tag.P1();
    // Text that reads as a number is taken as a unit number and held to 0..UnitTypeCount. Other
    // text is looked up as a unit name, where a result of 0 means that no unit has it.
    if (ReadNumber(p1)) {
        state.rules.General.DefaultBuild =
            state.ParseRangedNumber(p1, 0, state.rules.UnitTypeCount);
        return;
    }
    const int16_t type = state.FindUnit(p1);
    if (type == 0)
        state.Fail("Illegal unit name or number " + p1);
    else
        state.rules.General.DefaultBuild = type;
}

void HandleValidFactions(CompileState& state) {
    auto& factions = state.rules.General.ValidFactions;
    // Emptied first, so a second ValidFactions tag replaces the earlier list instead of adding to
    // it.
    factions.clear();
    for (int i = 1; i <= state.tag.count; ++i) {
        const std::string& name = state.tag.Param(i);
        // NONE adds no entry. A tag that holds only NONE leaves the list empty, and CloseGeneral
        // then sizes the build table for one faction.
        if (SameText(name, "NONE")) continue;
        // Names are compared with SameText against those already taken from this tag. A repeat
        // ends the reading, with the earlier names still in the list.
        for (const auto& known : factions)
            if (SameText(known, name)) {
                state.Fail("Duplicate Faction value " + name);
                return;
            }
        factions.push_back(name);
    }
}

// LAND and WATER choose which entry the following values go to. The choice is kept in the state,
// and this method does not reset it between tags. In "LAND, MaxHITS, 50, WATER, MaxHITS, 30" the
// land entry gets 50 and the water entry 30.
void HandleMineDamage(CompileState& state) {
    auto& general = state.rules.General;
    const Tag& tag = state.tag;
    for (int i = 1; i <= tag.count; ++i) {
        const std::string& word = tag.Param(i);
        if (SameText(word, "LAND")) {
            state.mineDamageEntry = kMineLand;
        } else if (SameText(word, "WATER")) {
            state.mineDamageEntry = kMineWater;
        } else if (SameText(word, "MaxHITS")) {
            // The ++i takes the value that follows the keyword, so the loop does not read the
            // number as a word of its own.
            general.MineDamageMaxHits[state.mineDamageEntry] =
                state.ParseRangedNumber(tag.Param(++i), ranges::kPercent);
        } else if (SameText(word, "HitProbability")) {
            general.MineDamageHitProbability[state.mineDamageEntry] =
                state.ParseRangedNumber(tag.Param(++i), ranges::kPercent);
        } else {
            state.Fail("Illegal value " + word);
            return;
        }
    }
}

void HandleSymbols(CompileState& state) {
    auto& general = state.rules.General;
    const Tag& tag = state.tag;
    // Parameters come in pairs, a word and then its symbol: with four of them, i is 1 and then 3.
    // A last word without a symbol is given the empty text that Param returns past the count.
    for (int i = 1; i <= tag.count; i += 2) {
        const std::string& word = tag.Param(i);
        std::string* symbol = SameText(word, "LAND")        ? &general.LandSymbol
                              : SameText(word, "WATER")     ? &general.WaterSymbol
                              : SameText(word, "Uncharted") ? &general.UnchartedSymbol
                                                            : nullptr;
        if (symbol == nullptr) {
            state.Fail("Illegal parameter " + word);
            return;
        }
        *symbol = tag.Param(i + 1);
    }
}

void HandleBuildTimes(CompileState& state) {
    auto& general = state.rules.General;
    const Tag& tag = state.tag;
    // The same pairing as in HandleSymbols, but each value must be a number within kWorksTime.
    // Pairs before an unknown word have already been stored when the tag fails.
    for (int i = 1; i <= tag.count; i += 2) {
        const std::string& word = tag.Param(i);
        int16_t* time = SameText(word, "LAND")          ? &general.LandBuildTime
                        : SameText(word, "WATER")       ? &general.WaterBuildTime
                        : SameText(word, "MineLaying")  ? &general.MineLayingTime
                        : SameText(word, "MineRemoval") ? &general.MineRemovalTime
                                                        : nullptr;
        if (time == nullptr) {
            state.Fail("Illegal parameter " + word);
            return;
        }
        *time = state.ParseRangedNumber(tag.Param(i + 1), ranges::kWorksTime);
    }
}

} // namespace

void ResetGeneralDefaults(GeneralSettings& general) {
    general.LandName = "land";
    general.WaterName = "water";
    general.CityName = "city";
    general.AirName = "air";
    general.RadarName = "radar";
    for (int role = 0; role < kSoundRoleCount; ++role) {
        // A role without a compile default keeps the sound it had, so these settings are not a
        // full reset.
        if (!kSoundRoles[role].compileDefault.empty())
            general.SoundRoleTable[role] = std::string(kSoundRoles[role].compileDefault);
    }
    // Comes after the loop so that KeySound ends up empty whatever the table gives for it or an
    // earlier rule set left there.
    general.Sound(SoundRole::KeySound).clear();
}

// Tries each meaning of the tag in turn and stops at the first match. A tag that matches none
// reaches the last line and is reported, so a new tag must be handled above it.
void HandleGeneralTag(CompileState& state) {
    const Tag& tag = state.tag;
    const std::string_view name = tag.Name();
    if (SameText(name, "/GENERAL")) return CloseGeneral(state);
    // Accepted without reading its value; without this line the tag would be reported as an
    // illegal command.
    if (SameText(name, "MaxUnitType")) return;
    if (HandleSoundRoleTag(state)) return;
    if (std::string* word = WordOf(state.rules.General, name)) {
        *word = tag.P1();
        return;
    }
    if (SameText(name, "SoundPack")) return HandleSoundPack(state);
    if (SameText(name, "AutoMapCreate")) {
        state.rules.General.AutoMapCreate = state.ParseYesNo(tag.P1());
        return;
    }
    if (SameText(name, "DefaultBuild")) return HandleDefaultBuild(state);
    if (SameText(name, "ValidFactions")) return HandleValidFactions(state);
    if (SameText(name, "Terrain")) return HandleTerrainTag(state);
    if (SameText(name, "MineDamage")) return HandleMineDamage(state);
    if (SameText(name, "SYMBOLS")) return HandleSymbols(state);
    if (SameText(name, "BuildTime")) return HandleBuildTimes(state);
    state.Fail("Illegal command " + std::string(name));
}

} // namespace vellumar
