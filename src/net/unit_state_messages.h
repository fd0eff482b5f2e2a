// Unit states sent to the other players of a network game: handed to the Services, which
// pass them to the game-server connection (nothing is sent while offline), addressed to
// the whole game by its name.
#pragma once

#include <cstdint>

#include "gamestate/packed_string.h"
#include "gamestate/unit_section.h"
#include "world/game.h"

namespace vellumar {

constexpr int16_t kServerSendToGame = 1;    // server operation: to every player of the game
constexpr int16_t kServerGameMessage = 2;   // server operation: to one player's account
constexpr int16_t kSSGameMessaging = 16;    // game operation: a batch of items
constexpr int16_t kUnitStateItemKind = 2;   // item: one UnitStateRecord
constexpr int16_t kUnitCreatedItemKind = 9; // item: type, owner, x, y, unit number

// The UnitStateItem of a unit: the item code as one byte, then its UnitStateRecord.
inline PackedString UnitStateItem(const Game& game, int16_t unit) {
    return PackInteger(kUnitStateItemKind, 1) + PackUnitRecord(game, unit);
}

// Sends one unit's UnitStateItem to the whole game at once.
inline void SendUnitState(Game& game, int16_t unit) {
    if (!game.Units.IsUnit(unit)) return;
    game.services.SendGameMessage(kServerSendToGame, kSSGameMessaging,
                                  game.UnitsOnMap.NetworkGameName, "", UnitStateItem(game, unit));
}

} // namespace vellumar
