// The rule set: unit types, terrains, attack and build tables and the game-wide settings.
// A compile fills a fresh RuleSet and swaps it in whole, so a failed compile changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/terrain.h"
#include "world/unit_type.h"

namespace vellumar {

// The sound roles of the general section, in the order of their tags.
enum class SoundRole : int {
    ThemeSong,
    GameIntroSound,
    GameWonSound,
    GameLostSound,
    FriendlyDeathSound,
    TickSound,
    MenuCloseSound,
    ListLoopSound,
    UnitNoteSound,
    MoveAheadSound,
    VLRKeySound,
    ErrorBoopSound,
    KeySound,
    EnemyDeathSound,
    FriendlyDamageSound,
    EnemyDamageSound,
    EnemyNearSound,
    EnemyMineExplosion,
    FriendlyMineExplosion,
    RadarDetect,
    UnitMoveSound,
    EndOfTurnSound,
    SuccessfulOperation,
    UnitsWithinSound,
    WithinUnitSound,
    EnemySound,
    MovesLeftSound,
    DamagedSound,
};
constexpr int kSoundRoleCount = 28;

struct SoundRoleInfo {
    std::string_view tag;
    std::string_view compileDefault; // empty: no sound
};
extern const std::array<SoundRoleInfo, kSoundRoleCount> kSoundRoles;

// Mine damage entries: index 1 land, 2 water (0 unused).
constexpr int kMineLand = 1;
constexpr int kMineWater = 2;

struct GeneralSettings {
    std::array<std::string, kSoundRoleCount> SoundRoleTable;
    std::string RadarName = "radar";
    std::string LandName = "land";
    std::string WaterName = "water";
    std::string AirName = "air";
    std::string CityName = "city";
    std::string SoundPack = "default.sp";
    int16_t AutoMapCreate = -1;
    int16_t DefaultBuild = 1;
    std::vector<std::string> ValidFactions;
    std::array<int16_t, 3> MineDamageMaxHits{};
    std::array<int16_t, 3> MineDamageHitProbability{};
    std::string LandSymbol = "+";
    std::string WaterSymbol = ".";
    std::string UnchartedSymbol = " ";
    int16_t LandBuildTime = 20;
    int16_t WaterBuildTime = 20;
    int16_t MineLayingTime = 20;
    int16_t MineRemovalTime = 10;

    std::string& Sound(SoundRole role) { return SoundRoleTable[static_cast<int>(role)]; }
    const std::string& Sound(SoundRole role) const {
        return SoundRoleTable[static_cast<int>(role)];
    }
};

// Production shares, per cent / 100, indexed (faction 0..F, stage 0..3, kind 0..2,
// portion 0..3, type 0..T), faction varying fastest.
class BuildTable {
  public:
    static constexpr int kStages = 4;   // 1 early, 2 middle, 3 later
    static constexpr int kKinds = 3;    // 1 share of production, 2 most share of all units
    static constexpr int kPortions = 4; // 1 mainly land, 2 land and sea, 3 mainly water

    BuildTable() = default;
    BuildTable(int16_t highestFaction, int16_t highestType);

    int16_t HighestFaction() const { return factions_ - 1; }
    int16_t HighestType() const { return types_ - 1; }
    bool Contains(int faction, int stage, int kind, int portion, int type) const;
    // Out-of-range indexes read 0 and write nothing.
    float At(int faction, int stage, int kind, int portion, int type) const;
    bool Set(int faction, int stage, int kind, int portion, int type, float value);
    const std::vector<float>& Values() const { return values_; }
    std::vector<float>& Values() { return values_; }

  private:
    size_t Index(int faction, int stage, int kind, int portion, int type) const;
    int16_t factions_ = 0;
    int16_t types_ = 0;
    std::vector<float> values_;
};

// How an attacking type treats a target type: 16-bit flag words indexed (attacker 0..T,
// target 0..T), attacker varying fastest.
class AttackTable {
  public:
    AttackTable() = default;
    explicit AttackTable(int16_t highestType);

    int16_t HighestType() const { return types_ - 1; }
    // Out-of-range types read 0 and write nothing.
    int16_t At(int attacker, int target) const;
    bool Set(int attacker, int target, int16_t flags);
    const std::vector<int16_t>& Values() const { return values_; }
    std::vector<int16_t>& Values() { return values_; }

  private:
    int16_t types_ = 0;
    std::vector<int16_t> values_;
};

struct RuleSet {
    int16_t UnitTypeCount = 0;
    std::vector<UnitTypeDefinition> UnitTypes = std::vector<UnitTypeDefinition>(1); // 0..count
    int16_t TerrainCount = 0;
    TerrainTable Terrains = TerrainTable(1); // 0..TerrainCount
    AttackTable Attacks;
    BuildTable Builds;
    int16_t BuildTableFactions = 0;
    int16_t EntireGameMode = 0;     // 0 unset, 1 one stage for the whole game, -1 staged
    int16_t LandPortionAllMode = 0; // 0 unset, 1 one portion for all maps, -1 three portions
    GeneralSettings General;

    bool IsType(int type) const { return type >= 1 && type <= UnitTypeCount; }
    const UnitTypeDefinition& Type(int type) const;
    const TerrainType& TerrainOf(int terrain) const; // below 1 or unknown: entry 0
};

} // namespace vellumar
