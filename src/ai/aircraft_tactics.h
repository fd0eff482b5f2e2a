// Computer aircraft: attack within fuel range, repairs, excursions from a base, flights between own
// cities.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Sets the unit's mission and Destination (or leaves them); never moves it, though the
// ranged scan may bombard. Unit 0 is the period's planning call that renews the class's
// per-period state.
void ComputerMoveAircraft(Game& game, int16_t unit);

} // namespace vellumar
