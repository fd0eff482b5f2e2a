// The initial unit placement: where each player may put his starting units.
//
// STAND-IN until the game set-up is built: only the zone test that the cursor clamp needs.
#pragma once

#include <algorithm>
#include <cstdint>

#include "world/game.h"

namespace vellumar {

// -1 when (x, y) lies in the player's placement zone, corners included (the top-left
// corner has the larger row); 0 otherwise, and for a player outside 0..5.
inline int16_t CellInPlacementArea(const Game& game, int16_t player, int16_t x, int16_t y) {
    if (!IsPlayerIndex(player)) return 0;
    const PlayerRecord& record = game.Players[player];
    const CellCoord a = record.PlacementZoneTopLeft, b = record.PlacementZoneBottomRight;
    const bool inColumns = x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x);
    const bool inRows = y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y);
    return inColumns && inRows ? -1 : 0;
}

} // namespace vellumar
