// Computer land units: ride and leave transports, board loading ones, meet enemies, defend weak own
// cities, explore.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Sets the unit's mission and Destination (or leaves them); never moves it, though the
// ranged scan may bombard. Unit 0 is the period's planning call that renews the class's
// per-period state.
void ComputerMoveLandUnit(Game& game, int16_t unit);

} // namespace vellumar
