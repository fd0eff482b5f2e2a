// Computer transports: the carrying cycle of loading, sailing to a landing goal, unloading and
// coming back.
#pragma once

#include <cstdint>

#include "movement/status_flags.h"
#include "world/game.h"

namespace vellumar {

// The two transport marks the tactics set and the driver carries out and clears.
constexpr int32_t SeekShore = TransportMarkA; // to the nearby water cell with most land round it
constexpr int32_t PutToSea = TransportMarkB;  // out of a city onto a large sea

// Sets the unit's mission and Destination (or leaves them); never moves it, though the
// ranged scan may bombard. Unit 0 is the period's planning call that renews the class's
// per-period state.
void ComputerMoveTransport(Game& game, int16_t unit);

} // namespace vellumar
