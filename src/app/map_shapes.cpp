/*
 * Sets cells around the map cursor to land or water, as a disc measured cell by cell or as a
 * random blob. The blob grows on a scratch grid first, so its growth does not depend on the map's
 * edges; the finished shape is then copied over and whatever falls off the map is dropped. Its
 * seeds and its growth box are worked out separately from the same height and width, and the
 * random steps come from the game's own generator.
 */
#include "app/map_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace vellumar {

namespace {

constexpr int kGrid = 100;  // the blob's scratch grid, 0..99 each way
constexpr int kCentre = 50; // the grid cell that lies on the cursor

// Cutting off the fraction turns a draw from 0 up to, but not including, 1 into -1, 0 or 1, each a
// third of the range.
int DrawStep(Game& game) {
    return static_cast<int>(game.Rnd() * 3.0f) - 1;
}

} // namespace

std::vector<FractilePoint> FractileSeeds(int h, int w) {
    if (w == h) return {{kCentre, kCentre}};
    const int longSide = std::max(w, h), shortSide = std::min(w, h);
    // With unequal sides the ratio is above 1, so n is at least 2 and the division by n - 1 below
    // holds. For 20 rows by 60 columns n is 4, k 11, first 30, last 68 and step 13: the seeds are
    // 30, 43, 56 and 69, the last one pulled back to 68.
    const int n =
        static_cast<int>(static_cast<float>(longSide) / static_cast<float>(shortSide) + 1.0f);
    const int k = Nearest(shortSide / 2.0 + 1);
    const int first = Nearest((99 - longSide) / 2.0 + k);
    const int last = Nearest(99 - (99 - longSide) / 2.0 - k);
    const int step = Nearest(static_cast<double>(last - first) / (n - 1));
    // The rounded step can carry the last seeds past `last` (a 1 x 98 box reaches column
    // 100, outside the grid): a seed stays between the first and the last.
    const int lowest = std::min(first, last), highest = std::max(first, last);
    std::vector<FractilePoint> seeds;
    for (int i = 0; i < n; ++i) {
        // In a nearly square box the first seed can lie past the last (99 by 98 gives 50 and 49),
        // and std::clamp needs its bounds in order.
        const int along = std::clamp(first + i * step, lowest, highest);
        seeds.push_back(w < h ? FractilePoint{kCentre, along} : FractilePoint{along, kCentre});
    }
    return seeds;
}

FractileBox FractileGrowthBox(int h, int w) {
    // Both ends are inclusive: width 5 gives columns 48 to 52, width 20 gives 40 to 60. The limits
    // 1 and 99 keep every walk inside the grid.
    return {std::max(1, Nearest(kCentre - w / 2.0)),
            std::min(kGrid - 1, Nearest(kCentre + w / 2.0)),
            std::max(1, Nearest(kCentre - h / 2.0)),
            std::min(kGrid - 1, Nearest(kCentre + h / 2.0))};
}

int32_t Nearest(double value) {
    return static_cast<int32_t>(std::nearbyint(value));
}

void CreateRound(Game& game, int16_t radius, int16_t waterPlacement) {
    const int16_t width = game.Map.Width(), height = game.Map.Height();
    const CellCoord c = game.MapCursor;
    for (int x = 1; x <= width; ++x) {
        for (int y = 1; y <= height; ++y) {
            const double dx = c.x - x, dy = c.y - y;
            // With radius 2 a cell 2 across and 1 down (2.24, rounded to 2) belongs to the disc,
            // one 2 across and 2 down (2.83, rounded to 3) does not.
            if (Nearest(std::sqrt(dx * dx + dy * dy)) <= radius)
                game.Map.At(x, y).Land = waterPlacement == 0 ? -1 : 0;
        }
    }
}

void CreateFractile(Game& game, int16_t shapeHeight, int16_t shapeWidth, int16_t shapeArea,
                    int16_t waterPlacement) {
    const int h = shapeHeight, w = shapeWidth;
    // A short side of 0 would divide by zero in the seed count, and a side of 100 would not fit
    // the grid.
    if (h < 1 || w < 1 || h >= kGrid || w >= kGrid) return;
    std::array<std::array<bool, kGrid>, kGrid> grid{};
    const std::vector<FractilePoint> seeds = FractileSeeds(h, w);
    const FractileBox box = FractileGrowthBox(h, w);
    const auto [left, right, bottom, top] = box;
    const auto inBox = [&box](int x, int y) {
        return x >= box.left && x <= box.right && y >= box.bottom && y <= box.top;
    };
    // The box holds at least one cell and the walks fill it: an area above the box is capped
    // so that the loop ends.
    const int area = std::min<int>(shapeArea, (right - left + 1) * (top - bottom + 1));
    int filled = 0;
    // The seeds take turns. A seed's first turn can fill two cells, its own and the walk's, so the
    // blob may end one cell above the area.
    for (size_t i = 0; filled < area; i = (i + 1) % seeds.size()) {
        auto [x, y] = seeds[i];
        if (!grid[x][y]) grid[x][y] = true, ++filled;
        // The walk starts from a copy of the seed, crosses filled cells and ends at the first
        // empty one, which it fills. Leaving the box ends it with nothing filled.
        for (;;) {
            const int dx = DrawStep(game), dy = DrawStep(game);
            x += dx, y += dy;
            if (!inBox(x, y)) break;
            if (!grid[x][y]) {
                grid[x][y] = true, ++filled;
                break;
            }
        }
    }
    const CellCoord c = game.MapCursor;
    for (int gx = 1; gx < kGrid; ++gx) {
        for (int gy = 1; gy < kGrid; ++gy) {
            if (!grid[gx][gy]) continue;
            // Grid cell 50 falls on the cursor: with the cursor at column 10, grid column 53 is
            // map column 13 and grid column 30 is -10, which is dropped.
            MapCell* cell = game.Map.Find(c.x + gx - kCentre, c.y + gy - kCentre);
            if (cell == nullptr || !game.Map.OnMap(c.x + gx - kCentre, c.y + gy - kCentre))
                continue;
            cell->Land = waterPlacement == 0 ? -1 : 0;
        }
    }
}

} // namespace vellumar
