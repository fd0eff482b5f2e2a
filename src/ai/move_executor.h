// The computer player's own one-cell step: the same checks and consequences as a human
// unit's step, in a fixed order, without the human move routines.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Moves the unit one cell to (x, y) or leaves it where it is (failed terrain roll, a cell
// not adjacent, held or forbidden, a refused cell lock). Refusals by distance or by the
// cell drop its stored path. On a move: sightings, mine fields, landing where it can
// refuel, carried units and, in the continuous turn modes, the adjacency notice; sets the
// driver's acted flag.
void ExecuteComputerMove(Game& game, int16_t unit, int16_t x, int16_t y);

// The local player hears (once per move) that the computer unit has come next to one of
// his units, the lowest-numbered one.
void AnnounceComputerAdjacency(Game& game, int16_t unit);

} // namespace vellumar
