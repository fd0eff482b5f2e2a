#include "movement/order_step.h"

#include <optional>
#include <string>
#include <utility>

#include "audio/announce.h"
#include "combat/move_or_attack.h"
#include "movement/auto_directions.h"
#include "movement/cell_entry.h"
#include "movement/path_following.h"
#include "movement/path_orders.h"
#include "movement/path_pool.h"
#include "movement/status_flags.h"
#include "movement/tick_state.h"
#include "movement/wake_units.h"
#include "reports/unit_names.h"
#include "world/alerts.h"
#include "world/attack_flags.h"
#include "world/path_search.h"
#include "world/sightings.h"
#include "world/terrain_rules.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr int16_t kBlockedStepsBeforeAttention = 2;

using Outcome = OrderStepOutcome;

// Where a step's work stands between the stages.
struct StepContext {
    int16_t unit;
    bool arrival = false;
};

std::string Name(const Game& game, int16_t unit) {
    return UnitNameForPlayer(game, unit, -1, 0);
}

int16_t AttackFlags(const Game& game, int16_t attacker, int16_t target) {
    return game.Rules.Attacks.At(game.Units.UnitType[attacker], game.Units.UnitType[target]);
}

// Drops the order (or only its path and goals, keeping the order bits).
void DropPath(Game& game, int16_t unit) {
    auto& units = game.Units;
    FreeUnitPath(game, unit);
    units.Destination[unit] = {};
    units.TargetUnit[unit] = 0;
    units.Status[unit] &= ~BombardSelected;
}
void DropOrder(Game& game, int16_t unit) {
    ClearUnitOrders(game, unit);
    DropPath(game, unit);
}

int16_t Fire(Game& game, int16_t unit, CellCoord at, int16_t attackOnly) {
    return game.Movement.HandOvers.MoveOrAttack(game, game.LocalPlayer, unit, at.x, at.y,
                                                attackOnly);
}

bool LowOnFuel(const Game& game, int16_t unit) {
    const UnitTypeDefinition& type = game.TypeOf(unit);
    return type.UsesFuel != 0 && UnitFuelLeft(game, unit) <= type.ReturnOnFuel;
}

// The return to fuel an order turns into when its aircraft runs low.
Outcome Refuel(Game& game, int16_t unit) {
    game.SelectedUnit = unit;
    game.Movement.TickMoveInProgress = -1;
    OrderReturnToFuel(game);
    return Outcome::Restart;
}

// Whether the target rules run: no time-out, and the target is not one of our own.
bool TargetRulesApply(const Game& game, int16_t unit) {
    if (game.Movement.ForcedPeriodEnd != 0) return false;
    const int16_t target = game.Units.TargetUnit[unit];
    return !(game.Units.IsValidSlot(target) && target > 0 &&
             game.Units.Owner[target] == game.LocalPlayer);
}

// A city the unit can walk into: no unit on its cell can defend it.
bool CanCaptureCity(const Game& game, int16_t unit, int16_t target) {
    const auto& units = game.Units;
    if (HasStatus(units.Status[unit], BombardSelected) || game.TypeOf(target).CityType == 0)
        return false;
    if (game.TypeOf(unit).CanTakeCity == 0) return false;
    for (int16_t other : units.SlotsAt(units.Position[target])) {
        if (other == target || units.UnitType[other] == 0) continue;
        if (game.TypeOf(other).CanDefendCity != 0) return false;
    }
    return true;
}

// A. The attack target: bombard it from range, close with it, or drop the order when it is
// gone. Returns an outcome, or nothing to go on with the automatic attack.
std::optional<Outcome> AttackTargetStage(Game& game, int16_t unit) {
    auto& units = game.Units;
    const int16_t target = units.TargetUnit[unit];
    if (!HasStatus(units.Status[unit], PathSet) || target <= 0) return std::nullopt;
    if (!units.IsUnit(target)) {
        DropOrder(game, unit);
        return Outcome::Attention;
    }
    const bool capture = CanCaptureCity(game, unit, target);
    const int16_t flags = AttackFlags(game, unit, target);
    const bool mayBombard = (flags & kNoBombard) == 0;
    const CellCoord there = units.Position[target];
    const int16_t distance = UnitDistance(game, target, unit);

    if (distance >= 2 || HasStatus(units.Status[unit], BombardSelected)) {
        if (units.Destination[unit] != there) {
            if (IsUnitDetectedByPlayer(game, target) == 0) {
                AnnounceMessage(
                    game, Name(game, unit) + " has lost contact with " + Name(game, target), -1);
                DropOrder(game, unit);
                return Outcome::Attention;
            }
            units.Destination[unit] = there;
        }
        if (mayBombard && UnitBombardsLeft(game, unit) >= 1 &&
            game.TypeOf(unit).MaxRange >= distance && !capture) {
            Fire(game, unit, there, -1);
            if (units.UnitType[target] == 0) {
                DropOrder(game, unit);
                return Outcome::Attention;
            }
        }
        return std::nullopt;
    }
    if (mayBombard && UnitBombardsLeft(game, unit) != 0 && !capture) {
        Fire(game, unit, there, -1);
        if (units.UnitType[target] == 0) {
            DropOrder(game, unit);
            return Outcome::Attention;
        }
        return Outcome::Step;
    }
    if ((flags & kAttackImpossible) == 0 && !HasStatus(units.Status[unit], BombardSelected) &&
        UnitMovesLeft(game, unit) > 0) {
        if (PlayersAreEnemies(game, units.Owner[unit], units.Owner[target]) != 0) {
            Fire(game, unit, there, 0);
            if (units.UnitType[target] == 0) {
                DropOrder(game, unit);
                return Outcome::Attention;
            }
        }
        return Outcome::Step;
    }
    return std::nullopt;
}

// B. An adjacent enemy that the attack table marks for automatic attack is attacked, the
// cells taken column by column from the west and within a column from the south.
std::optional<Outcome> AutomaticAttackStage(Game& game, int16_t unit) {
    auto& units = game.Units;
    if (UnitMovesLeft(game, unit) <= 0) return std::nullopt;
    const CellCoord at = units.Position[unit];
    for (int x = at.x - 1; x <= at.x + 1; ++x)
        for (int y = at.y - 1; y <= at.y + 1; ++y) {
            if (!game.Map.OnMap(x, y)) continue;
            const int16_t w = game.Map.At(x, y).TopUnit;
            if (!units.IsUnit(w)) continue;
            if (PlayersAreEnemies(game, units.Owner[unit], units.Owner[w]) == 0) continue;
            if ((AttackFlags(game, unit, w) & kAutoAttack) == 0) continue;
            Fire(game, unit, {static_cast<int16_t>(x), static_cast<int16_t>(y)}, 0);
            return Outcome::Step;
        }
    return std::nullopt;
}

// A blocked attempt: three in a row ask for the player (the count starts again).
Outcome BlockedAttempt(Game& game, int16_t unit, Outcome otherwise) {
    int16_t& blocked = game.Units.BlockedStepCount[unit];
    ++blocked;
    if (blocked > kBlockedStepsBeforeAttention) {
        blocked = 0;
        return Outcome::Attention;
    }
    return otherwise;
}

// E.3 Roaming: explore, once more with occupants ignored when nothing was found.
std::optional<Outcome> RoamStep(Game& game, int16_t unit, CellCoord& next) {
    auto& units = game.Units;
    if (LowOnFuel(game, unit)) return Refuel(game, unit);
    int16_t retry = 0;
    for (int tries = 0;;) {
        const int16_t r = ExploreStep(game, game.LocalPlayer, unit, next.x, next.y, retry);
        if (r == kNothingToExplore) {
            AnnounceMessage(
                game, Name(game, unit) + " can not find uncharted territory-Roaming cancelled.",
                -1);
            DropOrder(game, unit);
            return Outcome::Attention;
        }
        if (r == kStepChosen) {
            const int16_t c = CheckEnterOccupiedCell(game, unit, next.x, next.y);
            if (c == kCellUnitSentToBack) return Outcome::Requeue;
            if (c == kCellFree) {
                units.BlockedStepCount[unit] = 0;
                return std::nullopt; // take the step
            }
            if (c < 0) return Outcome::Attention;
        } else {
            DropPath(game, unit);
            if (tries == 0) retry = -1;
        }
        if (++tries < 2) continue;
        // The roaming count is kept when it asks for the player.
        if (++units.BlockedStepCount[unit] > kBlockedStepsBeforeAttention)
            return Outcome::Attention;
        return Outcome::Step;
    }
}

// E.4 the no-step rule of a path or patrol: the move is spent standing still when the goal
// is out of reach and the proposed cell is open, otherwise the unit asks for the player.
Outcome NoStepRule(Game& game, int16_t unit, CellCoord next) {
    auto& units = game.Units;
    FreeUnitPath(game, unit);
    if (++units.BlockedStepCount[unit] > kBlockedStepsBeforeAttention) {
        units.BlockedStepCount[unit] = 0;
        return Outcome::Attention;
    }
    const CellCoord goal = units.Destination[unit];
    if (CanReachCell(game, units.UnitType[unit], next.x, next.y, goal.x, goal.y) != 0)
        return Outcome::Attention;
    const int16_t c = CheckEnterOccupiedCell(game, unit, next.x, next.y);
    if (c == kCellUnitSentToBack) return Outcome::Requeue;
    if (CheckCellEntry(game, unit, next.x, next.y) != 0 && c == kCellFree) return Outcome::Step;
    return Outcome::Attention;
}

// E.4 Path or patrol: the next cell toward the Destination.
std::optional<Outcome> PathStep(Game& game, StepContext& step, CellCoord& next) {
    auto& units = game.Units;
    const int16_t unit = step.unit;
    const int16_t target = units.TargetUnit[unit];
    if (target > 0 && units.IsValidSlot(target) && units.Owner[target] == game.LocalPlayer)
        units.Destination[unit] = units.Position[target];
    int16_t retry = game.TypeOf(unit).UsesFuel == 0 ? -1 : 0;
    for (int tries = 0;;) {
        if (NextStepToDestination(game, unit, next.x, next.y, retry) == 0)
            return NoStepRule(game, unit, next);
        const int16_t c = CheckEnterOccupiedCell(game, unit, next.x, next.y);
        if (c == kCellUnitSentToBack) return Outcome::Requeue;
        if (CheckCellEntry(game, unit, next.x, next.y) != 0 && c == kCellFree) {
            units.BlockedStepCount[unit] = 0;
            int32_t& status = units.Status[unit];
            if (HasStatus(status, kAircraftOrderMemory) && HasStatus(status, kRoamOrRandomMask))
                return Outcome::Restart; // a return to fuel has just ended
            if (next == units.Destination[unit]) {
                if (HasStatus(status, Patrolling))
                    std::swap(units.Destination[unit], units.PatrolEnd[unit]);
                else if (!HasStatus(status, kAircraftOrderMemory))
                    step.arrival = true;
            }
            return std::nullopt; // take the step
        }
        if (c > 0 || (c < 0 && units.SleepsThisTurn[unit] != 0)) {
            FreeUnitPath(game, unit);
            retry = 0;
            if (++tries < 2) continue;
            return BlockedAttempt(game, unit, c < 0 ? Outcome::Attention : Outcome::Step);
        }
        return NoStepRule(game, unit, next);
    }
}

// E.5 a heading: one step in its direction, stopping at a refused cell (the heading ends),
// at a unit in the way or on low fuel.
std::optional<Outcome> HeadingOrderStep(Game& game, int16_t unit, CellCoord& next) {
    auto& units = game.Units;
    const HeadingStep heading = HeadingOf(units.Status[unit]);
    if (heading.dx == 0 && heading.dy == 0) return Outcome::Attention;
    const CellCoord at = units.Position[unit];
    next = {static_cast<int16_t>(at.x + heading.dx), static_cast<int16_t>(at.y + heading.dy)};
    if (CheckCellEntry(game, unit, next.x, next.y) == 0) {
        ClearUnitOrders(game, unit);
        WakeUnit(game, unit);
        return Outcome::Attention;
    }
    const int16_t c = CheckEnterOccupiedCell(game, unit, next.x, next.y);
    if (c == kCellUnitSentToBack) return Outcome::Requeue;
    if (c != kCellFree) return Outcome::Attention;
    if (LowOnFuel(game, unit)) {
        AnnounceMessage(game, "Fuel is low for " + Name(game, unit), -1);
        return Outcome::Attention;
    }
    return std::nullopt;
}

// E. The order itself; nothing means: take the step to `next`.
std::optional<Outcome> OrderStage(Game& game, StepContext& step, CellCoord& next) {
    const int16_t unit = step.unit;
    const int32_t status = game.Units.Status[unit];
    if (HasStatus(status, Following)) {
        if (FollowStep(game, unit, next.x, next.y) != 0 &&
            CheckEnterOccupiedCell(game, unit, next.x, next.y) == kCellFree)
            return std::nullopt;
        return Outcome::Step;
    }
    if (HasStatus(status, RandomMoveOrder)) {
        if (LowOnFuel(game, unit)) return Refuel(game, unit);
        MoveUnitRandomlyOneStep(game, unit, next.x, next.y);
        return std::nullopt;
    }
    if (HasStatus(status, Roaming)) return RoamStep(game, unit, next);
    if (HasStatus(status, Patrolling | PathSet)) return PathStep(game, step, next);
    if (HasStatus(status, kHeadingBits)) return HeadingOrderStep(game, unit, next);
    return Outcome::Attention;
}

// F. The step: the unit takes the proposed cell when it is next to where it stood and the
// terrain lets it in; otherwise the move is spent standing still.
Outcome TakeStep(Game& game, const StepContext& step, CellCoord next) {
    auto& units = game.Units;
    const int16_t unit = step.unit;
    if (next.x == 0 || next.y == 0 || CellDistance(game.Movement.MoveOrigin, next) != 1)
        return Outcome::Step;
    if (TerrainEntryRoll(game, unit, next.x, next.y) == 0) return Outcome::Step;
    units.SetPosition(unit, next);
    if (step.arrival) {
        const CellCoord goal = units.Destination[unit];
        AnnounceMessage(
            game,
            Name(game, unit) + " has reached its destination at " +
                game.Tick.HandOvers.VisibleThingAtText(game, game.LocalPlayer, goal.x, goal.y) +
                FormatAtCoordinates(goal, -1, -1),
            -1);
        DropOrder(game, unit);
    }
    return Outcome::Step;
}

} // namespace

OrderStepOutcome RunOrderStep(Game& game, int16_t unit) {
    auto& units = game.Units;
    if (!units.IsUnit(unit)) return Outcome::Done;
    if (TargetRulesApply(game, unit)) {
        if (auto outcome = AttackTargetStage(game, unit)) return *outcome;
        if (auto outcome = AutomaticAttackStage(game, unit)) return *outcome;
    }
    if (game.Movement.ForcedPeriodEnd == 0 && units.TargetUnit[unit] == 0 &&
        ScanAfterMove(game, unit, 0) != 0)
        return Outcome::Attention;
    if (UnitMovesLeft(game, unit) <= 0) return Outcome::Done;

    StepContext step{unit};
    CellCoord& next = game.Tick.NextCell;
    if (auto outcome = OrderStage(game, step, next)) return *outcome;
    return TakeStep(game, step, next);
}

} // namespace vellumar
