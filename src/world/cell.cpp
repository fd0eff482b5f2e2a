#include "world/cell.h"

#include <algorithm>
#include <cstdlib>

namespace vellumar {

void StepInDirection(int16_t direction, int16_t& x, int16_t& y, int16_t n) {
    // Four independent tests, so that each diagonal takes both of its components.
    if (direction == NorthWest || direction == North || direction == NorthEast) y += n;
    if (direction == NorthEast || direction == East || direction == SouthEast) x += n;
    if (direction == SouthEast || direction == South || direction == SouthWest) y -= n;
    if (direction == SouthWest || direction == West || direction == NorthWest) x -= n;
}

int16_t CellDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return static_cast<int16_t>(std::max(std::abs(x1 - x2), std::abs(y1 - y2)));
}

} // namespace vellumar
