// The regional picture: what one player knows of every area of the map, its own units by
// type and behaviour class, and the value of each of its cities.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Rebuilds the player's area tables, class lists and city values from the unit table, the
// map and the area numbering (it numbers the player's areas first), and rewrites
// CitiesOnSeveralMasses. Player outside 1..5: nothing changes. Rebuilding twice gives the
// same tables; nothing of the previous call is carried over.
void BuildPlayerAreaTable(Game& game, int16_t player);

} // namespace vellumar
