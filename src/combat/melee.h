// A melee: the attacker and the chosen target exchange blows, one hit at a time, until one
// of them has none left; a defender attacked again in the same period defends less well,
// and a city or base is not fought but taken at once.
#pragma once

#include <cstdint>

#include "combat/combat_action.h"
#include "world/game.h"

namespace vellumar {

// The defence the target's type offers at its n-th melee attack of the period:
// DefenseBonus x ((100 - CoordinatedAttackCost) / 100)^(n - 1), rounded half to even.
int16_t MeleeDefence(const Game& game, int16_t target, int16_t attackNumber);

// Fights unit `attacker` against `target` in (x, y) for `actingPlayer` and settles the
// outcome. The winner moves into the cell when it may and nothing is left there; with
// units left it fights on (NextInCell). Draws two numbers per exchange, defender's first.
ActionStep FightMelee(Game& game, int16_t actingPlayer, int16_t attacker, int16_t target, int16_t x,
                      int16_t y);

} // namespace vellumar
