// Small rules every movement, combat and report routine asks about a unit or a player.
// A unit number outside the table counts as a free slot: nothing left, nothing changed.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

constexpr int16_t kNoFuelRange = 299; // fuel left of a type that uses no fuel

// Moves and bombardments draw on one budget of ActionsPerTurn, each within its own limit.
int16_t UnitMovesLeft(const Game& game, int16_t unit);
int16_t UnitBombardsLeft(const Game& game, int16_t unit);
void UseUpUnitActions(Game& game, int16_t unit);
int16_t UnitFuelLeft(const Game& game, int16_t unit); // may be negative

// Drops the standing order bits, BombardSelected and the attack target; the stored path
// is not freed here.
void ClearUnitOrders(Game& game, int16_t unit);

// Flags: -1 true, 0 false.
int16_t IsHumanPlayer(const Game& game, int16_t player);
// An alliance counts when either side declares it; nobody (player 0) is everyone's enemy.
int16_t PlayersAreEnemies(const Game& game, int16_t a, int16_t b);

} // namespace vellumar
