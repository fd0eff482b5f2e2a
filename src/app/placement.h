// The initial unit placement: where each player may put his starting units.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// -1 when (x, y) lies in the player's placement zone, corners included (rows grow
// northwards, so the top-left corner has the smaller column and the larger row); 0
// otherwise, for a player outside 0..5, and for corners given in the wrong order (such a
// zone holds no cell).
inline int16_t CellInPlacementArea(const Game& game, int16_t player, int16_t x, int16_t y) {
    if (!IsPlayerIndex(player)) return 0;
    const PlayerRecord& record = game.Players[player];
    const CellCoord a = record.PlacementZoneTopLeft, b = record.PlacementZoneBottomRight;
    const bool inColumns = a.x <= x && x <= b.x;
    const bool inRows = b.y <= y && y <= a.y;
    return inColumns && inRows ? -1 : 0;
}

} // namespace vellumar
