// The unit kinds of the rule set, and what the game keeps per kind.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vellumar {

constexpr int kMaxUnitTypes = 100; // types are numbered 1..100

// One unit type. Lists hold their entries in order (the first entry is the type's first
// list item); an empty FactionList means any faction.
struct UnitTypeDefinition {
    int16_t ValidUnit = 0;
    std::vector<std::string> FactionList;
    std::string Name;
    std::string ShortName;
    std::string NamePlural;
    int16_t CityType = 0; // readers test for non-zero
    std::string FriendlySymbol;
    std::string EnemySymbol;
    std::string Description;
    int16_t ListKeyStroke = 0;
    int16_t Hits = 0;
    int16_t AttackBonus = 0;
    int16_t DefenseBonus = 0;
    int16_t CoordinatedAttackCost = 0;
    int16_t BuildTime = 0;
    int16_t FirstBuild = 0;
    int16_t DefaultBuild = 0; // used only while compiling
    int16_t Moves = 0;
    int16_t PercentChanceOfMove = 0;
    int16_t Size = 0;
    int16_t ComputerAI = 0;
    std::string DeathSound;
    std::string DeathSoundOverride;
    std::string AttackSound;
    std::string BombardSound;
    std::string BombardMissSound;
    std::string BombardDeathSound;
    std::string DamageSound;
    std::string BombardName;
    std::string NoFuelSound;
    int16_t Order = 0;
    int16_t ContainerHit = 0;
    int16_t MaxContents = 0;
    std::vector<int16_t> ContainList;
    std::vector<int16_t> BuildList; // ProductionCode values
    std::vector<int16_t> RepairList;
    std::vector<int16_t> FuelList;
    int16_t NoAllegiance = 0;
    int16_t MustStayNearLand = 0;
    int16_t CanSkipMove = 0;
    int16_t CanPatrol = 0;
    int16_t CanRoam = 0;
    int16_t CanFollow = 0;
    int16_t CanMoveRandomly = 0;
    int16_t CanSetDirection = 0;
    int16_t CanSetPath = 0;
    int16_t CanAcquireFlightPath = 0;
    int16_t CanImpartFlightPath = 0;
    int16_t RadarRange = 0;
    int16_t VisibleOnRadar = 0;
    int16_t RadarBuildTime = 0;
    int16_t HasRadar = 0; // 0 none, 1 optional, 2 fitted at creation
    int16_t BySea = 0;
    int16_t ByLand = 0;
    int16_t ByAir = 0;
    int16_t CanDoSentryAnywhere = 0;
    int16_t AffectedByCitySentry = 0;
    int16_t CanDefendCity = 0;
    int16_t MaxRange = 0;
    int16_t DamageMin = 0;
    int16_t DamageMax = 0;
    int16_t DistanceProbabilityNear = 0;
    int16_t DistanceProbabilityFar = 0;
    int16_t MaxBombards = 0;
    int16_t CanShareCell = 0;
    int16_t CanDockShips = 0; // filled by a compile, read by nothing else
    int16_t CanTakeCity = 0;
    int16_t UsesFuel = 0;
    int16_t MaxFuel = 0;
    int16_t ReturnOnFuel = 0;
    int16_t ReturnOnDamage = 0;
};

// Per unit type, what belongs to the game rather than the rule set. Sized to cover every
// type number a rule set allows; entry 0 holds only the CarriedCount total.
struct UnitTypeCounter {
    int16_t BuiltCount = 0;   // next SerialNumber of the local player's units of the type
    int16_t NamingMethod = 0; // 0 unset, 1 prompted, 2 generic, 3 auto generated, 4 numbered
    int16_t CarriedCount = 0; // scratch count of the carrier or cell being examined
    int16_t ActionsPerTurn = 0;
};
using UnitTypeCounters = std::array<UnitTypeCounter, kMaxUnitTypes + 1>;

} // namespace vellumar
