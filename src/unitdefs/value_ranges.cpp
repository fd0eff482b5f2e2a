/*
 * Checks a finished rule set against the limits the compiler applies to text. ValueOutOfRange
 * walks the unit types first, then the general rules, the terrains and the build shares, and hands
 * back the first problem as a short text. An empty string means "no problem" throughout, so a
 * check can be added by returning one. Simple unit fields are compared through a table, while
 * fields that depend on another field have tests of their own.
 */
#include "unitdefs/value_ranges.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace vellumar {

namespace {

using Def = UnitTypeDefinition;

// The name goes into the message, the member pointer picks the field out of whichever record is
// being checked.
struct UnitField {
    std::string_view name;
    int16_t Def::*field;
    ValueRange range;
};

// Holds the fields whose limits are fixed numbers. The size must equal the number of rows, since a
// surplus element would have a null member pointer that UnitProblem would follow.
const std::array<UnitField, 19> kUnitFields = {{
    {"Hits", &Def::Hits, ranges::kHits},
    {"AttackBonus", &Def::AttackBonus, ranges::kBonus},
    {"DefenseBonus", &Def::DefenseBonus, ranges::kBonus},
    {"CoordinatedAttackCost", &Def::CoordinatedAttackCost, ranges::kPercent},
    {"BuildTime", &Def::BuildTime, ranges::kBuildTime},
    {"FirstBuild", &Def::FirstBuild, ranges::kBuildTime},
    {"Moves", &Def::Moves, ranges::kUnitNumber},
    {"PercentChanceOfMove", &Def::PercentChanceOfMove, ranges::kPercent},
    {"Size", &Def::Size, ranges::kUnitNumber},
    {"ComputerAI", &Def::ComputerAI, ranges::kUnitNumber},
    {"Order", &Def::Order, ranges::kUnitNumber},
    {"MaxContents", &Def::MaxContents, ranges::kMaxContents},
    {"MaxFuel", &Def::MaxFuel, ranges::kUnitNumber},
    {"DamageMin", &Def::DamageMin, ranges::kDamage},
    {"DistanceProbabilityNear", &Def::DistanceProbabilityNear, ranges::kPercent},
    {"DistanceProbabilityFar", &Def::DistanceProbabilityFar, ranges::kPercent},
    {"MaxRange", &Def::MaxRange, ranges::kMaxRange},
    {"MaxBombards", &Def::MaxBombards, ranges::kPercent},
    {"RadarRange", &Def::RadarRange, ranges::kPercent},
}};

// In range, or the value a record holds before any tag sets it.
bool Acceptable(int value, ValueRange range) {
    // The exception for 0 matters for ranges that start at 1, such as Hits and MaxRange; without
    // it a type whose tags never set them would be refused.
    return value == 0 || range.Holds(value);
}

// A value that must lie below a limit the same record sets (ReturnOnFuel below MaxFuel).
bool BelowLimit(int value, int limit) {
    // With a limit of 20, 19 passes and 20 does not. With a limit of 0 or 1, nothing but 0 passes.
    return value == 0 || (value >= 1 && value < limit);
}

// Returns at the first bad value, so one message can hide others in the same record. The type must
// be a valid index; ValueOutOfRange sees to that.
std::string UnitProblem(const RuleSet& rules, int type) {
    const Def& def = rules.UnitTypes[static_cast<size_t>(type)];
    const std::string unit = "unit " + std::to_string(type) + " ";
    for (const UnitField& f : kUnitFields)
        if (!Acceptable(def.*(f.field), f.range))
            return unit + std::string(f.name) + " " + std::to_string(def.*(f.field));
    const auto named = [&](std::string_view name, int value) {
        return unit + std::string(name) + " " + std::to_string(value);
    };
    // The lower bound is the record's own DamageMin, so this cannot be a table row. With DamageMin
    // 5, a DamageMax of 3 is reported, while 0 passes as not set.
    if (def.DamageMax != 0 &&
        (def.DamageMax < def.DamageMin || def.DamageMax > ranges::kDamage.max))
        return named("DamageMax", def.DamageMax);
    if (def.DistanceProbabilityNear < def.DistanceProbabilityFar)
        return named("DistanceProbability", def.DistanceProbabilityFar);
    if (!Acceptable(def.RadarBuildTime, ranges::kRadarBuildTime))
        return named("RadarBuildTime", def.RadarBuildTime);
    if (!BelowLimit(def.ReturnOnFuel, def.MaxFuel)) return named("ReturnOnFuel", def.ReturnOnFuel);
    if (!BelowLimit(def.ReturnOnDamage, def.Hits))
        return named("ReturnOnDamage", def.ReturnOnDamage);
    // Only 0 and numbers above the type count are refused. Negative entries pass because BuildList
    // uses them for works and terrains, -13 for the terrain with ID 3, for example.
    for (const auto* list : {&def.ContainList, &def.RepairList, &def.FuelList, &def.BuildList})
        for (const int16_t entry : *list)
            if (entry == 0 || entry > rules.UnitTypeCount) return named("list entry", entry);
    return {};
}

std::string GeneralProblem(const RuleSet& rules) {
    const auto& g = rules.General;
    // 0 is accepted here, as it is when HandleDefaultBuild reads the number.
    if (g.DefaultBuild < 0 || g.DefaultBuild > rules.UnitTypeCount)
        return "DefaultBuild " + std::to_string(g.DefaultBuild);
    // One index serves both arrays, so the probabilities need at least as many entries as the
    // hits.
    for (size_t i = 0; i < g.MineDamageMaxHits.size(); ++i)
        if (!ranges::kPercent.Holds(g.MineDamageMaxHits[i]) ||
            !ranges::kPercent.Holds(g.MineDamageHitProbability[i]))
            return "mine damage";
    for (const int16_t time :
         {g.LandBuildTime, g.WaterBuildTime, g.MineLayingTime, g.MineRemovalTime})
        if (!ranges::kWorksTime.Holds(time)) return "build time " + std::to_string(time);
    return {};
}

std::string TerrainProblem(const RuleSet& rules) {
    // Slot 0 is not looked at, since terrains count from 1. The second condition keeps the loop
    // inside the table when the count is larger than the table.
    for (int i = 1; i <= rules.TerrainCount && i < static_cast<int>(rules.Terrains.size()); ++i) {
        const TerrainType& t = rules.Terrains[static_cast<size_t>(i)];
        // The bombard adjustments are stored signed, and rule sets of older versions hold
        // negative ones: their magnitude is checked.
        for (const int16_t adjustment : {t.BombardInAdjustment, t.BombardoutAdjustment})
            if (!ranges::kPercent.Holds(std::abs(adjustment)))
                return "terrain " + std::to_string(i) + " adjustment " + std::to_string(adjustment);
        for (const int16_t percent :
             {t.PercentChanceOfMove, t.PercentChanceOfEntry, t.PercentChanceOfExit})
            if (!ranges::kPercent.Holds(percent))
                return "terrain " + std::to_string(i) + " percentage " + std::to_string(percent);
        if (!ranges::kTerrainBuildTime.Holds(t.BuildTime))
            return "terrain " + std::to_string(i) + " BuildTime " + std::to_string(t.BuildTime);
    }
    return {};
}

std::string BuildShareProblem(const RuleSet& rules) {
    // Shares are per cent / 100: a compile gives 0.01 to 1, or leaves 0.
    constexpr float kWholeShare = 1.0F + 1e-4F;
    // Written as a negated "in range" so that NaN, which fails every comparison, is refused too.
    // The small margin lets a share of 1 pass when rounding has put it slightly above.
    for (const float share : rules.Builds.Values())
        if (!(share >= 0.0F && share <= kWholeShare)) return "build share " + std::to_string(share);
    return {};
}

} // namespace

// Has the same double bound as the terrain loop: the count and the table size must both allow the
// index.
std::string ValueOutOfRange(const RuleSet& rules) {
    for (int type = 1;
         type <= rules.UnitTypeCount && type < static_cast<int>(rules.UnitTypes.size()); ++type)
        if (std::string problem = UnitProblem(rules, type); !problem.empty()) return problem;
    for (const auto check : {GeneralProblem, TerrainProblem, BuildShareProblem})
        if (std::string problem = check(rules); !problem.empty()) return problem;
    return {};
}

} // namespace vellumar
