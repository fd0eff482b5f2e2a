// A bombardment: the shooter fires at a unit in (x, y) from where it stands, with a hit
// chance that falls with the distance and damage drawn from its type's range; a hit on a
// city, or on a city left without defenders, suppresses its defence and production.
#pragma once

#include <cstdint>

#include "combat/combat_action.h"
#include "world/game.h"

namespace vellumar {

// The chance in whole per cent that the shooter's shot at distance d hits.
int16_t BombardHitChance(const Game& game, int16_t shooter, int16_t distance);

// Fires unit `shooter` at `target` (the cell's top unit is `top`) for `actingPlayer`.
// Draws the hit, then on a hit on a unit the damage.
ActionStep FireBombard(Game& game, int16_t actingPlayer, int16_t shooter, int16_t target,
                       int16_t top, int16_t x, int16_t y);

} // namespace vellumar
