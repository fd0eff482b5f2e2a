/*
 * Flushes the per-player item queues of a network game as server messages, then queues the request
 * that frees the cell locks.
 */
#include "combat/queued_events.h"

#include <algorithm>

#include "gamestate/packed_string.h"

namespace vellumar {

void SendQueuedEvents(Game& game) {
    AnnouncementState& notices = game.Announcements;
    if (notices.RemoteGame == 0) return;
    const int16_t last = std::min<int16_t>(game.PlayerCount, kMaxPlayers);
    for (int16_t player = 1; player <= last; ++player) {
        PackedString& queue = notices.PendingNotifications[player];
        const std::string& handle = game.Players[player].GamerHandle;
        if (!queue.empty() && player != game.LocalPlayer && !handle.empty())
            game.services.SendGameMessage(kServerSendToGamer, kGameOpMessaging, handle, "", queue);
        // Cleared outside the test, so items for the local player or one without a handle do not
        // pile up.
        queue.clear();
    }
    game.services.QueueServerMessage(kServerUnlockKeys, PackInteger(1, 1), true);
}

} // namespace vellumar
