// Putting the unit table back into the order the game relies on: cities first, then the
// other units, free slots last.
#pragma once

#include <cstdint>
#include <vector>

#include "world/game.h"

namespace vellumar::mapbuilder {

// Moves whole units between slots: slot k receives the unit of slot order[k] (order[0] is 0
// and order holds every slot 1..UnitCount once). Every unit number held elsewhere (carriers,
// followed and target units, starting cities, the selected unit, the cells' top units)
// follows its unit; a number that named a free slot becomes 0.
void PermuteUnitSlots(Game& game, const std::vector<int16_t>& order);

// Exchanges the two units whole, numbers held elsewhere renumbered. Slots outside
// 1..UnitCount, or i == j, change nothing.
void SwapUnitSlots(Game& game, int16_t i, int16_t j);

// The slot order that the exchange passes give (see CompactUnitTable): entry k names the
// slot whose unit ends in slot k. `isCity` and `isUnit` are indexed by slot 0..n.
std::vector<int16_t> CompactionOrder(const std::vector<bool>& isCity,
                                     const std::vector<bool>& isUnit);

} // namespace vellumar::mapbuilder
