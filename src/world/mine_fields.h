// Mine fields laid in a cell, and what each player knows of other players' mine fields.
// Cells outside the grid and players outside 1..5 read false and change nothing.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Bit p-1: player p laid a mine field here; bit p+4: player p detected another's here.
constexpr int32_t MineLaidBit(int player) {
    return int32_t{1} << (player - 1);
}
constexpr int32_t MineKnownBit(int player) {
    return int32_t{1} << (player + 4);
}

void MarkMineField(Game& game, int16_t player, int16_t x, int16_t y);
// Flags: -1 true, 0 false. Only players 1..PlayerCount other than the given one count.
int16_t CellHasOthersMineField(const Game& game, int16_t player, int16_t x, int16_t y);
void MarkMineFieldDetected(Game& game, int16_t player, int16_t x, int16_t y);
int16_t MineFieldKnownTo(const Game& game, int16_t player, int16_t x, int16_t y);
void ClearMineFields(Game& game, int16_t x, int16_t y);

} // namespace vellumar
