// Naming and re-terraining parts of land and water masses.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar::mapbuilder {

// The region at (x1, y1): the cells reached from it through side neighbours with the same
// Land and AreaNameIndex. Returns its size. Unless `countOnly` is set, every cell of it gets
// AreaNameIndex `changeTo` and, with `tType` 1 or more, Terrain tType - 1. Leaves every
// cell's PathMark at 0 or -1 (-1 on the region).
int16_t ManipulateArea(Game& game, int16_t x1, int16_t y1, int16_t countOnly, int16_t changeTo,
                       int16_t tType);

} // namespace vellumar::mapbuilder
