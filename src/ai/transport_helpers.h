// Where a computer transport lands its troops, how it approaches a land area, and where it
// goes for repairs.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Chooses the nearest landing goal by path: an enemy city hit undefended in the last five
// periods, an own battleship bound for an enemy city (within 15 cells), or the landing
// spot of AiFindTargetCell; mission HeadingForDropOff, or LookingForNewLand with the
// Destination kept when there is none. Sets TransportGoalHostile for a city or an escort.
void ChooseTransportGoal(Game& game, int16_t transport);

// `to` gets a cell just outside the area next to the area's cell nearest `from`; true when
// the unit has a path from `from` to it. False with `to` unchanged when the area fills the
// whole block around that cell.
bool FindDropOffApproach(Game& game, int16_t unit, CellCoord from, CellCoord& to, int16_t area);

// Sends the transport to the own city on a sea wider than a quarter of the map that it
// reaches in the fewest steps; the mission is left as it is.
void HeadForNearestOwnCity(Game& game, int16_t transport);

} // namespace vellumar
