/*
 * Picks destinations for computer transports and leaves the sailing to others. ChooseTransportGoal
 * compares enemy cities, escorting battleships and landing spots by path length and sets both
 * destination and mission. FindDropOffApproach finds a cell at the edge of an area, and
 * HeadForNearestOwnCity picks a port; neither touches the mission. The searches share one pattern:
 * a start value no result may reach, a cheap distance test, and then the costly path search for
 * what is left.
 */
#include "ai/transport_helpers.h"

#include "ai/missions.h"
#include "ai/region_judgement.h"
#include "ai/tactic_common.h"
#include "movement/status_flags.h"
#include "world/cell.h"
#include "world/path_search.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

constexpr int16_t kUnreachable = 200;
constexpr int16_t kSearchStart = 100;
constexpr int16_t kRecentAttackPeriods = 5;
constexpr int16_t kEscortRange = 15;
constexpr int16_t kBattleshipClass = 8;

bool SeesCity(const Game& game, int16_t player, int16_t city) {
    return game.Units.LastSeenAt[city][player].x > 0;
}

// Destination and mission change together; a later, nearer goal simply overwrites both.
void TakeGoal(Game& game, int16_t transport, CellCoord goal) {
    game.Units.Destination[transport] = goal;
    SetUnitMission(game, transport, kMissionHeadingForDropOff, "");
}

} // namespace

void ChooseTransportGoal(Game& game, int16_t transport) {
    if (transport <= 0 || transport > game.Units.UnitCount) return;
    UnitTable& units = game.Units;
    const int16_t player = units.Owner[transport];
    const CellCoord from = units.Position[transport];
    int16_t best = kUnreachable;
    game.Computer.TransportGoalHostile = 0;
    for (int16_t c = 1; c <= units.CityCount; ++c) {
        if (PlayersAreEnemies(game, player, units.Owner[c]) == 0 || !SeesCity(game, player, c))
            continue;
        // An attack in turn 10 counts up to turn 14; in turn 15, 10 + 5 <= 15 drops the city.
        if (units.LastAttackTime[c] + kRecentAttackPeriods <= game.TurnNumber) continue;
        // The distance test spares the path search for a city that is already too far to win.
        if (UnitDistance(game, transport, c) >= best) continue;
        const CellCoord to = units.Position[c];
        const int16_t d = PathLength(game, transport, from.x, from.y, to.x, to.y);
        if (d >= best) continue;
        best = d;
        TakeGoal(game, transport, to);
        game.Computer.TransportGoalHostile = -1;
    }
    const UnitClassList& ships = game.Computer.ClassLists[player][kBattleshipClass];
    for (int16_t i = 1; i <= ships.Count && i < static_cast<int>(ships.Units.size()); ++i) {
        const int16_t u = ships.Units[i];
        if (u <= 0 || u > units.UnitCount) continue;
        const CellCoord bound = units.Destination[u];
        // The battleship counts as an escort only if the cell it is bound for shows an enemy city
        // on top. The grid check comes first because a unit without a goal can have a destination
        // off the grid.
        const int16_t k =
            game.Map.InGrid(bound.x, bound.y) ? game.Map.At(bound.x, bound.y).TopUnit : 0;
        if (k <= 0 || PlayersAreEnemies(game, player, units.Owner[k]) == 0 ||
            game.TypeOf(k).CityType == 0)
            continue;
        const CellCoord at = units.Position[u];
        if (CanReachCell(game, units.UnitType[transport], from.x, from.y, at.x, at.y) == 0)
            continue;
        const int16_t d = UnitDistance(game, transport, u);
        // Two limits apply: the ship must beat the best goal so far and be fewer than 15 cells
        // away.
        if (d >= best || d >= kEscortRange) continue;
        const int16_t n = PathLength(game, transport, from.x, from.y, at.x, at.y);
        if (n >= best) continue;
        best = n;
        // The goal is the battleship's present cell, not the city it is bound for, so the
        // transport joins its escort first.
        TakeGoal(game, transport, at);
        game.Computer.TransportGoalHostile = -1;
    }
    int32_t cell = 0;
    const int16_t d = AiFindTargetCell(game, transport, cell);
    // A landing spot must be strictly nearer; on a tie the city or escort chosen above stays.
    if (d < best && d < kUnreachable) {
        TakeGoal(game, transport, UnpackCell(cell));
        return;
    }
    // Still 200 means that no search found a goal. The mission changes, but the destination is
    // left alone.
    if (best == kUnreachable) SetUnitMission(game, transport, kMissionLookingForNewLand, "");
}

bool FindDropOffApproach(Game& game, int16_t unit, CellCoord from, CellCoord& to, int16_t area) {
    if (unit <= 0 || unit > game.Units.UnitCount) return false;
    const int16_t player = game.Units.Owner[unit];
    int16_t best = kSearchStart;
    CellCoord nearest{0, 0};
    for (int16_t x = 1; x <= game.Map.Width(); ++x)
        for (int16_t y = 1; y <= game.Map.Height(); ++y) {
            if (game.Map.At(x, y).AreaNumber[player] != area) continue;
            const int16_t d = CellDistance(CellCoord{x, y}, from);
            // Strictly less keeps the first of several equally near cells, in order of x and then
            // y.
            if (d < best) best = d, nearest = CellCoord{x, y};
        }
    for (int16_t x = nearest.x - 1; x <= nearest.x + 1; ++x)
        for (int16_t y = nearest.y - 1; y <= nearest.y + 1; ++y) {
            if (IsOffMap(game, x, y) || game.Map.At(x, y).AreaNumber[player] == area) continue;
            // The first cell outside the area is the only one tried. It is written to `to` before
            // the path search, so `to` has changed even when the result is false.
            to = CellCoord{x, y};
            return FindPath(game, unit, -1, PackCell(from), PackCell(to), kPathSearchLimit,
                            kPathNeighbours) != 0;
        }
    return false;
}

void HeadForNearestOwnCity(Game& game, int16_t transport) {
    if (transport <= 0 || transport > game.Units.UnitCount) return;
    UnitTable& units = game.Units;
    const int16_t player = units.Owner[transport];
    // Kept as a double so that small maps are not rounded: 30 x 25 cells give 187.5, and a region
    // of 188 passes.
    const double quarter = static_cast<double>(game.Map.Width()) * game.Map.Height() / 4.0;
    int16_t best = kSearchStart;
    for (int16_t c = 1; c <= units.CityCount; ++c) {
        if (units.Owner[c] != player || units.RegionSize[c] <= quarter) continue;
        const CellCoord from = units.Position[transport], to = units.Position[c];
        if (CellDistance(from, to) >= best) continue;
        if (FindPath(game, transport, -1, PackCell(from), PackCell(to), kPathSearchLimit,
                     kPathNeighbours) == 0)
            continue;
        // FindPath only tells whether the city can be reached; the step count is there once
        // TracePath has run.
        TracePath(game, PackCell(to));
        const int16_t n = game.MapRules.PathResult.Count;
        if (n >= best) continue;
        units.Destination[transport] = to;
        units.Status[transport] |= PathSet;
        best = n;
    }
}

} // namespace vellumar
