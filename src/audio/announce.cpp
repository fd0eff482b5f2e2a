/*
 * Turns game text into speech, a debug line or a queued network item. SendPlayerMessage picks one
 * of these by the kind of player concerned, and AnnounceMessage does the speaking for the local
 * one. The routes share the AnnouncementState held in the game, whose QuietFlag
 * HeardThroughTheSilence lifts around a callback.
 */
#include "audio/announce.h"

#include <functional>
#include <string>

#include "reports/report_text.h"
#include "world/game.h"
#include "world/unit_rules.h"

namespace vellumar {

PackedString AnnounceItem(std::string_view text) {
    return PackInteger(kAnnounceItemKind, 1) + PackString(text, false, false);
}

void AnnounceMessage(Game& game, std::string_view text, int16_t player) {
    AnnouncementState& state = game.Announcements;
    if (player == -1) player = game.LocalPlayer;
    // Tested before the debug log too, so a silenced announcement leaves no log line.
    if (state.QuietFlag != 0) return;

    std::string marked = "***";
    marked += text;
    game.services.Say(marked, 0);

    if (!state.WriteDebugLog) return;
    std::string line = "player ";
    line += std::to_string(player);
    line += text;
    state.WriteDebugLog(line);
}

void SendPlayerMessage(Game& game, std::string_view pieces, int16_t player, int16_t /*flag*/) {
    AnnouncementState& state = game.Announcements;
    // A game event's pieces carry their own blanks: they join with one, also around an
    // empty name or a padded word.
    const std::string text = SpokenText(pieces);
    if (!IsPlayerIndex(player)) return;
    if (IsHumanPlayer(game, player) == 0) {
        if (state.TraceUnitMove) state.TraceUnitMove(player, text);
        return;
    }
    if (player == game.LocalPlayer) {
        AnnounceMessage(game, text, -1);
        return;
    }
    if (!game.Players[player].GamerHandle.empty() && state.NoticeQueueMode == 2 &&
        state.RemoteGame != 0) {
        state.PendingNotifications[player] += AnnounceItem(text);
    }
}

void HeardThroughTheSilence(Game& game, const std::function<void()>& asked) {
    int16_t& quiet = game.Announcements.QuietFlag;
    const int16_t keptQuiet = quiet;
    const bool finishing = game.OrderKeys.PeriodEndQuiet != 0;
    quiet = 0;
    asked();
    // With -1 kept and PeriodEndQuiet set on entry, a callback that brings PeriodEndQuiet to 0
    // leaves QuietFlag as it stands; in the other cases -1 comes back.
    if (!finishing || game.OrderKeys.PeriodEndQuiet != 0) quiet = keptQuiet;
}

} // namespace vellumar
