// The map: a grid of cells, x the column (eastwards), y the row (northwards).
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <vector>

#include "world/cell.h"
#include "world/unit_table.h"

namespace vellumar {

constexpr int16_t kMinMapSide = 15;
constexpr int16_t kMaxMapSide = 99;

struct MapCell {
    int16_t TopUnit = 0;                            // the unit the cell shows; 0 none
    int16_t Land = 0;                               // -1 land, 0 water
    std::array<int16_t, kPlayerSlots> Charted{};    // -1: the player knows the cell
    std::array<int16_t, kPlayerSlots> AreaNumber{}; // player 0: the true map
    int32_t MineFields = 0;                         // laid and detected bits per player
    int16_t Terrain = 0;                            // below 1: plain land or water
    int32_t PathMark = 0;                           // scratch of the path search
    int16_t AreaNameIndex = 0;                      // 0: no name
};

// Cells (0..W, 0..H), x varying fastest. Row 0 and column 0 exist so that the position
// (0, 0) can be looked up; only 1..W by 1..H belong to the map.
class MapGrid {
  public:
    MapGrid() { Recreate(0, 0); }

    // A new grid of W by H cells: all water, charted for every player, all else 0.
    void Recreate(int16_t width, int16_t height);

    int16_t Width() const { return width_; }
    int16_t Height() const { return height_; }

    // Inside the grid, row and column 0 included.
    bool InGrid(int x, int y) const { return x >= 0 && x <= width_ && y >= 0 && y <= height_; }
    bool OnMap(int x, int y) const { return x >= 1 && x <= width_ && y >= 1 && y <= height_; }

    // Callers check InGrid (or OnMap) first for any cell that comes from outside.
    MapCell& At(int x, int y) { return cells_[Index(x, y)]; }
    const MapCell& At(int x, int y) const { return cells_[Index(x, y)]; }
    MapCell& At(CellCoord c) { return At(c.x, c.y); }
    const MapCell& At(CellCoord c) const { return At(c.x, c.y); }

    // nullptr outside the grid.
    MapCell* Find(int x, int y) { return InGrid(x, y) ? &cells_[Index(x, y)] : nullptr; }
    const MapCell* Find(int x, int y) const {
        return InGrid(x, y) ? &cells_[Index(x, y)] : nullptr;
    }

  private:
    // Inline: the path search and the sightings ask it for every cell they touch.
    size_t Index(int x, int y) const {
        assert(InGrid(x, y));
        return static_cast<size_t>(y) * (width_ + 1) + x;
    }
    int16_t width_ = 0;
    int16_t height_ = 0;
    std::vector<MapCell> cells_;
};

} // namespace vellumar
