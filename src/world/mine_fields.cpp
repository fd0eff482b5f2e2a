/*
 * Stores laid mines and players' detections as bits of one number per cell. Marking a detection
 * depends on the laid bits; reading it back does not.
 */
#include "world/mine_fields.h"

namespace vellumar {

namespace {

// Guards the shift in the bit helpers: player 0 would shift by -1, which is undefined.
bool IsMinePlayer(int player) {
    return player >= 1 && player <= kMaxPlayers;
}

} // namespace

void MarkMineField(Game& game, int16_t player, int16_t x, int16_t y) {
    MapCell* cell = game.Map.Find(x, y);
    if (!cell || !IsMinePlayer(player)) return;
    cell->MineFields |= MineLaidBit(player);
}

int16_t CellHasOthersMineField(const Game& game, int16_t player, int16_t x, int16_t y) {
    const MapCell* cell = game.Map.Find(x, y);
    if (!cell) return 0;
    for (int other = 1; other <= game.PlayerCount && other <= kMaxPlayers; ++other)
        if (other != player && (cell->MineFields & MineLaidBit(other))) return -1;
    return 0;
}

void MarkMineFieldDetected(Game& game, int16_t player, int16_t x, int16_t y) {
    // The mine test also returns 0 off the grid, so At below needs no check of its own.
    if (!IsMinePlayer(player) || !CellHasOthersMineField(game, player, x, y)) return;
    game.Map.At(x, y).MineFields |= MineKnownBit(player);
}

int16_t MineFieldKnownTo(const Game& game, int16_t player, int16_t x, int16_t y) {
    const MapCell* cell = game.Map.Find(x, y);
    if (!cell || !IsMinePlayer(player)) return 0;
    return (cell->MineFields & MineKnownBit(player)) ? -1 : 0;
}

void ClearMineFields(Game& game, int16_t x, int16_t y) {
    // Laid and detected bits go together, so no player keeps knowledge of a cleared field.
    if (MapCell* cell = game.Map.Find(x, y)) cell->MineFields = 0;
}

} // namespace vellumar
