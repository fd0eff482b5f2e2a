// Everything that follows a unit's step, once the unit stands in its new cell (or was left
// where it was): cell lock, goal, carrier link, scans, carriers taking units along,
// refreshes, mine fields, sightings, network updates, own-city rules, the move sound, the
// move and fuel count, flight paths and the cursor.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Completes the step of the SelectedUnit from MoveOrigin to its Position. A non-zero
// `announce` passes on to the scan after the move (key moves pass -1). A step refused by
// the network cell lock is undone and not counted; a unit reaching its owner's goal ends
// the game and nothing else happens; a unit destroyed by a mine field ends the completion.
// A step that did not change cell still counts a move and uses fuel.
void CompleteUnitMove(Game& game, int16_t announce);

// The same completion for any unit, whoever owns it; the cursor, the unit list's anchor and
// the selection change only when it is the SelectedUnit.
void CompleteMoveOf(Game& game, int16_t unit, int16_t announce);

// A unit on water next to land of a land mass the local player does not know: its orders
// are cleared, it is woken, and the player hears of the new land. At most one notice.
void ReportNewTerrainSpotted(Game& game, int16_t unit);

} // namespace vellumar
