// Keeping the map cursor where it may be.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Puts the MapCursor back on the map, one bump cue for each coordinate corrected; while
// the initial placement runs, a cursor outside the local player's placement zone bumps
// and goes back to (previousX, previousY). Then the cursor cell is reported.
void ClampCursor(Game& game, int16_t previousX, int16_t previousY);

} // namespace vellumar
