// Going for repairs: a damaged computer unit heads for an own place that can repair it.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// -1 when the unit's step is settled: badly damaged (Hits at or below ReturnOnDamage) and
// sent to, or still on its way to, a repair place; or lightly damaged and resting in one.
// A lightly damaged unit elsewhere answers 0 and names the nearest place by path in `place`
// (0 for none) with the distance weighted down by its damage in `weighted`. `place` is 0
// at every other return; `weighted` is written only then.
int16_t ComputerGoForRepairs(Game& game, int16_t unit, int16_t& place, int16_t& weighted);

} // namespace vellumar
