// What each player knows of other players' units: the cell and period where he last saw
// each unit (LastSeenAt, LastSeenTime), kept up to date by sight (a unit's own cell and the
// eight round it) and by radar (a square of the radar range, charting the map as it goes).
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Unit above 0: one scan from what the unit's cell shows, for the unit's owner; a ship of
// the local player announces newly spotted land. Unit 0 with a player: a whole pass over
// that player's units, which then forgets units of other owners last seen (not this
// period) on a cell the pass covered. Unit 0 and player 0, or a bad number: nothing.
void UpdateSightings(Game& game, int16_t unit, int16_t player);

// Forgets the unit for every player, its owner included, once it has become hidden:
// carried, on terrain hidden from sight, or held by the unit its cell shows.
void ForgetUnitSightings(Game& game, int16_t unit);

// Flags, -1 true and 0 false.
// The local player detects the unit now: one of his units is next to it, or a radar range
// of his reaches it with a clear line.
int16_t IsUnitDetectedByPlayer(const Game& game, int16_t unit);
// A unit of the player (-1: the local player; 0: nobody, false) is shown on one of the nine
// cells centred on (x, y) and not hidden from sight.
int16_t PlayerUnitAdjacent(const Game& game, int16_t x, int16_t y, int16_t player);
// A radar fitted to a non-city unit of the local player covers the cell.
int16_t CellInOwnRadarCover(const Game& game, int16_t x, int16_t y);
// The local player last saw some unit of another owner on this cell.
int16_t CellHasLastSeenEnemy(const Game& game, int16_t x, int16_t y);

} // namespace vellumar
