/*
 * Turns an order to go to a cell into state on the unit: a Destination, status bits and, where the
 * search finds no way, a straight line laid into the path pool. No unit changes its cell here; the
 * path steps read that state later. Both player orders release the old stored path before they
 * write the new Destination, because a stored path is handed out only while its goal equals the
 * Destination. A landing aircraft instead copies its Destination from the host it stands in.
 */
#include "movement/path_orders.h"

#include <string>

#include "audio/announce.h"
#include "audio/cues.h"
#include "movement/cell_entry.h"
#include "movement/move_queue.h"
#include "movement/order_commands.h"
#include "movement/path_pool.h"
#include "movement/status_flags.h"
#include "world/cell_occupants.h"
#include "world/path_search.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr int kOrderCueVolume = -800;
constexpr int16_t kNoHostDistance = 999;

std::string Name(const Game& game, int16_t unit) {
    return UnitNameForPlayer(game, unit, -1, 0);
}

// The two comparisons give -1, 0 or +1: from 5 toward 9 yields 6, and from 5 toward 5 stays 5.
int16_t StepToward(int16_t from, int16_t to) {
    return static_cast<int16_t>(from + (to > from) - (to < from));
}

// Lays the straight line from the unit toward (x, y) into the unit's stored path, stopping
// before the first cell the unit may not enter. The line leaves out the unit's own cell.
void LayStraightLine(Game& game, int16_t unit, int16_t x, int16_t y) {
    // Both axes step at once, so the diagonal part comes first: (2,2) toward (5,3) gives (3,3),
    // (4,3), (5,3).
    std::vector<CellCoord> line;
    CellCoord at = game.Units.Position[unit];
    while (at.x != x || at.y != y) {
        const CellCoord next{StepToward(at.x, x), StepToward(at.y, y)};
        if (CheckCellEntry(game, unit, next.x, next.y) == 0) break;
        line.push_back(next);
        at = next;
    }
    TracedPath& path = game.MapRules.PathResult;
    // The pool hands cells out from the back, so the line is reversed to (5,3), (4,3), (3,3). A
    // line blocked at its first cell leaves Count 0, and StoreUnitPath then stores nothing.
    path.Cells.assign(line.rbegin(), line.rend()); // goal first
    path.Count = static_cast<int16_t>(path.Cells.size());
    StoreUnitPath(game, unit);
}

// Whether the fuel the unit has left carries the travelling type to (x, y) in a straight
// line; a city is judged by the aircraft it produces.
bool FuelReaches(const Game& game, int16_t unit, int16_t x, int16_t y) {
    const auto& units = game.Units;
    int travelling = units.UnitType[unit];
    if (game.TypeOf(unit).CityType != 0) {
        const int32_t production = units.Production[unit];
        // With no valid product there is nothing whose fuel could be judged, so the path is
        // allowed.
        if (!game.Rules.IsType(production)) return true;
        travelling = production;
    }
    const UnitTypeDefinition& type = game.Rules.Type(travelling);
    if (type.UsesFuel == 0 || type.ByAir == 0) return true;
    return UnitFuelLeft(game, unit) >= CellDistance(units.Position[unit], {x, y});
}

// The nearest own unit or city the unit can reach that can refuel it, or repair it when it
// is damaged; the lower number on equal distances. 0 for none; `distance` 999 then.
int16_t FindFuelHost(Game& game, int16_t unit, int16_t& distance) {
    auto& units = game.Units;
    const int16_t type = units.UnitType[unit];
    const bool damaged = units.Hits[unit] < game.TypeOf(unit).Hits;
    const CellCoord at = units.Position[unit];
    int16_t host = 0;
    distance = kNoHostDistance;
    for (int16_t k = 1; k <= units.UnitCount; ++k) {
        if (k == unit || units.UnitType[k] <= 0 || units.Owner[k] != game.LocalPlayer) continue;
        // Cities hold the slots up to CityCount, and each counts as a fuelling host whatever
        // TypeCanFuel says.
        const bool fuels = TypeCanFuel(game, units.UnitType[k], type) != 0 || k <= units.CityCount;
        const bool repairs = damaged && TypeCanRepair(game, units.UnitType[k], type) != 0;
        if (!fuels && !repairs) continue;
        const CellCoord there = units.Position[k];
        if (CanReachCell(game, type, at.x, at.y, there.x, there.y) == 0) continue;
        const int16_t d = CellDistance(at, there);
        // The strict comparison keeps the earlier slot on a tie: hosts 3 and 7, both 4 cells away,
        // give 3.
        if (d < distance) {
            distance = d;
            host = k;
        }
    }
    return host;
}

void RequestTickUnlessRunning(Game& game) {
    const MovementState& m = game.Movement;
    if (m.AutoMove != 0 && m.TickMoveInProgress == 0) game.Movement.MovementTickRequested = -1;
}

} // namespace

int16_t SetUnitPath(Game& game, int16_t unit, int16_t x, int16_t y) {
    auto& units = game.Units;
    if (!units.IsUnit(unit)) return 0;
    // This runs before the refusals below, so a refused order still loses its stored path and
    // DirectPath, while Destination and PathSet stay as they were.
    FreeUnitPath(game, unit);
    units.Status[unit] &= ~DirectPath;
    const UnitTypeDefinition& type = game.TypeOf(unit);
    // A city has no moves of its own but may still hold a path for what it builds, hence the
    // second test.
    if (type.Moves == 0 && type.CityType == 0) {
        PlayErrorSound(game);
        return 0;
    }
    const CellCoord at = units.Position[unit];
    if (CellDistance(at, {x, y}) == 0) return 0;
    if (!FuelReaches(game, unit, x, y)) {
        game.services.Say("This flight path is too long for unit's fuel.", 0);
        return 0;
    }
    // A way that exists is searched again and stored by the first step.
    const bool straightLine = FindPath(game, unit, -1, PackCell(at), PackCell(x, y),
                                       kPathSearchLimit, kPathNeighbours) == 0;
    // The old slot must already be free here, since StoreUnitPath does not release it when the
    // pool has to grow.
    if (straightLine) LayStraightLine(game, unit, x, y);

    PlaySuccessCue(game, kOrderCueVolume);
    units.Destination[unit] = {x, y};
    ClearUnitOrders(game, unit);
    // PathSet and DirectPath belong to the order bits dropped together on a new order, so they are
    // set only after ClearUnitOrders.
    units.Status[unit] |= PathSet;
    if (straightLine) units.Status[unit] |= DirectPath;

    const int16_t occupant = CellOccupant(game, x, y);
    if (units.IsUnit(occupant) &&
        PlayersAreEnemies(game, units.Owner[occupant], game.LocalPlayer) != 0) {
        // Only an enemy of the LocalPlayer becomes the target; with any other occupant the unit
        // just gets the path.
        units.TargetUnit[unit] = occupant;
        AnnounceMessage(game, Name(game, unit) + " set to attack " + Name(game, occupant), -1);
    } else {
        AnnounceMessage(game, "Path set for " + Name(game, unit), -1);
    }
    game.SelectedUnit = unit;
    QueueUnitFirst(game, unit);
    return -1;
}

void OrderReturnToFuel(Game& game) {
    auto& units = game.Units;
    const int16_t unit = UnitAtHand(game);
    if (!units.IsUnit(unit)) return;
    int16_t distance = kNoHostDistance;
    const int16_t host = FindFuelHost(game, unit, distance);
    // Fuel equal to the distance is enough: 12 left reaches a host 12 cells away, 11 does not.
    if (UnitFuelLeft(game, unit) < distance) {
        AnnounceMessage(game,
                        "There is no fueling unit or " + game.Rules.General.CityName +
                            " close enough for " + Name(game, unit) + " to return safely to.",
                        -1);
        PlayErrorSound(game);
        ClearUnitOrders(game, unit);
        units.Destination[unit] = {};
        units.TargetUnit[unit] = 0;
        FreeUnitPath(game, unit);
        return;
    }
    int32_t& status = units.Status[unit];
    if (HasStatus(status, kAircraftOrderMemory)) {
        // Only the active order bits go. ClearUnitOrders is left out on this branch so that
        // RoamingAircraft or RandomAircraft survives the flight.
        status &= ~kRoamOrRandomMask; // the aircraft mark brings the order back after landing
    } else {
        const CellCoord there = units.Position[host];
        AnnounceMessage(game,
                        Name(game, unit) + " set to return to " + Name(game, host) + " at " +
                            std::to_string(there.x) + ", " + std::to_string(there.y) + ".",
                        -1);
        ClearUnitOrders(game, unit);
    }
    FreeUnitPath(game, unit);
    units.Destination[unit] = units.Position[host];
    status |= PathSet;
    // AwakeHold is not part of StandingOrderMask, so it needs its own clearing.
    status &= ~AwakeHold;
    RequestTickUnlessRunning(game);
}

void AcquireFlightPathOnArrival(Game& game, int16_t unit) {
    auto& units = game.Units;
    if (!units.IsUnit(unit) || game.TypeOf(unit).ByAir == 0) return;
    const int16_t host = CellOccupant(game, unit, -1);
    if (!units.IsValidSlot(host)) return;
    const int16_t owner = units.Owner[unit];
    int32_t& status = units.Status[unit];
    const bool hostFuels = TypeCanFuel(game, units.UnitType[host], units.UnitType[unit]) != 0;
    // A target whose x is 0 counts as no flight path, even with FlightPathSet on.
    const bool hostHasFlightPath =
        HasStatus(units.Status[host], FlightPathSet) && units.FlightPathTarget[host].x > 0;

    if (units.Owner[host] == owner && hostFuels && IsHumanPlayer(game, owner) != 0 &&
        hostHasFlightPath) {
        // This must come before the AwakeHold test below, which holds only a unit without PathSet;
        // an aircraft sent on from here therefore does not wait for the player.
        status |= PathSet;
        units.Destination[unit] = units.FlightPathTarget[host];
    }
    if (!HasStatus(status, kRoamOrRandomMask) &&
        UnitFuelLeft(game, unit) == game.TypeOf(unit).ReturnOnFuel && !HasStatus(status, PathSet) &&
        owner == game.LocalPlayer)
        status |= AwakeHold;
    // An aircraft with a remembered order leaves here, so its MovesUsed is not raised and it can
    // go on in the same period.
    if (HasStatus(status, kAircraftOrderMemory)) return;
    if (!hostFuels || UnitCanHoldUnit(game, host, unit) == 0) return;
    units.MovesUsed[unit] = game.TypeOf(unit).Moves;
    // Unlike the first assignment, this one asks for CanAcquireFlightPath but not for a human
    // owner, so a computer's aircraft can take the path here too.
    if (hostHasFlightPath && game.TypeOf(unit).CanAcquireFlightPath != 0) {
        status |= PathSet;
        units.Destination[unit] = units.FlightPathTarget[host];
    }
}

} // namespace vellumar
