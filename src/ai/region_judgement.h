// How a computer player judges a region for its transports, and where to land troops.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// 1: the land region wants units (others' units known there, free cities, little charted,
// few own units); -1: the player holds it and it offers nothing more; 0: water, both signs
// or neither, or an area outside the player's tables.
int16_t AiClassifyRegion(const Game& game, int16_t player, int16_t area);

// The area (owner's numbering) of the first land cell around the unit, column then row,
// with x and y set to it; 0 with x and y untouched when no land lies next to it.
int16_t AiFindMarkedCellNear(const Game& game, int16_t unit, int16_t& x, int16_t& y);

// The path length to the best landing spot: a coastal land cell of a region that wants
// units, next to a water cell the transport can reach. `cell` gets the land cell as a
// PackCell; 200 with `cell` untouched when there is none. May set TransportGoalHostile.
int16_t AiFindTargetCell(Game& game, int16_t unit, int32_t& cell);

} // namespace vellumar
