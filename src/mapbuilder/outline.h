// Outline mode's shared steps: the marks sized for the map, and the flood fill of the marks
// that F8, Ctrl+N and Ctrl+T use.
#pragma once

#include <cstdint>

#include "mapbuilder/edit_state.h"
#include "world/cell.h"
#include "world/game.h"

namespace vellumar::mapbuilder {

// The four side neighbours of a cell, in the order the fills visit them.
inline constexpr CellCoord kSideSteps[] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};

// The marks re-created all clear when they were made for a map of another size.
void FitOutlineMarks(const Game& game, EditState& edit);

// Marks every cell reachable from the cursor through side neighbours without crossing a
// marked cell (and, with SameMediumOnly set, without leaving the cursor cell's medium);
// clears SameMediumOnly. The cursor cell is always marked.
void FillRegionAtCursor(const Game& game, EditState& edit);

// The marked map cells (1..W by 1..H); with `land` given, only those of that medium.
int32_t CountMarkedCells(const Game& game, const EditState& edit);
int32_t CountMarkedCells(const Game& game, const EditState& edit, int16_t land);

} // namespace vellumar::mapbuilder
