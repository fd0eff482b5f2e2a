// Whom a network period still waits for: the connected players whose moves of the period
// are not finished yet. The host tells it to the game and hears it himself.
#pragma once

#include <string>

namespace vellumar {

struct Game;

// "Waiting for " and the display name of each such player, each followed by a blank; empty
// when nobody is awaited.
std::string AwaitedPlayersNotice(const Game& game);

} // namespace vellumar
