// The flight reflex: a computer unit on a threatened cell heads for the nearest safe one.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// -1 with mission RunningAway and the refuge as Destination: the first unthreatened cell
// the unit's type can reach, ring by ring up to 6, column then row within a ring. 0, with
// nothing changed, on an unthreatened cell, inside a city or a transport, or with no refuge.
int16_t ComputerRunAway(Game& game, int16_t unit);

} // namespace vellumar
