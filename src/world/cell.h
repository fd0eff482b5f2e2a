// Cells, directions and distances: how every part of the game addresses the map.
#pragma once

#include <cstdint>

namespace vellumar {

// A cell's column (x, growing eastwards) and row (y, growing northwards). Map cells are
// 1..W by 1..H; (0, 0) means no cell.
struct CellCoord {
    int16_t x = 0;
    int16_t y = 0;
    friend bool operator==(CellCoord, CellCoord) = default;
};

// 1 to 8, clockwise from north.
enum CompassDirection : int16_t {
    North = 1,
    NorthEast = 2,
    East = 3,
    SouthEast = 4,
    South = 5,
    SouthWest = 6,
    West = 7,
    NorthWest = 8,
};

// x in the low 16 bits, y in the high 16 bits: a cell copied as one 32-bit value.
constexpr int32_t PackCell(int16_t x, int16_t y) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                static_cast<uint16_t>(x));
}
constexpr int32_t PackCell(CellCoord c) {
    return PackCell(c.x, c.y);
}

constexpr CellCoord UnpackCell(int32_t packed) {
    return {static_cast<int16_t>(packed & 0xFFFF),
            static_cast<int16_t>(static_cast<uint32_t>(packed) >> 16)};
}

inline void UnpackCellPair(CellCoord cell, int16_t& x, int16_t& y) {
    x = cell.x;
    y = cell.y;
}

// Moves (x, y) n cells in the direction; any other direction value leaves the pair alone.
// The result may lie off the map: callers test it.
void StepInDirection(int16_t direction, int16_t& x, int16_t& y, int16_t n);

// The larger of the column and row differences: a diagonal step counts as one cell.
int16_t CellDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
inline int16_t CellDistance(CellCoord a, CellCoord b) {
    return CellDistance(a.x, a.y, b.x, b.y);
}

} // namespace vellumar
