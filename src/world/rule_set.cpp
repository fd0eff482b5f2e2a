/*
 * Holds the default sound for each sound role and the lookups into the rule set's tables. The
 * build and attack tables are flat vectors sized once from the highest faction and type, and their
 * reads and writes check the indexes before computing a position. Unit type and terrain lookups
 * fall back to entry 0, so callers get a reference for unknown numbers too.
 */
#include "world/rule_set.h"

namespace vellumar {

// Rows must stay in the order of SoundRole, whose values serve as indexes. A forgotten row still
// compiles: the later ones move up and the last entry is left empty.
const std::array<SoundRoleInfo, kSoundRoleCount> kSoundRoles = {{
    {"ThemeSong", ""},
    {"GameIntroSound", ""},
    {"GameWonSound", "wongame.wav"},
    {"GameLostSound", "lostgame.wav"},
    {"FriendlyDeathSound", ""},
    {"TickSound", "Tick.Wav"},
    {"MenuCloseSound", "MenuClose.wav"},
    {"ListLoopSound", "listloop.wav"},
    {"UnitNoteSound", "note.wav"},
    {"MoveAheadSound", "automove.wav"},
    {"VLRKeySound", "VLRKey.wav"},
    {"ErrorBoopSound", "boop2.wav"},
    {"KeySound", ""},
    {"EnemyDeathSound", ""},
    {"FriendlyDamageSound", ""},
    {"EnemyDamageSound", ""},
    {"EnemyNearSound", "near.wav"},
    {"EnemyMineExplosion", "kill.wav"},
    {"FriendlyMineExplosion", "killed.wav"},
    {"RadarDetect", "radar.wav"},
    {"UnitMoveSound", "click.wav"},
    {"EndOfTurnSound", "move.wav"},
    {"SuccessfulOperation", "operation.wav"},
    {"UnitsWithinSound", "UnitsWithin.wav"},
    {"WithinUnitSound", "withinunit.wav"},
    {"EnemySound", "enemy.wav"},
    {"MovesLeftSound", "movesleft.wav"},
    {"DamagedSound", "damaged.wav"},
}};

// The arguments are highest indexes, so one is added to make room for entry 0. values_ is sized
// from the two counts and must stay declared after them.
BuildTable::BuildTable(int16_t highestFaction, int16_t highestType)
    : factions_(static_cast<int16_t>(highestFaction + 1)),
      types_(static_cast<int16_t>(highestType + 1)),
      values_(static_cast<size_t>(factions_) * kStages * kKinds * kPortions * types_, 0.0f) {}

bool BuildTable::Contains(int faction, int stage, int kind, int portion, int type) const {
    return faction >= 0 && faction < factions_ && stage >= 0 && stage < kStages && kind >= 0 &&
           kind < kKinds && portion >= 0 && portion < kPortions && type >= 0 && type < types_;
}

// Needs indexes that passed Contains: stage 4 of kind 0 would land on stage 0 of kind 1. With 6
// factions, faction 5, stage 3, kind 1, portion 1, type 2 gives 9, 28, 115, then 695.
size_t BuildTable::Index(int faction, int stage, int kind, int portion, int type) const {
    return static_cast<size_t>(
        (((type * kPortions + portion) * kKinds + kind) * kStages + stage) * factions_ + faction);
}

float BuildTable::At(int faction, int stage, int kind, int portion, int type) const {
    if (!Contains(faction, stage, kind, portion, type)) return 0.0f;
    return values_[Index(faction, stage, kind, portion, type)];
}

bool BuildTable::Set(int faction, int stage, int kind, int portion, int type, float value) {
    if (!Contains(faction, stage, kind, portion, type)) return false;
    values_[Index(faction, stage, kind, portion, type)] = value;
    return true;
}

AttackTable::AttackTable(int16_t highestType)
    : types_(static_cast<int16_t>(highestType + 1)),
      values_(static_cast<size_t>(types_) * types_, 0) {}

int16_t AttackTable::At(int attacker, int target) const {
    if (attacker < 0 || attacker >= types_ || target < 0 || target >= types_) return 0;
    // With 4 types, attacker 1 against target 2 is element 9.
    return values_[static_cast<size_t>(target) * types_ + attacker];
}

bool AttackTable::Set(int attacker, int target, int16_t flags) {
    if (attacker < 0 || attacker >= types_ || target < 0 || target >= types_) return false;
    values_[static_cast<size_t>(target) * types_ + attacker] = flags;
    return true;
}

// The check uses UnitTypeCount, not the vector's size, so UnitTypes must hold at least
// UnitTypeCount + 1 entries.
const UnitTypeDefinition& RuleSet::Type(int type) const {
    return IsType(type) ? UnitTypes[type] : UnitTypes[0];
}

const TerrainType& RuleSet::TerrainOf(int terrain) const {
    // Here the bound is the table's own size; TerrainCount plays no part.
    if (terrain < 1 || terrain >= static_cast<int>(Terrains.size())) return Terrains[0];
    return Terrains[terrain];
}

} // namespace vellumar
