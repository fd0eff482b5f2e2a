// How many of each player's cities produce each unit type, per area and in all.
#pragma once

#include "world/game.h"

namespace vellumar {

// Rebuilds ProducingByTypeArea and ProducingByType of players 1..5 from the cities. Free
// cities count nowhere; an engineering work counts only in its area's total; a city whose
// area lies outside its owner's numbering is left out of the per-area counts.
void CountCityProduction(Game& game);

} // namespace vellumar
