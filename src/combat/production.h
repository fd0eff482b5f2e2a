// Production: what producers make, asked of a human player, and their progress each period.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// The production command: puts the cursor on the producer, offers its menu and stores the
// answer as its Production (a cancel line as 0), with the radar question of a type whose
// radar is optional. A new code restarts the producer's counters; the same code keeps them.
// Returns false when no line was chosen (nothing could be offered, or the list was closed):
// the producer then makes nothing, the player has been told so, and asking again at once
// would only repeat that.
bool ChooseProduction(Game& game, int16_t player, int16_t unit);

// One period of production for the player: producers that may not exist are removed, idle
// ones are asked (the local human) or choose (a computer player), and from period 1 on,
// on the host or in a local game, each producer advances one step and completes its item
// when the item's time is reached: a new unit on its cell, or engineering works there.
void UpdatePlayerProduction(Game& game, int16_t player);

} // namespace vellumar
