// Whom a network period still waits for: the connected players whose moves of the period
// are not finished yet, or the host himself while his open dialog holds a period whose time
// is up. The host tells it to the game as a chat line, at most once a minute.
#pragma once

#include <string>

namespace vellumar {

struct Game;

// The chat line's sender.
inline constexpr char kWaitingChatSender[] = "Server";

// "Waiting for " and the display name of each such player, each followed by a blank; empty
// when nobody is awaited.
std::string AwaitedPlayersNotice(const Game& game);

// "Waiting for " and the host's display name: the period's time is up, and its end waits
// for the host alone.
std::string HostAwaitedNotice(const Game& game);

// Whether the host's "Waiting for" chat may go now: none went out in the last minute (each
// holds what the players hear next while it is read). NoteWaitingChat marks one sent.
bool WaitingChatDue(const Game& game);
void NoteWaitingChat(Game& game);

} // namespace vellumar
