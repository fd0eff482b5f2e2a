// Announcements: game events spoken to the player at this computer (and kept in the message
// history), or routed to the player they concern: queued for a remote human player while a
// move or attack of a network game is resolved, traced only for a computer player.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "gamestate/packed_string.h"
#include "world/players.h"

namespace vellumar {

struct Game;

// Item kinds of the game messaging payload built here.
constexpr int16_t kAnnounceItemKind = 1;

struct AnnouncementState {
    // -1 while work runs whose announcements must not be heard (the computer players' turn,
    // replayed remote events, bulk orders). The desktop speech attaches to it, so it also
    // silences every plain Say.
    int16_t QuietFlag = 0;

    // Network-game state read here. 2 while a local move, attack or mine-field event of a
    // network game is resolved (only then are texts for remote players queued), 1 while a
    // received batch is applied, 0 otherwise.
    int16_t NoticeQueueMode = 0;
    // Non-zero while the game is played with others through the server.
    int16_t RemoteGame = 0;
    // Per player 1..5: the items waiting to be sent to that remote player, in call order.
    std::array<PackedString, kPlayerSlots> PendingNotifications{};

    // The debug files: a line for "debug.txt" and a trace line of a unit (here a player
    // number in its place). Empty while the debug switch is off.
    std::function<void(std::string_view text)> WriteDebugLog;
    std::function<void(int16_t unit, std::string_view text)> TraceUnitMove;
};

// The AnnounceItem of the game messaging payload: the kind as one byte, then the text as a
// masked string with the one-byte length.
PackedString AnnounceItem(std::string_view text);

// Speaks the text on this computer as an announcement (it enters the message history) and
// writes "player N" and the text to the debug log; player -1 is the local player. Does
// nothing while QuietFlag is set.
void AnnounceMessage(Game& game, std::string_view text, int16_t player);

// Routes a game event's text to the player it concerns: a computer player or nobody gets it
// in the debug trace only; the local player hears it (AnnounceMessage); a remote human
// player with a gamer handle gets it queued while NoticeQueueMode is 2 in a network game;
// otherwise it is dropped. `flag` is accepted and not used. A player number outside 0..5
// is dropped.
void SendPlayerMessage(Game& game, std::string_view text, int16_t player, int16_t flag = -1);

// What the player asked for is heard even while the moves of a network period that ran out
// are finished in silence: the silence is lifted while it runs, and comes back after it
// unless those moves were done meanwhile, which ends it.
void HeardThroughTheSilence(Game& game, const std::function<void()>& asked);

} // namespace vellumar
