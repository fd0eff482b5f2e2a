// What the map rules keep between calls: the region grids, the map's sectors, the last
// traced path, the last bombard refusal, the threat map, and the working buffers of the
// region labelling and the path search. The buffers are sized from the map and reused, so
// a search allocates nothing once the map size is known.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/threat_map.h"
#include "world/cell.h"

namespace vellumar {

// A value per cell (0..W, 0..H), x varying fastest; row and column 0 exist but are unused.
template <typename T> class CellGrid {
  public:
    // Every entry set to the value; storage is reused when the size does not grow.
    void Reset(int16_t width, int16_t height, T value = T{}) {
        width_ = width < 0 ? 0 : width;
        height_ = height < 0 ? 0 : height;
        cells_.assign(static_cast<size_t>(width_ + 1) * (height_ + 1), value);
    }
    int16_t Width() const { return width_; }
    int16_t Height() const { return height_; }
    bool InGrid(int x, int y) const { return x >= 0 && x <= width_ && y >= 0 && y <= height_; }
    bool Empty() const { return cells_.empty(); }
    // Callers check InGrid first for a cell that may lie outside.
    T& At(int x, int y) { return cells_[static_cast<size_t>(y) * (width_ + 1) + x]; }
    T At(int x, int y) const { return cells_[static_cast<size_t>(y) * (width_ + 1) + x]; }

  private:
    int16_t width_ = 0;
    int16_t height_ = 0;
    std::vector<T> cells_;
};

// One ninth of the map: first and last column, first and last row, inclusive.
struct MapSector {
    int16_t x1 = 0;
    int16_t y1 = 0;
    int16_t x2 = 0;
    int16_t y2 = 0;
};

// The cells of the last traced path: Cells[0] is the target (entry 1), each following
// cell a neighbour of the one before, the last the start. Cells.size() == Count.
struct TracedPath {
    std::vector<CellCoord> Cells;
    int16_t Count = 0;
};

struct MapRulesState {
    // Regions: land and water regions numbered in one sequence; 0 = in no region.
    CellGrid<int16_t> LandRegionGrid;
    CellGrid<int16_t> WaterRegionGrid;
    int16_t RegionsLabelled = 0; // -1 while the grids describe the current map

    // Areas of the true map, and the menu's switch that shows the true map to everyone.
    int16_t LandCellCount = 0;
    int16_t SeeAllTerrain = 0;
    // Players (bit p) whose areas were numbered by a caller that changes neither the map nor
    // the charts before it clears the bit: NumberMapAreas leaves their areas as they stand.
    uint8_t AreasKeptNumbered = 0;

    // Sectors, indexed [column - 1][row - 1]; filled by BuildMapSectors.
    std::array<std::array<MapSector, 3>, 3> MapSectors{};

    TracedPath PathResult;

    // The reason the last failing bombard test gave; a passing test leaves it alone.
    std::string BombardRefusal;

    ThreatMap Threats;

    // Working buffers, valid only during one call.
    std::vector<int16_t> RegionCellCount; // cells per region number
    std::vector<CellCoord> SearchStack;
    // The path search's: a stamp holds the search's generation and which of its floods have
    // settled the cell (pushed or closed), so no search clears the grid; MarkedCells are the
    // cells whose PathMark the last search set, cleared by the next one.
    CellGrid<uint32_t> SearchStamps;
    uint32_t SearchGeneration = 0;
    std::vector<CellCoord> MarkedCells;
    // Searches that walked the map since the game began; the benchmarks read it.
    int64_t PathSearchCount = 0;
};

} // namespace vellumar
