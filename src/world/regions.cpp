#include "world/regions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "world/terrain_rules.h"

namespace vellumar {

namespace {

// Bits of the passability of one labelling.
constexpr int16_t kWaterBit = 1024;
constexpr int16_t kLandBit = 2048;
constexpr int16_t kBothBits = kWaterBit | kLandBit;
constexpr int16_t kVisitedBit = 4096;

// The map in column order (index x * stride + y) with a border of one cell on every side,
// so that the fills need no bounds checks and a scan in index order meets the cells in
// column order. The map's own cells lie in row order, so copies walk them row by row.
struct PaddedLayout {
    explicit PaddedLayout(const MapGrid& map)
        : stride(map.Height() + 2), cells(static_cast<size_t>(map.Width() + 2) * stride),
          neighbours{-stride - 1, -stride, -stride + 1, -1, 1, stride - 1, stride, stride + 1} {}
    int IndexOf(int x, int y) const { return x * stride + y; }

    int stride;
    size_t cells;
    std::array<int, 8> neighbours;
};

// One labelling's working state: which kinds of unit may cross each cell (the border is
// visited and crossable by neither, so no fill enters it), the region of each cell of
// either kind, and the cells counting as both that fills took since the last release.
struct RegionScratch {
    explicit RegionScratch(const MapGrid& map)
        : layout(map), pass(layout.cells, kVisitedBit), land(layout.cells, 0),
          water(layout.cells, 0) {}

    PaddedLayout layout;
    std::vector<int16_t> pass;
    std::vector<int16_t> land;
    std::vector<int16_t> water;
    std::vector<int> takenShared;
    std::vector<int> stack;
};

// Steps 2 to 4 of the labelling: which kinds of unit may cross each cell. Cities count as
// both; a stationary installation that carries land units across water (or ships across
// land) adds the other kind to its cell.
void MarkPassability(const Game& game, RegionScratch& s) {
    const MapGrid& map = game.Map;
    for (int16_t y = 1; y <= map.Height(); ++y) {
        for (int16_t x = 1; x <= map.Width(); ++x) {
            int16_t& pass = s.pass[s.layout.IndexOf(x, y)];
            pass = 0;
            if (TerrainImpassable(game, x, y)) continue;
            if (map.At(x, y).Land == 0)
                pass = kWaterBit;
            else if (!TerrainBlocksLandUnit(game, 0, x, y))
                pass = kLandBit;
        }
    }
    const UnitTable& units = game.Units;
    const int16_t lastCity = std::min(units.CityCount, units.UnitCount);
    for (int16_t city = 1; city <= lastCity; ++city) {
        const CellCoord at = units.Position[city];
        if (map.OnMap(at.x, at.y)) s.pass[s.layout.IndexOf(at.x, at.y)] = kBothBits;
    }
    for (int16_t unit = lastCity + 1; unit <= units.UnitCount; ++unit) {
        const UnitTypeDefinition& def = game.TypeOf(unit);
        const CellCoord at = units.Position[unit];
        if (!def.NoAllegiance || def.Moves != 0 || def.ContainList.empty()) continue;
        if (!map.OnMap(at.x, at.y)) continue;
        const bool onLand = map.At(at).Land != 0;
        int16_t& pass = s.pass[s.layout.IndexOf(at.x, at.y)];
        for (const int16_t contained : def.ContainList) {
            const UnitTypeDefinition& carried = game.Rules.Type(contained);
            if (carried.ByAir) continue;
            if (carried.ByLand && !onLand) pass |= kLandBit;
            if (carried.BySea && onLand) pass |= kWaterBit;
        }
    }
}

// The cells counting as both land and water that earlier fills took are open again, so
// that a later fill of the other kind (or of another region of the same kind) can take
// them in too.
void ReleaseSharedCells(RegionScratch& s) {
    for (const int cell : s.takenShared)
        s.pass[cell] = kBothBits;
    s.takenShared.clear();
}

// One region: a fill from the start over the cells that its kind may cross and that no
// fill has visited since the shared cells were last released. The start itself is taken
// whatever it allows, so a cell closed to both kinds gets a region of its own.
void FillRegion(RegionScratch& s, int start, bool land, int16_t region) {
    auto& grid = land ? s.land : s.water;
    const int16_t kindBit = land ? kLandBit : kWaterBit;
    const auto visit = [&](int cell) {
        if (s.pass[cell] == kBothBits) s.takenShared.push_back(cell);
        s.pass[cell] |= kVisitedBit;
        grid[cell] = region;
        s.stack.push_back(cell);
    };
    s.stack.clear();
    visit(start);
    while (!s.stack.empty()) {
        const int c = s.stack.back();
        s.stack.pop_back();
        for (const int step : s.layout.neighbours) {
            const int16_t value = s.pass[c + step];
            if ((value & kVisitedBit) || !(value & kindBit)) continue;
            visit(c + step);
        }
    }
}

// The region numbers of the scratch into the map's region grids.
void StoreRegionGrids(Game& game, const RegionScratch& s) {
    auto& state = game.MapRules;
    for (int y = 1; y <= game.Map.Height(); ++y) {
        for (int x = 1; x <= game.Map.Width(); ++x) {
            const int cell = s.layout.IndexOf(x, y);
            state.LandRegionGrid.At(x, y) = s.land[cell];
            state.WaterRegionGrid.At(x, y) = s.water[cell];
        }
    }
}

// One player's area numbering: a label above 0 is a cell's area, kClosedCell one the player
// has not charted (or the border), and a cell still to number holds its kind (its Land)
// offset by kToNumber, so that one comparison tells a cell the fill may take.
constexpr int kClosedCell = -1;
constexpr int kToNumber = -100000;

bool StillToNumber(int label) {
    return label < kClosedCell;
}

struct AreaScratch {
    AreaScratch(const MapGrid& map, int16_t player)
        : layout(map), label(layout.cells, kClosedCell) {
        for (int y = 1; y <= map.Height(); ++y) {
            for (int x = 1; x <= map.Width(); ++x) {
                const MapCell& cell = map.At(x, y);
                if (player != 0 && cell.Charted[player] != -1) continue;
                label[layout.IndexOf(x, y)] = kToNumber + cell.Land;
            }
        }
    }

    PaddedLayout layout;
    std::vector<int> label;
    std::vector<int> stack;
};

// Numbers the 8-connected cells of the start's kind reachable from it; returns their count.
int FillArea(AreaScratch& s, int start, int number) {
    const int kind = s.label[start];
    int size = 1;
    s.label[start] = number;
    s.stack.assign(1, start);
    while (!s.stack.empty()) {
        const int c = s.stack.back();
        s.stack.pop_back();
        for (const int step : s.layout.neighbours) {
            const int n = c + step;
            if (s.label[n] != kind) continue;
            s.label[n] = number;
            s.stack.push_back(n);
            ++size;
        }
    }
    return size;
}

} // namespace

bool RegionGridsCurrent(const Game& game) {
    const auto& state = game.MapRules;
    const auto matches = [&](const CellGrid<int16_t>& grid) {
        return !grid.Empty() && grid.Width() == game.Map.Width() &&
               grid.Height() == game.Map.Height();
    };
    return state.RegionsLabelled != 0 && matches(state.LandRegionGrid) &&
           matches(state.WaterRegionGrid);
}

void LabelMapRegions(Game& game) {
    auto& state = game.MapRules;
    const MapGrid& map = game.Map;
    state.LandRegionGrid.Reset(map.Width(), map.Height());
    state.WaterRegionGrid.Reset(map.Width(), map.Height());
    RegionScratch scratch(map);
    MarkPassability(game, scratch);

    int16_t region = 0;
    for (int x = 1; x <= map.Width(); ++x) {
        for (int y = 1; y <= map.Height(); ++y) {
            const int cell = scratch.layout.IndexOf(x, y);
            // A cell that counts as both never starts a region.
            if ((scratch.pass[cell] & kVisitedBit) || scratch.pass[cell] == kBothBits) continue;
            ReleaseSharedCells(scratch);
            FillRegion(scratch, cell, map.At(x, y).Land != 0, ++region);
        }
    }
    StoreRegionGrids(game, scratch);
    state.RegionsLabelled = -1;
    CountRegionSizes(game);
}

void CountRegionSizes(Game& game) {
    auto& state = game.MapRules;
    const auto& water = state.WaterRegionGrid;
    auto& counts = state.RegionCellCount;
    counts.clear();
    for (int16_t x = 1; x <= water.Width(); ++x) {
        for (int16_t y = 1; y <= water.Height(); ++y) {
            const int16_t region = water.At(x, y);
            if (region < 1) continue;
            if (static_cast<size_t>(region) >= counts.size()) counts.resize(region + 1, 0);
            ++counts[region];
        }
    }
    UnitTable& units = game.Units;
    const int16_t lastCity = std::min(units.CityCount, units.UnitCount);
    for (int16_t city = 1; city <= lastCity; ++city) {
        const CellCoord at = units.Position[city];
        const int16_t region =
            water.InGrid(at.x, at.y) && !water.Empty() ? water.At(at.x, at.y) : 0;
        units.RegionSize[city] =
            region < 1 || static_cast<size_t>(region) >= counts.size() ? 0 : counts[region];
    }
}

void NumberMapAreas(Game& game, int16_t player) {
    if (!IsPlayerIndex(player)) return;
    auto& state = game.MapRules;
    if (player > 0 && state.SeeAllTerrain) return;

    MapGrid& map = game.Map;
    PlayerAreas& areas = game.PlayerAreas[player];
    AreaScratch scratch(map, player);
    if (player == 0) state.LandCellCount = 0;
    areas.AreaSize.clear();
    areas.AreaCount = 0; // the kinds of a player who charted nothing stay as they were
    // The scratch runs in column order, so areas are met (and numbered) in column order.
    for (int x = 1; x <= map.Width(); ++x) {
        for (int y = 1; y <= map.Height(); ++y) {
            const int start = scratch.layout.IndexOf(x, y);
            if (!StillToNumber(scratch.label[start])) continue;
            const auto kind = static_cast<int16_t>(scratch.label[start] - kToNumber);
            const auto size = static_cast<int16_t>(FillArea(scratch, start, ++areas.AreaCount));
            areas.AreaSize.push_back(size);
            areas.AreaIsLand.resize(areas.AreaCount);
            areas.AreaIsLand.back() = kind;
            if (player == 0 && kind != 0) state.LandCellCount += size;
        }
    }
    for (int16_t y = 1; y <= map.Height(); ++y)
        for (int16_t x = 1; x <= map.Width(); ++x)
            map.At(x, y).AreaNumber[player] =
                static_cast<int16_t>(std::max(scratch.label[scratch.layout.IndexOf(x, y)], 0));

    if (player != 0 || !state.SeeAllTerrain) return;
    for (int16_t y = 1; y <= map.Height(); ++y) {
        for (int16_t x = 1; x <= map.Width(); ++x) {
            MapCell& cell = map.At(x, y);
            for (int j = 1; j <= kMaxPlayers; ++j) {
                cell.AreaNumber[j] = cell.AreaNumber[0];
                cell.Charted[j] = -1;
            }
        }
    }
    const PlayerAreas& truth = game.PlayerAreas[0];
    const int16_t lastPlayer = std::min(game.PlayerCount, kMaxPlayers);
    for (int16_t i = 1; i <= lastPlayer; ++i) {
        if (!game.Players[i].IsComputer && i != game.LocalPlayer) continue;
        PlayerAreas& copy = game.PlayerAreas[i];
        copy.AreaCount = truth.AreaCount;
        copy.AreaSize.assign(truth.AreaSize.begin(), truth.AreaSize.begin() + truth.AreaCount);
        copy.AreaIsLand.assign(truth.AreaIsLand.begin(),
                               truth.AreaIsLand.begin() + truth.AreaCount);
    }
}

void BuildMapSectors(Game& game) {
    const int16_t width = game.Map.Width();
    const int16_t height = game.Map.Height();
    // Never exactly half-way for the map sizes the game allows.
    const auto a = static_cast<int16_t>(std::lround(width / 3.0));
    const auto b = static_cast<int16_t>(std::lround(height / 3.0));
    auto& sectors = game.MapRules.MapSectors;
    for (int16_t i = 1; i <= 3; ++i) {
        for (int16_t j = 1; j <= 3; ++j) {
            MapSector& s = sectors[i - 1][j - 1];
            s.x1 = static_cast<int16_t>(a * (i - 1) + 1);
            s.x2 = static_cast<int16_t>(a * i);
            s.y1 = static_cast<int16_t>(b * (j - 1) + 1);
            s.y2 = static_cast<int16_t>(b * j + 1); // one row of overlap with the next
        }
    }
    for (int j = 0; j < 3; ++j)
        sectors[2][j].x2 = width;
    for (int i = 0; i < 3; ++i)
        sectors[i][2].y2 = height;
}

int16_t SectorOfCell(const Game& game, int16_t x, int16_t y) {
    if (game.MapBuilderActive) return 0;
    const auto& sectors = game.MapRules.MapSectors;
    for (int16_t i = 1; i <= 3; ++i) {
        for (int16_t j = 1; j <= 3; ++j) {
            const MapSector& s = sectors[i - 1][j - 1];
            if (s.x1 <= x && x <= s.x2 && s.y1 <= y && y <= s.y2)
                return static_cast<int16_t>(i * 10 + j);
        }
    }
    return 0;
}

} // namespace vellumar
