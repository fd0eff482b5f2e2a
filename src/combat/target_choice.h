// Which unit of an attacked cell is hit: the attack table's priorities for the units an
// adjacent attacker can reach, a random pick for a shot from range, city defenders first.
#pragma once

#include <cstdint>

#include "world/attack_flags.h"
#include "world/game.h"

namespace vellumar {

// The unit of the top unit's cell that `attacker` hits (the top unit itself unless its type
// lets units inside be reached); 0 when nothing in the cell can be attacked. Draws one
// random number per candidate when the attacker is not next to the cell.
int16_t ChooseAttackTarget(Game& game, int16_t actingPlayer, int16_t attacker, int16_t top,
                           int16_t bombardFlag);

} // namespace vellumar
