/*
 * Chooses and carries out one action for a computer unit against the enemies in the eight cells
 * around it. ComputerAttackAdjacent scans the cells, Evaluate turns the attack table's flags into
 * a mode and a priority for each target, and the lowest priority number wins. The winner is
 * carried out through MoveOrAttack or ComputerRunAway. The result is 0 when there is nothing to
 * do, -1 after an attack order, and otherwise whatever ComputerRunAway returns.
 */
#include "ai/adjacent_attack.h"

#include "ai/attack_flags.h"
#include "ai/production_choice.h"
#include "ai/run_away.h"
#include "ai/threat_map.h"
#include "combat/move_or_attack.h"
#include "combat/target_choice.h"
#include "movement/cell_entry.h"
#include "world/cell_occupants.h"
#include "world/path_search.h"
#include "world/terrain_rules.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

enum AdjacentMode : int16_t { kDoNothing = 0, kMelee = 1, kBombard = 2, kRunAway = 3 };

// A lower priority is more urgent. The default of 4 ranks behind the three bombard priorities,
// which are 1 to 3.
struct Choice {
    int16_t priority = 4;
    int16_t mode = kDoNothing;
};

// Gives 0, which callers take as no unit, when the cell is not found or its TopUnit is not a valid
// unit.
int16_t TopUnitOf(const Game& game, CellCoord at) {
    const MapCell* cell = game.Map.Find(at.x, at.y);
    return cell && game.Units.IsUnit(cell->TopUnit) ? cell->TopUnit : 0;
}

// The carrier is judged by the top unit of the cell the rider is in. A unit carried by something
// that does not behave like a transport may still attack.
bool RidesInTransport(const Game& game, int16_t unit) {
    if (!IsUnitCarried(game, unit, 0)) return false;
    const int16_t top = TopUnitOf(game, game.Units.Position[unit]);
    return top != 0 && game.TypeOf(top).ComputerAI == kBehaviourTransportLike;
}

Choice Evaluate(Game& game, int16_t unit, int16_t target, int16_t x, int16_t y) {
    const UnitTable& units = game.Units;
    const UnitTypeDefinition& own = game.TypeOf(unit);
    const UnitTypeDefinition& other = game.TypeOf(target);
    // The order of the indexes matters: attacker's type first, target's type second.
    const int16_t F = game.Rules.Attacks.At(units.UnitType[unit], units.UnitType[target]);
    Choice c;
    if (UnitMovesLeft(game, unit) != 0 && (F & kAiAttackClose) &&
        !(F & (kAttackImpossible | kAttackDestroyed)) && CheckCellEntrySilent(game, unit, x, y)) {
        if (units.Hits[unit] * 2 > own.Moves || !(F & kAiAttackEvenWhenDamaged)) {
            c.mode = kMelee;
            c.priority = PriorityOf(F, kAttackPriority1, kAttackPriority2, kAttackPriority3);
        }
    }
    const int16_t lastAttack = units.LastAttackTime[target];
    // On turn 50 a city last attacked on turn 41 or later is not bombarded, while one attacked on
    // turn 40 is. The test for 0 keeps a city with no recorded attack from counting as recent in
    // the first turns.
    const bool suppressedCity =
        other.CityType != 0 && lastAttack != 0 && lastAttack > game.TurnNumber - 10;
    if (!(F & kNoBombard) && UnitBombardsLeft(game, unit) != 0 && !suppressedCity) {
        // Bombarding at priority 4 is only a fallback when melee was ruled out. The flags below
        // can still replace a melee choice.
        if (c.mode == kDoNothing) c = {4, kBombard};
        bool emptyCity = false;
        if (own.CanTakeCity != 0 && other.ContainerHit == 1) {
            // The count is read from the shared TypeCounters straight after this call, before
            // anything else can overwrite it.
            ComputeCarrierLoad(game, target, -1);
            emptyCity = game.TypeCounters[0].CarriedCount == 0;
        }
        const bool recentlyHit = lastAttack + 5 > game.TurnNumber && other.ContainerHit == 1;
        if (!emptyCity && !recentlyHit) {
            // Priority 1 replaces any melee choice, even an equal one. Priorities 2 and 3 replace
            // only a less urgent choice, so melee at 2 stands against bombarding at 2.
            if (F & kBombardPriority1) c = {1, kBombard};
            if ((F & kBombardPriority2) && c.priority > 2) c = {2, kBombard};
            if ((F & kBombardPriority3) && c.priority > 3) c = {3, kBombard};
        }
    }
    // Evading gives way only to a choice that already has priority 1.
    if ((F & kAiEvadeClose) && c.priority > 1) c = {1, kRunAway};
    return c;
}

// A submarine that fires gives itself away: its type is marked threatened around the cell.
void MarkSubmarineSeen(Game& game, int16_t player, int16_t type, CellCoord shot) {
    // Each type owns one bit of the mask, type 1 being bit 0, so types above the limit must be
    // turned away before the shift below.
    if (type > kThreatTypeLimit || game.Rules.Type(type).ComputerAI != kBehaviourSubmarineLike)
        return;
    ThreatMap& threats = game.MapRules.Threats;
    for (int x = shot.x - 2; x <= shot.x + 2; ++x)
        for (int y = shot.y - 2; y <= shot.y + 2; ++y)
            if (!IsOffMap(game, x, y) && threats.Contains(player, x, y))
                threats.Mask(player, x, y) |= 1u << (type - 1);
}

} // namespace

int16_t ComputerAttackAdjacent(Game& game, int16_t unit) {
    UnitTable& units = game.Units;
    if (!units.IsUnit(unit)) return 0;
    if (RidesInTransport(game, unit)) return 0;
    // Owner and type are read now because the unit may no longer exist after the attack, when
    // MarkSubmarineSeen still needs them.
    const int16_t player = units.Owner[unit], type = units.UnitType[unit];
    const CellCoord at = units.Position[unit];
    int16_t bestPriority = 100, bestTarget = 0, bestMode = kDoNothing;
    for (int x = at.x - 1; x <= at.x + 1; ++x)
        for (int y = at.y - 1; y <= at.y + 1; ++y) {
            if (IsOffMap(game, x, y) || (x == at.x && y == at.y)) continue;
            const CellCoord cell{static_cast<int16_t>(x), static_cast<int16_t>(y)};
            const int16_t target = TopUnitOf(game, cell);
            if (target == 0 || !PlayersAreEnemies(game, player, units.Owner[target])) continue;
            // A target hidden by terrain counts only if this player last saw it exactly where it
            // stands now.
            if (UnitTerrainHidesFromSight(game, target) &&
                !(units.LastSeenAt[target][player] == units.Position[target]))
                continue;
            const Choice c = Evaluate(game, unit, target, cell.x, cell.y);
            // The strict comparison keeps the first cell scanned on a tie, going column by column
            // from the lowest x.
            if (c.priority < bestPriority)
                bestPriority = c.priority, bestTarget = target, bestMode = c.mode;
        }
    if (bestTarget == 0 || bestMode == kDoNothing) return 0;
    // A copy, taken before the fight, because the target may be gone or moved afterwards.
    const CellCoord targetCell = units.Position[bestTarget];
    switch (bestMode) {
    case kMelee:
        MoveOrAttack(game, player, unit, targetCell.x, targetCell.y, 0);
        // The attacker may have died, so its slot is checked before its position is read. Standing
        // on the target's cell means it moved in, and if a city is on top there, its production is
        // chosen at once.
        if (units.IsUnit(unit) && units.Position[unit] == targetCell) {
            const int16_t top = TopUnitOf(game, targetCell);
            if (top != 0 && game.TypeOf(top).CityType != 0) ChooseCityProduction(game, bestTarget);
        }
        return -1;
    case kBombard:
        MoveOrAttack(game, player, unit, targetCell.x, targetCell.y, -1);
        MarkSubmarineSeen(game, player, type, targetCell);
        return -1;
    default:
        return ComputerRunAway(game, unit);
    }
}

} // namespace vellumar
