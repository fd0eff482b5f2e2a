// The close of a game: telling the local player that somebody has won or lost, and ending
// the game on this program with a return to the menus.
#pragma once

#include <cstdint>
#include <string_view>

#include "world/game.h"

namespace vellumar {

inline constexpr std::string_view kResultHeading = "VLR";

// A player code of 0 or above names the winner, a negative one the loser by its negation.
// The local player as winner hears the won-game sound and gets the win text (Ok and
// Cancel); as loser the lost-game sound and the lose text (Ok). A game that is not a
// network game then ends (EndGameToMenu); a network game sends the texts to every player
// and goes on.
void ShowGameResult(Game& game, int16_t playerCode, std::string_view winText,
                    std::string_view loseText);

// Ends the game on this program: tells the server (the host ends the game for everyone and
// deletes its record; another player gives up his place), stops the game clock and keys,
// makes a pending single-player copy, and returns to the single-player or multi-player menu.
void EndGameToMenu(Game& game);

// Leaves nothing of the ended game's period for what comes after it (the menus, the map
// builder, the toolbox, the next game): no period ending, no player's moves finished, no
// orders, locks, forced moves or placement, no requests to the timers, the end-of-period
// sound stopped; then the keyboard's and the program's own values (GameEnded).
void ClearEndedPeriod(Game& game);

} // namespace vellumar
