// Computer units of the generic class: decided at most once a period, then hold their orders.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Sets the unit's mission and Destination (or leaves them); never moves it, though the
// ranged scan may bombard. Unit 0 is the period's planning call that renews the class's
// per-period state.
void ComputerMoveGenericUnit(Game& game, int16_t unit);

} // namespace vellumar
