/*
 * Turns a fuel-burning aircraft back while an own refuelling place is still just within reach.
 * Nothing is written until the pass over the units is done, so a return of 0 leaves the old path,
 * destination and mission alone.
 */
#include "ai/refuel.h"

#include "ai/missions.h"
#include "movement/path_pool.h"
#include "world/cell_occupants.h"
#include "world/unit_rules.h"

namespace vellumar {

int16_t ComputerReturnToRefuel(Game& game, int16_t unit) {
    UnitTable& units = game.Units;
    if (!units.IsUnit(unit)) return 0;
    const UnitTypeDefinition& type = game.TypeOf(unit);
    if (type.UsesFuel == 0 || type.ByAir == 0) return 0;
    const int16_t fuel = UnitFuelLeft(game, unit);
    int16_t chosen = 0, d = 0;
    for (int16_t v = 1; v <= units.UnitCount; ++v) {
        if (units.UnitType[v] == 0 || units.Owner[v] != units.Owner[unit]) continue;
        if (!TypeCanFuel(game, units.UnitType[v], units.UnitType[unit])) continue;
        d = UnitDistance(game, v, unit);
        // With fuel 7, a place at distance 5 ends the call at once, one at 6 or 7 is remembered,
        // and one at 8 is passed over.
        if (fuel > d + 1) return 0;
        if (fuel >= d) chosen = v;
    }
    if (d <= 0 || d > UnitFuelLeft(game, unit) || chosen == 0) return 0;
    FreeUnitPath(game, unit);
    units.Destination[unit] = units.Position[chosen];
    units.Mission[unit] = kMissionReturningToFuel;
    return -1;
}

} // namespace vellumar
