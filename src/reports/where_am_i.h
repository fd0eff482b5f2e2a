// Where the cursor lies: the land mass or water body under it (its units, charted share,
// extent and the part of it and of the map the cursor is in), and the other areas of a
// kind near it, nearest first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/game.h"

namespace vellumar {

constexpr int16_t kNoAreaDistance = 200; // an area with no cell of the kind
constexpr int16_t kAreaKindLand = 1;     // SpeakDistancesFromHere's kind: 1 land, else water

// Speaks, line by line, the area under the MapCursor as the local player knows it (it
// renumbers his areas and rebuilds his area tables first).
void SpeakWhereAmI(Game& game);

// The text of the areas of the kind near the cell, nearest first, each with its name,
// distance and compass direction; " you know of nothing" when there is none.
std::string SpeakDistancesFromHere(Game& game, int16_t x, int16_t y, int16_t kind);

// The origin cells of the distances: the cell's charted area when the cell is of the kind,
// else the cell alone. `originArea` is 0 for a lone cell.
std::vector<CellCoord> DistanceOrigins(const Game& game, int16_t x, int16_t y, int16_t kind,
                                       int16_t& originArea);

// For every local-player area 1..AreaCount of the kind (index = area number, entry 0
// unused): the cell distance from the nearest origin cell to its nearest cell, or
// kNoAreaDistance. One multi-source sweep over the map.
std::vector<int16_t> AreaDistances(const Game& game, const std::vector<CellCoord>& origins,
                                   int16_t kind);

} // namespace vellumar
