/*
 * Words the chat line that names the players still holding up a period, and limits how often it
 * goes out. The notices only read the game; WaitingChatDue compares the clock with the time
 * NoteWaitingChat stored, so a sender has to call the latter for each line it sends.
 */
#include "net/awaited_players.h"

#include <algorithm>

#include "world/game.h"

namespace vellumar {
namespace {

constexpr int16_t kPlayingInTheGame = 1; // a player's connection state while he takes part
constexpr double kWaitingChatSeconds = 60.0;
constexpr char kWaitingFor[] = "Waiting for ";

} // namespace

std::string AwaitedPlayersNotice(const Game& game) {
    std::string names;
    const int16_t last = std::min<int16_t>(game.PlayerCount, kMaxPlayers);
    for (int16_t player = 1; player <= last; ++player) {
        const PlayerRecord& record = game.Players[player];
        if (!record.GamerHandle.empty() &&
            game.Combat.PlayerConnectionState[player] == kPlayingInTheGame &&
            game.Combat.TurnFinishedFlags[player] == 0)
            names += record.DisplayName + " ";
    }
    return names.empty() ? std::string{} : kWaitingFor + names;
}

std::string HostAwaitedNotice(const Game& game) {
    return kWaitingFor + game.Players[1].DisplayName + " ";
}

bool WaitingChatDue(const Game& game) {
    // No stored time counts as due; after a line at 100 seconds, 160 is still too early.
    const TickState& tick = game.Tick;
    return !tick.WaitingChatTime ||
           game.services.MonotonicSeconds() - *tick.WaitingChatTime > kWaitingChatSeconds;
}

void NoteWaitingChat(Game& game) {
    game.Tick.WaitingChatTime = game.services.MonotonicSeconds();
}

} // namespace vellumar
