#include "world/regions.h"

#include <algorithm>
#include <cmath>

#include "world/terrain_rules.h"

namespace vellumar {

namespace {

// Bits of the passability grid of one labelling.
constexpr int16_t kWaterBit = 1024;
constexpr int16_t kLandBit = 2048;
constexpr int16_t kBothBits = kWaterBit | kLandBit;
constexpr int16_t kVisitedBit = 4096;
constexpr int16_t kVisitedBoth = kBothBits | kVisitedBit;

// Steps 2 to 4 of the labelling: which kinds of unit may cross each cell. Cities count as
// both; a stationary installation that carries land units across water (or ships across
// land) adds the other kind to its cell.
void MarkPassability(Game& game) {
    auto& pass = game.MapRules.PassabilityGrid;
    const MapGrid& map = game.Map;
    for (int16_t x = 1; x <= map.Width(); ++x) {
        for (int16_t y = 1; y <= map.Height(); ++y) {
            if (TerrainImpassable(game, x, y)) continue;
            if (map.At(x, y).Land == 0)
                pass.At(x, y) = kWaterBit;
            else if (!TerrainBlocksLandUnit(game, 0, x, y))
                pass.At(x, y) = kLandBit;
        }
    }
    const UnitTable& units = game.Units;
    const int16_t lastCity = std::min(units.CityCount, units.UnitCount);
    for (int16_t city = 1; city <= lastCity; ++city) {
        const CellCoord at = units.Position[city];
        if (map.OnMap(at.x, at.y)) pass.At(at.x, at.y) = kBothBits;
    }
    for (int16_t unit = lastCity + 1; unit <= units.UnitCount; ++unit) {
        const UnitTypeDefinition& def = game.TypeOf(unit);
        const CellCoord at = units.Position[unit];
        if (!def.NoAllegiance || def.Moves != 0 || def.ContainList.empty()) continue;
        if (!map.OnMap(at.x, at.y)) continue;
        const bool onLand = map.At(at).Land != 0;
        for (const int16_t contained : def.ContainList) {
            const UnitTypeDefinition& carried = game.Rules.Type(contained);
            if (carried.ByAir) continue;
            if (carried.ByLand && !onLand) pass.At(at.x, at.y) |= kLandBit;
            if (carried.BySea && onLand) pass.At(at.x, at.y) |= kWaterBit;
        }
    }
}

// The cells under units that count as both land and water: before every new region their
// visited mark is cleared, so that a later fill of the other kind (or of another region of
// the same kind) can take them in too.
void CollectSharedCells(Game& game) {
    auto& shared = game.MapRules.SharedCells;
    shared.clear();
    const auto& pass = game.MapRules.PassabilityGrid;
    for (int16_t unit = 1; unit <= game.Units.UnitCount; ++unit) {
        const CellCoord at = game.Units.Position[unit];
        if (game.Map.OnMap(at.x, at.y) && pass.At(at.x, at.y) == kBothBits) shared.push_back(at);
    }
}

// One region: a fill from (x, y) over the cells that its kind may cross and that no fill
// has visited since the shared cells were last released.
void FillRegion(Game& game, int16_t x, int16_t y, int16_t region) {
    auto& state = game.MapRules;
    auto& pass = state.PassabilityGrid;
    const bool land = game.Map.At(x, y).Land != 0;
    auto& grid = land ? state.LandRegionGrid : state.WaterRegionGrid;
    const int16_t kindBit = land ? kLandBit : kWaterBit;
    auto& stack = state.SearchStack;
    const auto visit = [&](int16_t cx, int16_t cy) {
        stack.push_back({cx, cy});
        pass.At(cx, cy) |= kVisitedBit;
        grid.At(cx, cy) = region;
    };
    stack.clear();
    visit(x, y);
    while (!stack.empty()) {
        const CellCoord c = stack.back();
        stack.pop_back();
        for (int a = c.x - 1; a <= c.x + 1; ++a) {
            for (int b = c.y - 1; b <= c.y + 1; ++b) {
                if (!game.Map.OnMap(a, b)) continue;
                const int16_t value = pass.At(a, b);
                if ((value & kVisitedBit) || !(value & kindBit)) continue;
                visit(static_cast<int16_t>(a), static_cast<int16_t>(b));
            }
        }
    }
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
    const int16_t width = game.Map.Width();
    const int16_t height = game.Map.Height();
    state.LandRegionGrid.Reset(width, height);
    state.WaterRegionGrid.Reset(width, height);
    state.PassabilityGrid.Reset(width, height);
    state.SearchStack.reserve(static_cast<size_t>(width + 1) * (height + 1));

    MarkPassability(game);
    CollectSharedCells(game);

    auto& pass = state.PassabilityGrid;
    int16_t region = 0;
    for (int16_t x = 1; x <= width; ++x) {
        for (int16_t y = 1; y <= height; ++y) {
            if (pass.At(x, y) & kVisitedBit) continue;
            for (const CellCoord at : state.SharedCells)
                if (pass.At(at.x, at.y) == kVisitedBoth) pass.At(at.x, at.y) = kBothBits;
            // A cell that counts as both never starts a region.
            if (pass.At(x, y) == kBothBits) continue;
            FillRegion(game, x, y, ++region);
        }
    }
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
    if (player == 0) state.LandCellCount = 0;
    areas.AreaSize.clear();
    areas.AreaCount = 0;
    for (int16_t x = 1; x <= map.Width(); ++x)
        for (int16_t y = 1; y <= map.Height(); ++y)
            map.At(x, y).AreaNumber[player] = 0;

    const auto eligible = [&](const MapCell& cell) {
        return player == 0 || cell.Charted[player] == -1;
    };
    auto& stack = state.SearchStack;
    stack.reserve(static_cast<size_t>(map.Width() + 1) * (map.Height() + 1));
    int16_t counter = 0;
    for (int16_t x = 1; x <= map.Width(); ++x) {
        for (int16_t y = 1; y <= map.Height(); ++y) {
            MapCell& start = map.At(x, y);
            if (start.AreaNumber[player] != 0 || !eligible(start)) continue;
            const int16_t kind = start.Land;
            ++counter;
            int16_t size = 1;
            start.AreaNumber[player] = counter;
            stack.clear();
            stack.push_back({x, y});
            while (!stack.empty()) {
                const CellCoord c = stack.back();
                stack.pop_back();
                for (int a = c.x - 1; a <= c.x + 1; ++a) {
                    for (int b = c.y - 1; b <= c.y + 1; ++b) {
                        if (!map.OnMap(a, b) || (a == c.x && b == c.y)) continue;
                        MapCell& cell = map.At(a, b);
                        if (cell.AreaNumber[player] != 0 || cell.Land != kind || !eligible(cell))
                            continue;
                        stack.push_back({static_cast<int16_t>(a), static_cast<int16_t>(b)});
                        cell.AreaNumber[player] = counter;
                        ++size;
                    }
                }
            }
            // Close the area.
            areas.AreaSize.resize(counter);
            areas.AreaIsLand.resize(counter);
            areas.AreaSize[counter - 1] = size;
            areas.AreaIsLand[counter - 1] = kind;
            areas.AreaCount = counter;
            if (player == 0 && kind != 0) state.LandCellCount += size;
        }
    }

    if (player != 0 || !state.SeeAllTerrain) return;
    for (int16_t x = 1; x <= map.Width(); ++x) {
        for (int16_t y = 1; y <= map.Height(); ++y) {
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
