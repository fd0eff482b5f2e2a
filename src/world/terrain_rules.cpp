#include "world/terrain_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/vector_angle.h"

namespace vellumar {

namespace {

// The terrain record of a cell that has a terrain; nullptr for none or a cell off the grid.
const TerrainType* TerrainAt(const Game& game, int x, int y) {
    const MapCell* cell = game.Map.Find(x, y);
    if (cell == nullptr || cell->Terrain < 1) return nullptr;
    return &game.Rules.TerrainOf(cell->Terrain);
}

// The terrain record the line walks and the entry roll read: the defaults for no terrain.
const TerrainType& TerrainOrDefaults(const Game& game, int x, int y) {
    const MapCell* cell = game.Map.Find(x, y);
    return game.Rules.TerrainOf(cell == nullptr ? 0 : cell->Terrain);
}

int16_t Flag(bool value) {
    return value ? -1 : 0;
}

// A unit of the table standing on the map; the walks start from its cell.
bool UnitOnMap(const Game& game, int16_t unit) {
    if (unit < 1 || unit > game.Units.UnitCount) return false;
    const CellCoord at = game.Units.Position[unit];
    return game.Map.OnMap(at.x, at.y);
}

// Rounds to the nearest whole number, halves to the even one, as every conversion of a
// walk's point to a cell does.
int RoundHalfEven(float value) {
    const float lower = std::floor(value);
    const float fraction = value - lower;
    const int whole = static_cast<int>(lower);
    if (fraction > 0.5f) return whole + 1;
    if (fraction < 0.5f) return whole;
    return whole % 2 == 0 ? whole : whole + 1;
}

enum class WalkCell { RoundedDown, Nearest };

// Walks a point from `from` toward (x, y) a third of a cell at a time, in single precision,
// and tests BombardBlock of the cell each step picks; true when a tested cell blocks, false
// when the point rounds to (x, y). The step count is bounded by the line's length, so a walk
// that could never meet its target (which only a caller's error allows) stops as blocked.
bool LineWalkBlocked(const Game& game, CellCoord from, int16_t x, int16_t y, WalkCell pick) {
    const int dx = x - from.x;
    const int dy = y - from.y;
    float stepX = 0.0f;
    float stepY = 0.0f;
    AngleToVector(VectorToAngle(static_cast<float>(dx), static_cast<float>(dy)), stepX, stepY);
    stepX /= 3.0f;
    stepY /= 3.0f;
    float pointX = from.x;
    float pointY = from.y;
    const int stepLimit = 3 * (std::abs(dx) + std::abs(dy)) + 8;
    for (int step = 0; step < stepLimit; ++step) {
        pointX += stepX;
        pointY += stepY;
        const int nearX = RoundHalfEven(pointX);
        const int nearY = RoundHalfEven(pointY);
        const int cellX = pick == WalkCell::Nearest ? nearX : static_cast<int>(std::floor(pointX));
        const int cellY = pick == WalkCell::Nearest ? nearY : static_cast<int>(std::floor(pointY));
        if (!game.Map.InGrid(cellX, cellY)) return true;
        if (TerrainOrDefaults(game, cellX, cellY).BombardBlock) return true;
        if (nearX == x && nearY == y) return false;
    }
    return true;
}

// One roll against a per-cent chance: a fresh draw r succeeds when r x 100 <= percent.
bool RollPercent(Game& game, int16_t percent) {
    const float r = game.Rnd();
    return r * 100.0f <= static_cast<float>(percent);
}

// The entry chance is tested the other way round, r <= percent / 100, as the rule has it.
bool RollEntryChance(Game& game, int16_t percent) {
    const float r = game.Rnd();
    return static_cast<double>(r) <= percent / 100.0;
}

} // namespace

int16_t TerrainBlocksLandUnit(const Game& game, int16_t unit, int16_t x, int16_t y) {
    const TerrainType* terrain = TerrainAt(game, x, y);
    if (terrain == nullptr || game.TypeOf(unit).ByAir) return 0;
    return Flag(terrain->LandUnitBlock != 0);
}

int16_t TerrainImpassable(const Game& game, int16_t x, int16_t y) {
    const TerrainType* terrain = TerrainAt(game, x, y);
    return Flag(terrain != nullptr && terrain->Impassable != 0);
}

int16_t UnitTerrainHidesFromSight(const Game& game, int16_t unit) {
    if (!game.Units.IsValidSlot(unit)) return 0;
    const CellCoord at = game.Units.Position[unit];
    const TerrainType* terrain = TerrainAt(game, at.x, at.y);
    return Flag(terrain != nullptr && terrain->HiddenFromSight != 0);
}

int16_t UnitTerrainHidesFromRadar(const Game& game, int16_t unit) {
    if (!game.Units.IsValidSlot(unit) || game.TypeOf(unit).ByAir) return 0;
    const CellCoord at = game.Units.Position[unit];
    const TerrainType* terrain = TerrainAt(game, at.x, at.y);
    return Flag(terrain != nullptr && terrain->HiddenFromRadar != 0);
}

int16_t LineOfSightBlocked(const Game& game, int16_t unit, int16_t x, int16_t y) {
    if (!UnitOnMap(game, unit) || !game.Map.OnMap(x, y)) return -1;
    const CellCoord from = game.Units.Position[unit];
    if (from == CellCoord{x, y}) return Flag(TerrainOrDefaults(game, x, y).RadarBlock != 0);
    return Flag(LineWalkBlocked(game, from, x, y, WalkCell::RoundedDown));
}

int16_t BombardInRange(Game& game, int16_t unit, int16_t x, int16_t y) {
    if (!game.Units.IsValidSlot(unit)) {
        game.MapRules.BombardRefusal = kRefusalOutOfRange;
        return 0;
    }
    const CellCoord from = game.Units.Position[unit];
    const TerrainType* firing = TerrainAt(game, from.x, from.y);
    const TerrainType* target = TerrainAt(game, x, y);
    const int out = firing == nullptr ? 0 : firing->BombardoutAdjustment;
    const int in = target == nullptr ? 0 : target->BombardInAdjustment;
    // The reach is a 16-bit value: a sum past its bounds is clamped, not wrapped.
    const int reach = std::clamp(CellDistance(from.x, from.y, x, y) - out - in, -32768, 32767);
    if (std::max(reach, 1) <= game.TypeOf(unit).MaxRange) return -1;
    game.MapRules.BombardRefusal = kRefusalOutOfRange;
    return 0;
}

int16_t BombardLineOfFire(Game& game, int16_t unit, int16_t x, int16_t y) {
    if (unit == 0 || !game.Units.IsValidSlot(unit)) return 0;
    const CellCoord from = game.Units.Position[unit];
    // A walk toward the unit's own cell would never arrive; the cell itself is all it would
    // pass, so that cell alone is tested.
    const bool blocked =
        !UnitOnMap(game, unit) || !game.Map.OnMap(x, y) ||
        (from == CellCoord{x, y} ? TerrainOrDefaults(game, x, y).BombardBlock != 0
                                 : LineWalkBlocked(game, from, x, y, WalkCell::Nearest));
    if (blocked) {
        game.MapRules.BombardRefusal = kRefusalBlockedByTerrain;
        return 0;
    }
    const int16_t carrier = game.Units.Carrier[unit];
    if (carrier > 0 && game.TypeOf(carrier).Moves > 0) {
        game.MapRules.BombardRefusal = kRefusalInsideUnit;
        return 0;
    }
    return -1;
}

int16_t TerrainEntryRoll(Game& game, int16_t unit, int16_t x, int16_t y) {
    const UnitTypeDefinition& type = game.TypeOf(unit);
    if (type.ByAir) return Flag(RollPercent(game, type.PercentChanceOfMove));

    const CellCoord from = game.Units.IsValidSlot(unit) ? game.Units.Position[unit] : CellCoord{};
    const MapCell* fromCell = game.Map.Find(from.x, from.y);
    const MapCell* toCell = game.Map.Find(x, y);
    const int16_t oldTerrain = fromCell == nullptr ? 0 : fromCell->Terrain;
    const int16_t newTerrain = toCell == nullptr ? 0 : toCell->Terrain;
    const TerrainType& old = game.Rules.TerrainOf(oldTerrain);
    const TerrainType& next = game.Rules.TerrainOf(newTerrain);
    if (oldTerrain == newTerrain) {
        if (!RollPercent(game, old.PercentChanceOfMove)) return 0;
    } else {
        if (!RollPercent(game, old.PercentChanceOfExit)) return 0;
        if (!RollEntryChance(game, next.PercentChanceOfEntry)) return 0;
    }
    return Flag(RollPercent(game, type.PercentChanceOfMove));
}

} // namespace vellumar
