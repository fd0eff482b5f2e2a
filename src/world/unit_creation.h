// Units enter the game through CreateUnit and change hands through SetUnitOwner.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

constexpr int16_t kMaxSearchedUnitCount = 8999; // a slot search grows the table no further
constexpr int16_t kMaxUnitSlot = 10000;         // no slot, searched or given, lies above this

// Creates a unit of the type for the owner at (x, y) and returns its number, 0 when it was
// refused: a type outside the rule set, an owner outside 0..5, a cell off the map (other
// than (0, 0), no cell yet), a slot above kMaxUnitSlot, or no free slot. A slot of 0 or
// below takes the first free slot of the right kind (cities 1..CityCount, other units
// above), growing the table by one; a slot above 0 is taken as given. quiet -1: no notice.
int16_t CreateUnit(Game& game, int16_t type, int16_t owner, int16_t x, int16_t y, int16_t quiet,
                   int16_t slot);

// Gives the unit to the player: clears its hits, targets and production, keeps its orders
// and path. For the local player (outside the map builder) it numbers and names the unit
// by the city-naming option and asks for a production.
void SetUnitOwner(Game& game, int16_t player, int16_t unit);

// Marks the unit out of date for every player but a, b and its owner, and queues its
// UnitStateItem for every human player. Player b may be 0.
void QueueUnitStateUpdate(Game& game, int16_t unit, int16_t playerA, int16_t playerB);

// The player's points: the production progress of its cities, and for its other units the
// build time (plus the progress of those that build). Player below 0: the LocalPlayer.
int32_t PlayerPoints(const Game& game, int16_t player);

} // namespace vellumar
