#include "movement/path_following.h"

#include <array>

#include "audio/announce.h"
#include "movement/cell_entry.h"
#include "movement/path_pool.h"
#include "movement/status_flags.h"
#include "movement/wake_units.h"
#include "world/cell_occupants.h"
#include "world/path_search.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

void SetCell(int16_t& x, int16_t& y, CellCoord cell) {
    x = cell.x;
    y = cell.y;
}

enum class PlanOutcome { NoPath, Unusable, Chosen };

// PlanUnitPath, telling a search that found nothing (NoPath: the same search on the same
// map finds nothing again) from a path found that does not start at the unit (Unusable).
// (x, y) are set only when a cell is chosen.
PlanOutcome PlanPath(Game& game, int16_t unit, int16_t& x, int16_t& y, int16_t ignoreOccupants) {
    if (!game.Units.IsValidSlot(unit)) return PlanOutcome::NoPath;
    FreeUnitPath(game, unit);
    const CellCoord from = game.Units.Position[unit];
    const CellCoord to = game.Units.Destination[unit];
    if (FindPath(game, unit, ignoreOccupants, PackCell(from), PackCell(to), kPathSearchLimit,
                 kPathNeighbours) == 0)
        return PlanOutcome::NoPath;
    TracePath(game, PackCell(to));
    StoreUnitPath(game, unit);
    int16_t cx = 0, cy = 0;
    if (TakeNextPathStep(game, unit, cx, cy) == kPathStepNone) return PlanOutcome::Unusable;
    if (CellCoord{cx, cy} != from) return PlanOutcome::Unusable;
    if (TakeNextPathStep(game, unit, cx, cy) == kPathStepNone) {
        SetCell(x, y, from); // already on the destination
        return PlanOutcome::Chosen;
    }
    if (CellDistance(from, {cx, cy}) > 1) return PlanOutcome::Unusable;
    x = cx;
    y = cy;
    return PlanOutcome::Chosen;
}

// The unit's goal is reached: whether and how its order goes on.
int16_t ArriveAtDestination(Game& game, int16_t unit, int16_t& x, int16_t& y) {
    auto& units = game.Units;
    int32_t& status = units.Status[unit];
    SetCell(x, y, units.Position[unit]);
    if (HasStatus(status, Following)) return kNoStep;
    if (IsHumanPlayer(game, units.Owner[unit]) == 0 || units.UnitType[unit] < 1) return kNoStep;
    game.Movement.PathStepsLeft = 0;

    const UnitTypeDefinition& type = game.TypeOf(unit);
    if (type.UsesFuel != 0) {
        const int16_t host = CellOccupant(game, unit, -1);
        if (host > 0 && TypeCanFuel(game, units.UnitType[host], units.UnitType[unit]) != 0 &&
            UnitCanHoldUnit(game, host, unit) != 0)
            units.MovesUsed[unit] = type.Moves; // a landing ends the moves of the period
        // A roaming or random aircraft back at its host takes up its order again.
        constexpr std::array<std::pair<int32_t, int32_t>, 2> renewals{
            {{RandomAircraft, RandomMoveOrder | RandomAircraft},
             {RoamingAircraft, Roaming | RoamingAircraft}}};
        for (const auto& [mark, order] : renewals) {
            if (!HasStatus(status, mark)) continue;
            ClearUnitOrders(game, unit);
            FreeUnitPath(game, unit);
            units.Destination[unit].x = 0;
            units.TargetUnit[unit] = 0;
            status |= order;
            return kStepChosen;
        }
    }
    if (!HasStatus(status, Patrolling)) {
        AnnounceMessage(game, UnitNameForPlayer(game, unit) + " has reached its destination.", -1);
        ClearUnitOrders(game, unit);
    }
    return kStepChosen;
}

// Counts the uncharted cells (for the player) among the nine centred on (x, y), on the map.
int UnchartedAround(const Game& game, int16_t player, int16_t x, int16_t y) {
    int count = 0;
    for (int i = x - 1; i <= x + 1; ++i)
        for (int j = y - 1; j <= y + 1; ++j)
            if (game.Map.OnMap(i, j) && game.Map.At(i, j).Charted[player] == 0) ++count;
    return count;
}

// The neighbour that sees the most uncharted cells; the first direction wins a tie.
bool BestExploringNeighbour(Game& game, int16_t unit, int16_t& x, int16_t& y) {
    const CellCoord at = game.Units.Position[unit];
    const int16_t owner = game.Units.Owner[unit];
    int best = 0;
    for (int16_t direction = North; direction <= NorthWest; ++direction) {
        int16_t nx = at.x, ny = at.y;
        StepInDirection(direction, nx, ny, 1);
        // Probing asks no mine-field question: a known field counts as refused here, and
        // the step itself asks when the unit really goes there.
        if (CheckCellEntrySilent(game, unit, nx, ny) == 0) continue;
        const int count = UnchartedAround(game, owner, nx, ny);
        if (count > best) {
            best = count;
            x = nx;
            y = ny;
        }
    }
    return best >= 1;
}

// A ship in port looks for the first water cell round it.
int16_t LeavePort(Game& game, int16_t unit, int16_t& x, int16_t& y) {
    const CellCoord at = game.Units.Position[unit];
    for (int i = at.x - 1; i <= at.x + 1; ++i)
        for (int j = at.y - 1; j <= at.y + 1; ++j) {
            if (!game.Map.OnMap(i, j) || game.Map.At(i, j).Land != 0) continue;
            game.Movement.PathStepsLeft = 1;
            x = static_cast<int16_t>(i);
            y = static_cast<int16_t>(j);
            return kStepChosen;
        }
    return kNoStep;
}

// An uncharted cell of the area (any area for a flyer) with a charted neighbour there.
bool IsExploringGoal(const Game& game, int16_t player, int16_t area, bool flies, int x, int y) {
    const MapCell& cell = game.Map.At(x, y);
    if ((cell.AreaNumber[0] != area && !flies) || cell.Charted[player] != 0) return false;
    for (int i = x - 1; i <= x + 1; ++i)
        for (int j = y - 1; j <= y + 1; ++j) {
            if (!game.Map.OnMap(i, j)) continue;
            const MapCell& near = game.Map.At(i, j);
            if ((near.AreaNumber[0] == area || flies) && near.Charted[player] != 0) return true;
        }
    return false;
}

// Walks a square spiral out from the unit (legs 2, 2, 3, 3, ...; west, north, east, south)
// to the first exploring goal and plans a path there. Ends once four legs in a row have
// lain wholly off the map.
int16_t SpiralSearch(Game& game, int16_t unit, int16_t& x, int16_t& y, int16_t ignoreOccupants) {
    auto& units = game.Units;
    constexpr std::array<std::array<int, 2>, 4> kLegSteps{{{-1, 0}, {0, 1}, {1, 0}, {0, -1}}};
    const int16_t player = units.Owner[unit];
    const bool flies = game.TypeOf(unit).ByAir != 0;
    int cx = units.Position[unit].x, cy = units.Position[unit].y;
    const int16_t area = game.Map.OnMap(cx, cy) ? game.Map.At(cx, cy).AreaNumber[0] : 0;
    int offMapLegs = 0;
    for (int length = 2;; ++length) {
        for (int leg = 0; leg < 2; ++leg) {
            // Legs alternate west/north, then east/south, as the length grows every pair.
            const auto step = kLegSteps[((length - 2) * 2 + leg) % 4];
            for (int n = 0; n < length; ++n) {
                cx += step[0];
                cy += step[1];
                if (!game.Map.OnMap(cx, cy)) continue;
                offMapLegs = 0;
                if (!IsExploringGoal(game, player, area, flies, cx, cy)) continue;
                units.Status[unit] |= PathSet;
                units.Destination[unit] = {static_cast<int16_t>(cx), static_cast<int16_t>(cy)};
                return PlanUnitPath(game, unit, x, y, ignoreOccupants) != 0 ? kStepChosen : kNoStep;
            }
            ++offMapLegs;
        }
        if (offMapLegs >= 5) return kNothingToExplore;
    }
}

} // namespace

int16_t PlanUnitPath(Game& game, int16_t unit, int16_t& x, int16_t& y, int16_t ignoreOccupants) {
    return PlanPath(game, unit, x, y, ignoreOccupants) == PlanOutcome::Chosen ? kStepChosen
                                                                              : kNoStep;
}

int16_t NextStepToDestination(Game& game, int16_t unit, int16_t& x, int16_t& y,
                              int16_t ignoreOccupants) {
    auto& units = game.Units;
    game.Movement.PathStepsLeft = -1;
    if (!units.IsUnit(unit)) return kNoStep;
    if (game.TypeOf(unit).Moves == 0) {
        FreeUnitPath(game, unit);
        ClearUnitOrders(game, unit);
        units.Destination[unit] = {};
        return kNoStep;
    }
    const CellCoord at = units.Position[unit];
    if (at == units.Destination[unit]) return ArriveAtDestination(game, unit, x, y);

    int16_t cx = 0, cy = 0;
    if (units.PathSlot[unit] != 0 && TakeNextPathStep(game, unit, cx, cy) != kPathStepNone &&
        CellDistance(at, {cx, cy}) == 1) {
        x = cx;
        y = cy;
        return kStepChosen;
    }
    FreeUnitPath(game, unit);
    if (PlanUnitPath(game, unit, x, y, ignoreOccupants) != 0) return kStepChosen;
    WakeUnit(game, unit);
    return kNoStep;
}

int16_t FollowStep(Game& game, int16_t unit, int16_t& x, int16_t& y) {
    auto& units = game.Units;
    if (!units.IsUnit(unit)) return kNoStep;
    const CellCoord at = units.Position[unit];
    SetCell(x, y, at);
    const int16_t leader = units.FollowedUnit[unit];
    if (!units.IsValidSlot(leader)) return kNoStep;
    if (game.TypeOf(unit).CanFollow == 0 || game.TypeOf(leader).CanFollow == 0) return kNoStep;
    if (units.Owner[unit] != units.Owner[leader]) return kNoStep;

    FreeUnitPath(game, unit);
    // The goal: the cell beside the leader on the follower's side, along one axis only.
    CellCoord goal = units.Position[leader];
    if (goal.x > at.x)
        --goal.x;
    else if (goal.x < at.x)
        ++goal.x;
    else if (goal.y > at.y)
        --goal.y;
    else if (goal.y < at.y)
        ++goal.y;
    units.Destination[unit] = goal;

    SetCell(x, y, at);
    units.Status[unit] |= PathSet;
    int16_t nx = 0, ny = 0;
    if (NextStepToDestination(game, unit, nx, ny, 0) != 0) {
        x = nx;
        y = ny;
    }
    FreeUnitPath(game, unit);
    units.Destination[unit] = {};
    units.TargetUnit[unit] = 0;
    return kStepChosen;
}

int16_t ExploreStep(Game& game, int16_t /*player*/, int16_t unit, int16_t& x, int16_t& y,
                    int16_t ignoreOccupants) {
    auto& units = game.Units;
    game.Movement.PathStepsLeft = -1;
    if (!units.IsUnit(unit)) return kNoStep;
    const CellCoord at = units.Position[unit];
    const int16_t owner = units.Owner[unit];

    if (units.PathSlot[unit] != 0) {
        int16_t cx = 0, cy = 0;
        if (TakeNextPathStep(game, unit, cx, cy) == kPathStepNone) {
            FreeUnitPath(game, unit);
        } else if (CellDistance(at, {cx, cy}) == 1) {
            const CellCoord goal = units.Destination[unit];
            if (game.Map.OnMap(goal.x, goal.y) && game.Map.At(goal).Charted[owner] == 0) {
                x = cx;
                y = cy;
                return kStepChosen;
            }
            FreeUnitPath(game, unit); // its goal has been charted meanwhile
        }
    }

    if (BestExploringNeighbour(game, unit, x, y)) {
        game.Movement.PathStepsLeft = 1;
        return kStepChosen;
    }
    const UnitTypeDefinition& type = game.TypeOf(unit);
    if (type.ByAir == 0 && type.BySea != 0) {
        const int16_t top = CellOccupant(game, unit, -1);
        if (top > 0 && game.TypeOf(top).CityType != 0) return LeavePort(game, unit, x, y);
    }
    return SpiralSearch(game, unit, x, y, ignoreOccupants);
}

int16_t ComputerUnitPathStep(Game& game, int16_t unit, int16_t& x, int16_t& y,
                             int16_t ignoreOccupants) {
    auto& units = game.Units;
    game.Movement.PathStepsLeft = -1;
    if (!units.IsUnit(unit)) return kNoStep;
    int16_t cx = 0, cy = 0;
    if (units.PathSlot[unit] != 0 && TakeNextPathStep(game, unit, cx, cy) != kPathStepNone &&
        CellDistance(units.Position[unit], {cx, cy}) == 1) {
        units.Status[unit] |= PathSet;
        x = cx;
        y = cy;
        return kStepChosen;
    }
    // Two tries; nothing changes between them but the unit's released path, which the search
    // does not read, so a search that found nothing is not run again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        FreeUnitPath(game, unit);
        const PlanOutcome outcome = PlanPath(game, unit, x, y, ignoreOccupants);
        if (outcome == PlanOutcome::Chosen) return kStepChosen;
        if (outcome == PlanOutcome::NoPath) break;
    }
    return kNoStep;
}

} // namespace vellumar
