// The scratch list of cells a computer unit's tactic gathers before it chooses one.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Kind 0 empties the list; any other kind appends (kind, x, y, distance, link 0). A given
// distance other than 0 is stored as it is; with distance 0 it is the unit's cell distance
// to (x, y) plus the addend. A negative distance is stored as 0.
void AddTargetCandidate(Game& game, int16_t kind, int16_t unit, int16_t x, int16_t y,
                        int16_t distance, int16_t addend);

} // namespace vellumar
