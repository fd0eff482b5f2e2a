// Units leaving the game for good, and the test whether their owner has lost: a player is
// out when his units and those of his computer allies are gone; the game ends when one
// side alone survives.
#pragma once

#include <cstdint>
#include <string_view>

#include "world/game.h"

namespace vellumar {

inline constexpr std::string_view kLostToComputerText =
    "Sorry, you lose.  The computer has won again.";

constexpr int16_t kClearUnitPathItemKind = 11;
constexpr int16_t kUnitDestroyedItemKind = 12;

// Takes the unit out of the game: its followers lose their convoy leader, its path and slot
// are freed, the remote human players are told, and, unless a city or base shows its cell,
// the loss is counted and its owner is tested for elimination. A unit number that is not a
// live unit does nothing. `actingPlayer` is not used.
void RemoveUnit(Game& game, int16_t actingPlayer, int16_t unit);

// Whether player p is out of the game, with the notices and the end of the game that
// follow (only the host or a local game decides). Player 0, or a number that is not a
// player of the game, does nothing; so does a call made while a test already runs (its
// message boxes pump events).
void CheckPlayerEliminated(Game& game, int16_t player);

} // namespace vellumar
