// Moving into or attacking an occupied cell: the one routine through which a unit steps
// into a cell that may hold other units, attacks what stands there, or fires at a cell.
#pragma once

#include <cstdint>

namespace vellumar {

struct Game;

// Results of MoveOrAttack.
constexpr int16_t kMoveOrAttackCompleteIt = 0; // carried out or nothing to do; a key move
                                               // then completes its step itself
constexpr int16_t kMoveOrAttackRefused = -1;   // refused (the reason was spoken)

// Moves `unit` of `player` into (x, y), fighting what stands there in melee, or with
// `bombardFlag` -1 fires at the cell from where the unit stands. -1 for the six refusals
// (failed move roll, defender offline, cell lock refused, nothing attackable, out of range,
// line of fire blocked, and a unit or cell that is not on the map); 0 otherwise, won or
// lost. A call made while another runs is turned away (0).
int16_t MoveOrAttack(Game& game, int16_t player, int16_t unit, int16_t x, int16_t y,
                     int16_t bombardFlag);

} // namespace vellumar
