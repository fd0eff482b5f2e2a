/*
 * Replaces the whole grid with fresh cells: a 15 by 15 map takes 256, and a negative side counts
 * as 0.
 */
#include "world/map.h"

namespace vellumar {

void MapGrid::Recreate(int16_t width, int16_t height) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    MapCell fresh;
    fresh.Charted.fill(-1);
    cells_.assign(static_cast<size_t>(width_ + 1) * (height_ + 1), fresh);
}

} // namespace vellumar
