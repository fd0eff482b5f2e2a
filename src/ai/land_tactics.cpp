/*
 * Chooses orders for computer land units, with transports as the shared concern. The planning call
 * with unit 0 records, for each carrier, the land area where it loads and how much already stands
 * on its cell; the units' own calls read those figures and do not update them. A riding unit only
 * follows its carrier. Any other unit tries repairs, then collects weak cities, seen enemies and
 * boarding places, takes the first usable one by distance, and roams if there is none.
 */
#include "ai/land_tactics.h"

#include <string>

#include "ai/missions.h"
#include "ai/repairs.h"
#include "ai/tactic_common.h"
#include "movement/path_pool.h"
#include "world/cell_occupants.h"
#include "world/path_search.h"

namespace vellumar {

namespace {

constexpr int16_t kEnemyKind = 2, kTransportKind = 3, kCityKind = 4;
constexpr int16_t kTransportClass = 6;
constexpr double kChartedForCities = 0.9;

// The area of the first land cell around (x, y), column then row; 0 for none.
int16_t LandAreaAround(const Game& game, int16_t player, CellCoord at) {
    // Looks at the 3 by 3 block including the centre: around (10, 10) it tries (9, 9), (9, 10),
    // (9, 11), then (10, 9). The neighbours matter because a carrier may be on water, whose area
    // would not match that of a waiting land unit.
    for (int16_t x = at.x - 1; x <= at.x + 1; ++x)
        for (int16_t y = at.y - 1; y <= at.y + 1; ++y)
            if (!IsOffMap(game, x, y) && game.Map.At(x, y).Land != 0)
                return AreaOfCell(game, player, x, y);
    return 0;
}

// The planning call: the land list renewed and, for every carrier that is not an
// installation, where it loads and how much stands on its cell for it.
void PlanLandTactics(Game& game) {
    AiWorkArrays& work = game.Computer.Work;
    const UnitTable& units = game.Units;
    work.LandTargetCells.clear();
    work.TransportLoad.assign(units.UnitCount + 1, 0);
    work.TransportLoadArea.assign(units.UnitCount + 1, 0);
    for (int16_t s = units.CityCount + 1; s <= units.UnitCount; ++s) {
        const UnitTypeDefinition& type = game.TypeOf(s);
        if (units.UnitType[s] <= 0 || type.ContainList.empty() || type.CityType != 0) continue;
        // A loading carrier is judged by where it stands, one still on its way by where it is
        // going. Under other missions the area stays 0.
        if (units.Mission[s] == kMissionLoadingUnits)
            work.TransportLoadArea[s] = LandAreaAround(game, units.Owner[s], units.Position[s]);
        else if (units.Mission[s] == kMissionHeadingForLoadingArea && units.Destination[s].x > 0)
            work.TransportLoadArea[s] = LandAreaAround(game, units.Owner[s], units.Destination[s]);
        int load = 0;
        // Counts the units on the cell that the carrier could hold, aboard or not. Two carriers
        // sharing a cell therefore both count the same waiting unit.
        for (int16_t m = units.CityCount + 1; m <= units.UnitCount; ++m)
            if (UnitCanHoldUnit(game, s, m) != 0 && UnitsShareCell(game, s, m) != 0)
                load += game.TypeOf(m).Size;
        // The sum is built in an int and capped because the table holds 16-bit values.
        work.TransportLoad[s] = static_cast<int16_t>(std::min(load, 32767));
    }
}

// A unit riding a carrier that is not an installation follows the carrier's mission.
bool RideCarrier(Game& game, int16_t unit) {
    UnitTable& units = game.Units;
    const CellCoord at = units.Position[unit];
    const int16_t carrier = game.Map.InGrid(at.x, at.y) ? game.Map.At(at.x, at.y).TopUnit : 0;
    if (IsUnitCarried(game, unit, 0) == 0 || carrier <= 0) return false;
    const UnitTypeDefinition& type = game.TypeOf(carrier);
    if (type.CityType != 0 || type.NoAllegiance != 0) return false;
    if (units.Mission[carrier] == kMissionUnloadingUnits) {
        SetUnitMission(game, unit, kMissionUnloadingFromTransport, "");
        return true;
    }
    // While the carrier is not unloading, the passenger's own path and destination are dropped so
    // that no older order outlives the ride.
    SetUnitMission(game, unit, kMissionOnTransport, "");
    FreeUnitPath(game, unit);
    units.Destination[unit].x = 0;
    return true;
}

void AddWeakCities(Game& game, int16_t unit, int16_t area) {
    const UnitTable& units = game.Units;
    const int16_t owner = units.Owner[unit];
    const UnitTypeDefinition& type = game.TypeOf(unit);
    // The 0.01 prevents division by zero and makes the division fractional. With 95 of 100 cells
    // known the ratio is about 0.95 and passes; with 90 of 100 it is just under 0.9 and fails, as
    // does an area of size 0.
    const double charted =
        OwnAreaSize(game, owner, area) / (OwnAreaTrueSize(game, owner, area) + 0.01);
    if (charted <= kChartedForCities || type.CanTakeCity == 0 || type.CanDefendCity == 0 ||
        game.Computer.EarlyStageFlag != 0)
        return;
    const std::vector<int16_t>& values = game.Computer.Areas[owner].CityValue;
    for (int16_t c = 1; c <= units.CityCount; ++c) {
        const int16_t value = Entry(values, c);
        // Only values of 0 or less qualify, and a city without an entry reads as 0. Adding 5 keeps
        // their order: 0 becomes 5 and -8 becomes -3.
        if (value > 0) continue;
        const CellCoord from = units.Position[unit], to = units.Position[c];
        if (CanReachCell(game, units.UnitType[unit], from.x, from.y, to.x, to.y) == 0) continue;
        AddCandidate(game, kCityKind, unit, to, 0, static_cast<int16_t>(value + 5),
                     &game.Computer.Work.LandTargetCells);
    }
}

void AddTransports(Game& game, int16_t unit, int16_t area) {
    const UnitTable& units = game.Units;
    AiWorkArrays& work = game.Computer.Work;
    const UnitClassList& list = game.Computer.ClassLists[units.Owner[unit]][kTransportClass];
    for (int16_t i = 1; i <= list.Count && i < static_cast<int>(list.Units.size()); ++i) {
        const int16_t t = list.Units[i];
        if (t <= 0 || t > units.UnitCount) continue;
        const int16_t loadArea = Entry(work.TransportLoadArea, t);
        if (units.Mission[t] == kMissionLoadingUnits) {
            // The load dates from the planning call. With MaxContents 6, a load of 5 still
            // attracts units and a load of 6 does not.
            if (Entry(work.TransportLoad, t) >= game.TypeOf(t).MaxContents || area != loadArea)
                continue;
            AddCandidate(game, kTransportKind, unit, units.Position[t], 0, 0,
                         &work.LandTargetCells);
        } else if (units.Mission[t] == kMissionHeadingForLoadingArea && loadArea > 0 &&
                   loadArea == area) {
            AddCandidate(game, kTransportKind, unit, units.Destination[t], 0, 0,
                         &work.LandTargetCells);
        }
    }
}

} // namespace

void ComputerMoveLandUnit(Game& game, int16_t unit) {
    if (unit == 0) {
        PlanLandTactics(game);
        return;
    }
    if (unit < 0 || unit > game.Units.UnitCount) return;
    UnitTable& units = game.Units;
    const int16_t owner = units.Owner[unit];
    AddTargetCandidate(game, 0, 0, 0, 0, 0, 0);
    if (RideCarrier(game, unit)) return;
    int16_t place = 0, weighted = 0;
    if (ComputerGoForRepairs(game, unit, place, weighted) != 0) return;
    // A repair place is entered under the transports' kind, so choosing it below gives the unit
    // kMissionMovingToTransport.
    if (place > 0)
        AddTargetCandidate(game, kTransportKind, unit, units.Position[place].x,
                           units.Position[place].y, weighted, 0);

    if (units.Mission[unit] == kMissionMovingToAttackCity) {
        const CellCoord goal = units.Destination[unit];
        const int16_t top =
            game.Map.InGrid(goal.x, goal.y) ? game.Map.At(goal.x, goal.y).TopUnit : 0;
        // The attack is over when the goal is unset or an own unit now tops its cell; clearing
        // mission, path and destination together leaves no trace of the old order for the choice
        // below.
        if (goal.x == 0 || (top > 0 && units.Owner[top] == owner)) {
            FreeUnitPath(game, unit);
            units.Destination[unit].x = 0;
            units.Mission[unit] = kMissionNothing;
        }
    }
    const CellCoord at = units.Position[unit];
    const int16_t area = AreaOfCell(game, owner, at.x, at.y);
    AddWeakCities(game, unit, area);
    const bool scanned = ScanRangedTargets(game, unit, [&](int16_t enemy, int16_t priority) {
        AddCandidate(game, kEnemyKind, unit, units.LastSeenAt[enemy][owner], 0,
                     static_cast<int16_t>(2 * (priority - 4)), &game.Computer.Work.LandTargetCells);
    });
    // A scan that returns false ends the call before anything is chosen, including the repair
    // place and cities already collected.
    if (!scanned) return;
    AddTransports(game, unit, area);

    const TargetCandidateList& c = game.Computer.Candidates;
    const auto order = CandidatesByDistance(game);
    bool taken = false;
    for (int16_t i : order) {
        const CellCoord cell{c.CandidateX[i], c.CandidateY[i]};
        if (c.CandidateKind[i] == kTransportKind) {
            TakeCandidate(game, unit, cell, kMissionMovingToTransport);
            if (game.Announcements.TraceUnitMove && game.UnitsOnMap.DebugSwitch != 0)
                game.Announcements.TraceUnitMove(unit, std::to_string(unit) + " scheduled to load");
        } else if (c.CandidateKind[i] == kEnemyKind) {
            TakeCandidate(game, unit, cell, kMissionMovingToMeetEnemy);
        } else if (c.CandidateKind[i] == kCityKind) {
            TakeCandidate(game, unit, cell, kMissionGoingToCity);
        } else {
            continue;
        }
        taken = true;
        break;
    }
    WriteTacticsLog(game, "Enemy targets");
    if (!taken) ApplyRoamFallback(game, unit);
}

} // namespace vellumar
