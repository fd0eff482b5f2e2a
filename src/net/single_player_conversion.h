// Turning a network game into a saved single-player game: each other player's units go to
// the computer or are removed (his cities become free), the kept ones play as player 2,
// "Enemy", a computer player; the converting player keeps his own units as player 1.
#pragma once

#include <filesystem>
#include <string_view>

namespace vellumar {

struct Game;

constexpr std::string_view kSinglePlayerCreated = "Single Player Version Created.";

// Asks and converts; saves the game as `gameName` ".sf" in the single-player folder. False
// when nobody was given to the computer and the player declined to answer again (nothing
// changed, nothing saved). `copyPending` (the pending single-player copy) is cleared.
bool ConvertToSinglePlayerGame(Game& game, const std::filesystem::path& singlePlayerFolder,
                               std::string_view gameName, bool& remoteGame, bool& copyPending);

} // namespace vellumar
