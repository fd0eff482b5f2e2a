/*
 * Turns a unit's mission into one concrete move. ComputerMissionMove looks up the kind of move for
 * the mission and hands the unit to the matching routine, which searches for a cell and passes it
 * to Execute. The returned result tells the caller how to go on. Paths and destinations live in
 * the shared unit state, so a routine that gives up on a route frees it before asking for another;
 * otherwise the stale path could be followed again.
 */
#include "ai/mission_moves.h"

#include <array>

#include "ai/missions.h"
#include "ai/move_executor.h"
#include "movement/cell_entry.h"
#include "movement/path_following.h"
#include "movement/path_pool.h"
#include "world/cell_occupants.h"
#include "world/path_search.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr int kRandomTries = 10;

using R = MissionMoveResult;

// Indexed by mission number, so position is meaning: mission 12 yields LeaveTransport and 13
// RandomWalk. Inserting an entry in the middle would shift the missions after it.
constexpr std::array<MoveKind, 25> kMoveKinds = {
    MoveKind::Explore,        MoveKind::Hold,       MoveKind::Goal,    // 0 1 2
    MoveKind::Goal,           MoveKind::Goal,       MoveKind::Goal,    // 3 4 5
    MoveKind::Goal,           MoveKind::Explore,    MoveKind::Explore, // 6 7 8
    MoveKind::Hold,           MoveKind::Hold,       MoveKind::Hold,    // 9 10 11
    MoveKind::LeaveTransport, MoveKind::RandomWalk, MoveKind::Goal,    // 12 13 14
    MoveKind::None,           MoveKind::Goal,       MoveKind::Hold,    // 15 16 17
    MoveKind::Goal,           MoveKind::Goal,       MoveKind::Goal,    // 18 19 20
    MoveKind::Goal,           MoveKind::None,       MoveKind::Goal,    // 21 22 23
    MoveKind::None,                                                    // 24
};

R Execute(Game& game, int16_t u, int16_t x, int16_t y) {
    ExecuteComputerMove(game, u, x, y);
    return R::CountMove;
}

// Makes at most two attempts, the second with ignoreThreats set to -1. A step onto a cell that
// CheckEnterOccupiedCell refuses counts as a failed attempt. When nothing is left to explore, the
// mission itself is changed and CheckAgain is returned, so the caller can act on the new one.
R Explore(Game& game, int16_t u) {
    int16_t ignoreThreats = 0;
    for (bool retried = false;; retried = true) {
        int16_t x = 0, y = 0;
        const int16_t r = ExploreStep(game, game.Units.Owner[u], u, x, y, ignoreThreats);
        if (r == kStepChosen && CheckEnterOccupiedCell(game, u, x, y) == 0)
            return Execute(game, u, x, y);
        if (r == kNothingToExplore) {
            SetUnitMission(game, u, kMissionMovingRandomly, "");
            game.Units.Destination[u].x = 0;
            FreeUnitPath(game, u);
            return R::CheckAgain;
        }
        FreeUnitPath(game, u);
        if (retried) return R::CountMove;
        ignoreThreats = -1;
        game.Units.Destination[u].x = 0;
    }
}

R LeaveTransport(Game& game, int16_t u) {
    UnitTable& units = game.Units;
    const CellCoord at = units.Position[u];
    // The first pass wants a land cell that is empty or topped by an own city, and turns the unit
    // into an explorer. Only if no neighbour qualifies does the second pass accept any cell that
    // the entry check allows, leaving the mission unchanged.
    for (int pass = 1; pass <= 2; ++pass)
        for (int16_t x = at.x - 1; x <= at.x + 1; ++x)
            for (int16_t y = at.y - 1; y <= at.y + 1; ++y) {
                if (IsOffMap(game, x, y) || (x == at.x && y == at.y)) continue;
                if (pass == 2) {
                    if (CheckCellEntrySilent(game, u, x, y)) return Execute(game, u, x, y);
                    continue;
                }
                const MapCell& cell = game.Map.At(x, y);
                const int16_t top = units.IsUnit(cell.TopUnit) ? cell.TopUnit : 0;
                const bool ownCity = top != 0 && units.Owner[top] == units.Owner[u] &&
                                     game.TypeOf(top).CityType != 0;
                if (cell.Land == 0 || (top != 0 && !ownCity)) continue;
                units.Mission[u] = kMissionExploring;
                units.OrderTime[u] = game.TurnNumber;
                return Execute(game, u, x, y);
            }
    return R::CountMove;
}

R RandomWalk(Game& game, int16_t u) {
    UnitTable& units = game.Units;
    // Gives 1 to 8: a draw of 0.5 becomes 4 + 1 = 5. The value 0 is thus free to mean that no
    // direction has been drawn yet.
    auto draw = [&] { units.RandomDirection[u] = static_cast<int16_t>(game.Rnd() * 8) + 1; };
    // The direction is kept between calls, so the unit walks in lines and turns by chance about
    // one time in twenty.
    if (game.Rnd() > 0.95f || units.RandomDirection[u] == 0) draw();
    for (int tries = 0; tries < kRandomTries; ++tries) {
        int16_t x = units.Position[u].x, y = units.Position[u].y;
        StepInDirection(units.RandomDirection[u], x, y, 1);
        if (!IsOffMap(game, x, y) && CheckEnterOccupiedCell(game, u, x, y) == 0 &&
            CheckCellEntrySilent(game, u, x, y))
            return Execute(game, u, x, y);
        // A blocked direction is replaced at once; the new draw may repeat it, so ten tries need
        // not cover all eight neighbours.
        draw();
    }
    // A boxed-in unit gives up its remaining actions before the next unit is served.
    UseUpUnitActions(game, u);
    return R::NextUnit;
}

// A flying unit heads for its destination; when no path leads there it looks, in one pass
// each and never trying a unit twice, for an own unit that can hold it within its fuel and
// then for an enemy it can still reach.
R FlyToGoal(Game& game, int16_t u, bool searchFirst) {
    UnitTable& units = game.Units;
    // Each search resumes after the last unit tried, which guarantees that the loop ends. With
    // holders 4 and 9 and an enemy 12 in range, and no path to any of them, it tries 4, 9, 12 and
    // then returns CountMove.
    int16_t lastHolder = 0, lastEnemy = 0;
    bool holdersDone = false;
    for (bool search = searchFirst;; search = true) {
        if (!search) {
            int16_t x = 0, y = 0;
            if (ComputerUnitPathStep(game, u, x, y, -1) == kStepChosen)
                return Execute(game, u, x, y);
        }
        FreeUnitPath(game, u);
        int16_t next = 0;
        // The fuel test uses plain distance, so a unit that passes it may still have no path; the
        // loop then moves on to the next one.
        for (int16_t v = lastHolder + 1; !holdersDone && v <= units.UnitCount; ++v)
            if (UnitCanHoldUnit(game, v, u) && units.Owner[v] == units.Owner[u] &&
                UnitDistance(game, u, v) <= UnitFuelLeft(game, u)) {
                next = lastHolder = v;
                break;
            }
        if (next == 0) {
            holdersDone = true;
            for (int16_t v = lastEnemy + 1; v <= units.UnitCount; ++v)
                if (units.UnitType[v] != 0 &&
                    PlayersAreEnemies(game, units.Owner[u], units.Owner[v]) &&
                    UnitDistance(game, u, v) <= UnitFuelLeft(game, u)) {
                    next = lastEnemy = v;
                    break;
                }
        }
        if (next == 0) return R::CountMove;
        // The destination is overwritten before the path is tried, so after a failed search it
        // still names the last unit tried.
        units.Destination[u] = units.Position[next];
        search = false;
        int16_t x = 0, y = 0;
        if (ComputerUnitPathStep(game, u, x, y, -1) == kStepChosen) return Execute(game, u, x, y);
    }
}

// Only fuel-using aircraft do anything here. One carried by an own unit stays put; any other
// cannot simply wait, so it looks for a holder or an enemy at once without trying its present
// destination.
R Hold(Game& game, int16_t u) {
    const UnitTypeDefinition& type = game.TypeOf(u);
    if (type.UsesFuel == 0 || type.ByAir == 0) return R::CountMove;
    const CellCoord at = game.Units.Position[u];
    const MapCell& cell = game.Map.At(at);
    if (IsUnitCarried(game, u, -1) && game.Units.IsUnit(cell.TopUnit) &&
        game.Units.Owner[cell.TopUnit] == game.Units.Owner[u])
        return R::CountMove;
    return FlyToGoal(game, u, true);
}

R Goal(Game& game, int16_t u) {
    UnitTable& units = game.Units;
    if (units.Destination[u].x == 0) {
        units.Mission[u] = kMissionNothing;
        return R::EndStep;
    }
    if (game.TypeOf(u).ByAir != 0) {
        // Before its first move the aircraft drops the stored path, so the route is worked out
        // afresh.
        if (units.MovesUsed[u] == 0) FreeUnitPath(game, u);
        return FlyToGoal(game, u, false);
    }
    int16_t ignoreThreats = 0;
    for (bool retried = false;; retried = true) {
        int16_t x = 0, y = 0;
        if (ComputerUnitPathStep(game, u, x, y, ignoreThreats) != kStepChosen) {
            if (retried) return R::NextUnit;
            FreeUnitPath(game, u);
        } else if (CheckEnterOccupiedCell(game, u, x, y) != 0) {
            FreeUnitPath(game, u);
            if (retried) return R::NextUnit;
        } else {
            return Execute(game, u, x, y);
        }
        // The second attempt differs in ignoring threats; if it fails too, the unit is left for
        // the next one with its mission and destination intact.
        ignoreThreats = -1;
    }
}

} // namespace

MoveKind MoveKindOf(int16_t mission) {
    // The bounds check keeps an unknown mission number from reading past the table; such a unit
    // makes no move and ends in CountMove.
    if (mission < 0 || mission >= static_cast<int16_t>(kMoveKinds.size())) return MoveKind::None;
    return kMoveKinds[mission];
}

MissionMoveResult ComputerMissionMove(Game& game, int16_t unit) {
    if (!game.Units.IsUnit(unit)) return R::NextUnit;
    switch (MoveKindOf(game.Units.Mission[unit])) {
    case MoveKind::Explore:
        return Explore(game, unit);
    case MoveKind::LeaveTransport:
        return LeaveTransport(game, unit);
    case MoveKind::Hold:
        return Hold(game, unit);
    case MoveKind::RandomWalk:
        return RandomWalk(game, unit);
    case MoveKind::Goal:
        return Goal(game, unit);
    case MoveKind::None:
        break;
    }
    return R::CountMove;
}

} // namespace vellumar
