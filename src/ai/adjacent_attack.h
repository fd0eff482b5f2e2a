// The first combat reflex of a computer unit: deal with the most wanted adjacent enemy.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Looks at the 8 neighbouring cells' top units and, for the most wanted enemy by the
// attack table (first met wins ties), attacks it in melee, bombards it or runs away from
// it. -1 when it acted (a refused attack still counts), 0 when it did nothing. The caller
// has set MoveOrigin to the unit's cell.
int16_t ComputerAttackAdjacent(Game& game, int16_t unit);

} // namespace vellumar
