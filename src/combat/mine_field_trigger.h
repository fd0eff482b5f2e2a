// A unit that has just entered a cell meets the mine fields other players laid there: an
// aircraft passes over, a unit that lays mine fields itself detects them, any other may set
// them off and be damaged or destroyed.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Always 0; the caller reads the unit's UnitType afterwards (0: it died on the mine field).
// A call made while another runs (its explosion sound pumps events) does nothing.
int16_t TriggerMineField(Game& game, int16_t unit);

// The explosion: the friendly sound for the local player's unit, else the enemy one.
void PlayMineSound(Game& game, int16_t owner);

} // namespace vellumar
