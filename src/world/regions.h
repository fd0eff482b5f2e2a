// Three ways of dividing the map. Regions: the connected land masses and bodies of water of
// the true map, cities and stationary carrier installations belonging to both; they say
// whether a unit can get from one cell to another at all. Areas: the connected land and
// water areas of the map as one player has charted it (player 0: the true map). Sectors:
// the ninths of the map, numbered column x 10 + row (11 south-west .. 33 north-east).
#pragma once

#include <cstdint>
#include <vector>

#include "world/game.h"

namespace vellumar {

// Rebuilds LandRegionGrid and WaterRegionGrid from the true map and the cities and
// installations on it, sets RegionsLabelled and runs CountRegionSizes. Land and water
// regions share one numbering; cells closed to both still get a region of their own kind.
void LabelMapRegions(Game& game);

// RegionSize of every city 1..CityCount: the cells of the water region at its cell, 0 when
// it lies in none or touches no water cell of it. Cities join one another in the water grid
// too, so a city with land on every side next to a coastal city lies in that sea; but a
// ship built there can only leave through the other city, and never when that is not its
// owner's: such a city is inland.
void CountRegionSizes(Game& game);

// Whether the region grids describe the current map (labelled, and of its size).
bool RegionGridsCurrent(const Game& game);

// Rewrites the player's AreaNumber of every cell and the player's AreaCount, AreaSize and
// AreaIsLand (entries in order: element a - 1 is area a), counting only the cells the
// player has charted (every cell for player 0, which also sets LandCellCount). Areas are
// 8-connected and numbered in column order. While SeeAllTerrain is set, players above 0 are
// left alone, and numbering player 0 gives its areas and every cell to every player.
// A player outside 0..5, or one whose bit AreasKeptNumbered holds, changes nothing.
void NumberMapAreas(Game& game, int16_t player);

// NumberMapAreas for each of the players, in one sweep over the map: players who have charted
// the same cells share one numbering.
void NumberMapAreasOfPlayers(Game& game, const std::vector<int16_t>& players);

// Fills MapSectors from the map size; run after every change of the map size.
void BuildMapSectors(Game& game);

// The sector of a cell, 11 to 33; 0 off the map and while the map builder is active.
// Rows overlap by one at each inner border; such a cell goes to the lower row.
int16_t SectorOfCell(const Game& game, int16_t x, int16_t y);

} // namespace vellumar
