// Whether and how a unit gets to a cell. The search is greedy and depth-first: at every
// cell it tries first the step that leads most directly toward the target, in one of twelve
// fixed orders, and backs up only when a branch runs into cells it may not enter. Every
// cell it reaches gets a PathMark that grows with the time of discovery; the trace then
// walks down the marks from the target to the start and leaves the path in PathResult.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

constexpr int16_t kNoPathLength = 200;     // PathLength of a cell that cannot be reached
constexpr int32_t kPathSearchLimit = 5000; // what every caller passes as the limit
constexpr int32_t kPathNeighbours = 8;     // ... and as the neighbour count

// True when the cell lies outside 1..W by 1..H.
bool IsOffMap(const Game& game, int x, int y);

// -1 when a unit of the type can get from (x1, y1) to (x2, y2) at all: it flies, or both
// cells share a land region and it moves by land, or a water region and it moves by sea.
// The entries are compared as they are, 0 included (two water cells share "land region" 0).
// Labels the map first when the region grids are out of date. 0 when either cell is off
// the map.
int16_t CanReachCell(Game& game, int16_t type, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Searches a path for the unit from start to target (PackCell values), confined to the
// start's land or water region unless the planning type flies (a city plans for the type
// it produces). With ignoreOccupants false, cells with units are closed (an own unit's
// cell stays open to a flying unit; a city's while the unit's SleepsThisTurn is clear) and
// a computer player's unit avoids its threatened cells; start and target are always open.
// -1 when the search ends on or next to the target (TracePath then gives the path), 0 when
// it fails: no region at the start, a city producing no unit type, the limit of cells taken,
// or nothing left to try. Once it starts searching, only the marks it sets are not 0; it
// costs what it visits, not the map's size.
int16_t FindPath(Game& game, int16_t unit, int16_t ignoreOccupants, int32_t start, int32_t target,
                 int32_t limit, int32_t neighbours);

// Fills PathResult from the marks of the last search: the target, then from each cell the
// neighbour with the smallest mark below the last one taken, down to the start.
void TracePath(Game& game, int32_t target);

// The number of cells of the unit's path to (tx, ty), both ends counted (1 for its own
// cell, 2 next to it), or 200 when there is none. The path starts at (x, y), or at the
// unit's own cell when x is 0; occupants are ignored.
int16_t PathLength(Game& game, int16_t unit, int16_t x, int16_t y, int16_t tx, int16_t ty);

} // namespace vellumar
