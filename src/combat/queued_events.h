// Delivery of what the remote human players must learn of a finished move, attack or
// mine-field explosion: one message per player, then the release of the action's cell locks.
#pragma once

#include "world/game.h"

namespace vellumar {

constexpr int16_t kServerSendToGame = 1;    // server operation: to every player of the game
constexpr int16_t kServerSendToGamer = 2;   // server operation: to one player's handle
constexpr int16_t kServerUnlockKeys = 26;   // server operation: release the cell locks
constexpr int16_t kGameOpMessage = 1;       // game operation SSMessage: a text
constexpr int16_t kGameOpGameOver = 13;     // game operation SSGameOver
constexpr int16_t kGameOpMessaging = 16;    // game operation SSGameMessaging: items
constexpr int16_t kGameOpGameResult = 18;   // game operation SSGameResult: 1 won, 2 lost
constexpr int16_t kPlayerQuitItemKind = 22; // game messaging item: the sender leaves the game

// In a network game: sends each remote human player with a gamer handle his waiting items
// (players in increasing number), empties every player's queue (sent or not), then asks
// the server to release the cell locks. Outside a network game: nothing, queues kept.
void SendQueuedEvents(Game& game);

} // namespace vellumar
