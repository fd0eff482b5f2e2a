// What a computer player's producer builds next: a score per unit type from the rule set's
// build table, the player's picture and the enemy's distance; the highest score wins.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// The game stage (1 early, 2 middle, 3 later) for a map of `cells` cells at `turn`.
int16_t GameStageFor(int32_t cells, int16_t turn);
// The land portion (1 mainly land, 2 land and sea, 3 mainly water) for a land share in
// per cent; `allPortions` when the build table holds one portion for every map.
int16_t LandPortionFor(int16_t landPercent, bool allPortions);

// Chooses the producer's Production, adjusts its owner's ProducingByType, sets
// FirstBuildPending on a change and decides radar (one random draw per call). The owner's
// area tables must be built this period. A producer outside the table: nothing changes.
void ChooseCityProduction(Game& game, int16_t producer);

} // namespace vellumar
