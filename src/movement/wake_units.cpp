/*
 * Takes units off sentry, singly or by cell: the cell route only picks which units to wake and
 * leaves the status change, the carrier test and the cue to the single-unit route.
 */
#include "movement/wake_units.h"

#include <vector>

#include "audio/cues.h"
#include "movement/status_flags.h"
#include "world/cell_occupants.h"

namespace vellumar {

void WakeUnit(Game& game, int16_t unit) {
    auto& units = game.Units;
    if (!units.IsUnit(unit)) return;
    const int16_t carrier = units.Carrier[unit];
    if (carrier > 0 && game.TypeOf(carrier).CityType == 0) return;
    units.Status[unit] = (units.Status[unit] & ~OnSentry) | AwakeHold;
    if (game.Announcements.QuietFlag == 0) PlaySuccessCue(game, -800);
}

void WakeUnitsAt(Game& game, CellCoord cell) {
    const int16_t top = CellOccupant(game, cell.x, cell.y);
    if (!game.Units.IsUnit(top)) return;
    if (game.TypeOf(top).ContainerHit == 4) {
        WakeUnit(game, top);
        return;
    }
    // The slots come from the top unit's own Position, not from the cell argument.
    auto& units = game.Units;
    // Copied: waking never moves a unit, but the index must not be read while it could.
    const auto slots = units.SlotsAt(units.Position[top]);
    for (int16_t unit : std::vector<int16_t>(slots.begin(), slots.end())) {
        if (unit == top || units.UnitType[unit] == 0) continue;
        const int16_t owner = units.Owner[unit];
        // IsPlayerIndex is asked first because the owner then indexes Players.
        if (IsPlayerIndex(owner) && game.Players[owner].IsComputer != 0) continue;
        WakeUnit(game, unit);
    }
}

} // namespace vellumar
