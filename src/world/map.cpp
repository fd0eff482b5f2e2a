#include "world/map.h"

#include <cassert>

namespace vellumar {

void MapGrid::Recreate(int16_t width, int16_t height) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    MapCell fresh;
    fresh.Charted.fill(-1);
    cells_.assign(static_cast<size_t>(width_ + 1) * (height_ + 1), fresh);
}

size_t MapGrid::Index(int x, int y) const {
    assert(InGrid(x, y));
    return static_cast<size_t>(y) * (width_ + 1) + x;
}

} // namespace vellumar
