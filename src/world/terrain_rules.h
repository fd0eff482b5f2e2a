// What the terrain of a cell does to units: entry, hiding, the lines of sight and of fire,
// bombard reach and the roll that decides whether a step succeeds. Flags: -1 true, 0 false.
// A cell without terrain (Terrain below 1) never blocks, hides or adjusts in the simple
// tests; the two line walks and the entry roll read the defaults record (entry 0) for it.
#pragma once

#include <cstdint>
#include <string_view>

#include "world/game.h"

namespace vellumar {

inline constexpr std::string_view kRefusalOutOfRange = "Out of range or insfficient bombards";
inline constexpr std::string_view kRefusalBlockedByTerrain = "Blocked by terrain";
inline constexpr std::string_view kRefusalInsideUnit = "Can not bombard from within a unit";

// The cell's terrain closes it to the unit: every unit that does not fly, ships included.
// Unit 0 stands for no particular unit (one that does not fly).
int16_t TerrainBlocksLandUnit(const Game& game, int16_t unit, int16_t x, int16_t y);
// No unit at all, flying ones included, may enter the cell.
int16_t TerrainImpassable(const Game& game, int16_t x, int16_t y);

// The unit's own cell hides it from sight (flying units too) or from radar (not flying ones).
int16_t UnitTerrainHidesFromSight(const Game& game, int16_t unit);
int16_t UnitTerrainHidesFromRadar(const Game& game, int16_t unit);

// Whether the line from the unit's cell to (x, y) is blocked for sight and radar. For the
// unit's own cell only that cell's RadarBlock counts. Otherwise a walk in thirds of a cell
// tests, at each step, the cell its point lies in (rounded down) for BombardBlock, and ends
// when the point rounds to (x, y); so the two directions of a line can differ. A target off
// the map, or a unit that is not a slot of the table, counts as blocked.
int16_t LineOfSightBlocked(const Game& game, int16_t unit, int16_t x, int16_t y);

// Whether the unit's bombard reaches (x, y): the cell distance less the firing terrain's
// BombardoutAdjustment and the target terrain's BombardInAdjustment, at least 1, against
// the type's MaxRange. On false, BombardRefusal holds the reason.
int16_t BombardInRange(Game& game, int16_t unit, int16_t x, int16_t y);

// Whether the unit may fire at (x, y): a walk like the line of sight's that tests the cell
// nearest its point (so both ends are tested), then no firing from inside a carrier that
// moves. On false, BombardRefusal holds the reason; unit 0 gives false and leaves it alone.
// Firing at the unit's own cell tests that cell alone.
int16_t BombardLineOfFire(Game& game, int16_t unit, int16_t x, int16_t y);

// Whether the unit manages its step into (x, y) this time: rolls against the chances of
// moving within, leaving and entering terrains and of the type, drawn from game.Rnd() and
// stopping at the first failure.
int16_t TerrainEntryRoll(Game& game, int16_t unit, int16_t x, int16_t y);

} // namespace vellumar
