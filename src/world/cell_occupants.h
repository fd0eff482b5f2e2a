// Which unit a cell shows, what a type's lists admit, and what carriers hold.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

constexpr int16_t kCityRoom = 30000; // the room a city-type unit offers

// The unit the cell should show: the lowest Order, the lower slot on a tie; a city-type
// unit wins as soon as it is the best so far; a type of Order 100 never shows. 0 if none.
int16_t TopUnitAt(Game& game, int16_t x, int16_t y);

// Sets the cell's TopUnit, records the sightings between it and adjacent units of other
// owners, and charts (and redraws, when asked) the 3 x 3 cells round it for its owner when
// that owner plays on this machine or is a computer.
void RefreshCellOccupant(Game& game, int16_t x, int16_t y, int16_t redraw);

// Recomputes every cell's TopUnit from the whole table: lowest Order, no city rule.
void RebuildCellOccupants(Game& game);

// With b = -1 the TopUnit of unit a's cell, else the TopUnit of cell (a, b); 0 off the grid.
int16_t CellOccupant(const Game& game, int16_t a, int16_t b);

// Membership of a value in the first type's list. Flags: -1 true, 0 false.
int16_t TypeCanContain(const Game& game, int16_t carrierType, int16_t type);
int16_t TypeCanBuild(const Game& game, int16_t producerType, int32_t productionCode);
int16_t TypeCanRepair(const Game& game, int16_t repairerType, int16_t type);
int16_t TypeCanFuel(const Game& game, int16_t fuellerType, int16_t type);
int16_t TypeAllowedForFaction(const Game& game, int16_t player, int16_t type);

int16_t UnitCanHoldUnit(const Game& game, int16_t carrier, int16_t unit);
int16_t IsUnitCarried(const Game& game, int16_t unit, int16_t cityCounts);
int16_t CellTopUnitCanHold(const Game& game, int16_t unit, int16_t x, int16_t y, int16_t noCity);
int16_t UnitsShareCell(const Game& game, int16_t a, int16_t b);

// With a destination unit: moves everything riding in the carrier, nested cargo included,
// to the destination's cell. With destination 0: counts it into CarriedCount. City slots
// are never riders. A carrier chain that loops (from a damaged file) is walked once.
void UpdateCarriedUnits(Game& game, int16_t carrier, int16_t destination);

struct CarrierLoadResult {
    int16_t CarrierRoomLeft = 0;  // room left, in units of Size
    int16_t CarrierLoad = 0;      // summed Size of what it holds
    int16_t CarrierTotalSize = 0; // its own Size plus the load
};

// Fills CarriedCount of every type (entry 0 the total) for the unit and returns its load.
// Cell mode (or a city) counts every non-city unit on its cell; a computer player's carrier
// counts what on its cell it could hold; a human's counts what rides in it.
CarrierLoadResult ComputeCarrierLoad(Game& game, int16_t unit, int16_t cellMode);

} // namespace vellumar
