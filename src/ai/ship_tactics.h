// Computer ships: targets shared out by committed hits, repairs at port, exploring and random
// moves.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Sets the unit's mission and Destination (or leaves them); never moves it, though the
// ranged scan may bombard. Unit 0 is the period's planning call that renews the class's
// per-period state.
void ComputerMoveShip(Game& game, int16_t unit);

} // namespace vellumar
