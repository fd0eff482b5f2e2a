// The look-around report: the eight cells round a unit or the cursor.
//
// STAND-IN until the spoken reports are built: SpeakSurroundings speaks nothing yet.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Speaks the map borders, the units and the ground round the unit (0: the MapCursor).
// Mode 0 everything, 1 without own units, 2 without the ground, 3 without both.
inline void SpeakSurroundings(Game& /*game*/, int16_t /*unit*/, int16_t /*mode*/) {}

} // namespace vellumar
