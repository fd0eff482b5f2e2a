// The fresh start of one player's units at the beginning of a time period.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Gives the player's units their new period: shot counters reset (every owner's), hits
// capped at the full hits (every owner's), carried units put on their carrier's cell, one
// hit repaired where a repairer is at hand, sentry ended for the whole, sector codes and
// the moves used at the start set; the player sees the other players' cities on the cells
// he has charted; the local player's convoys move at the pace of their slowest member.
void BeginPlayerTurn(Game& game, int16_t player);

} // namespace vellumar
