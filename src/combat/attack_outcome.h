// What becomes of a unit that has lost a fight, a mine field or its fuel: an ordinary unit
// is destroyed with what it carries; a city or base is taken over by the winner with the
// units inside that cannot defend it. Every player concerned is told, in his own names.
#pragma once

#include <cstdint>
#include <string>

#include "world/game.h"

namespace vellumar {

constexpr int16_t kUnitOwnerItemKind = 3;

// Settles the loss of `loser` to `winner` (0 or below: no winner, as for a fuel crash or a
// mine field) with the combat sound `event`. An empty `text` becomes the default word of
// the case ("destroyed", "occupied by", "destroyed by"), left in `text` for the caller. A
// loser that is not a live unit does nothing. `actingPlayer` is handed on and not used.
void ResolveAttackOutcome(Game& game, int16_t actingPlayer, int16_t loser, int16_t winner,
                          std::string& text, int16_t event);

} // namespace vellumar
