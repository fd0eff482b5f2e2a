// The first reflex of a computer aircraft that uses fuel: turn back to refuel in time.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// -1 when the unit has been sent (mission ReturningToFuel, stored directly) toward the
// highest-numbered own place that can refuel it and lies within its fuel; 0 when a place is
// still comfortably within reach, when the last place looked at is beyond its fuel or under
// it, or when it does not fly on fuel.
int16_t ComputerReturnToRefuel(Game& game, int16_t unit);

} // namespace vellumar
