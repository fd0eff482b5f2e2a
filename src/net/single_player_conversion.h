// Turning a network game into a saved single-player game: each other player's units go to
// the computer or are removed (his cities become free), the kept ones play as player 2,
// "Enemy", a computer player; the converting player keeps his own units as player 1.
#pragma once

#include <filesystem>
#include <string_view>

namespace vellumar {

struct Game;

constexpr std::string_view kSinglePlayerCreated = "Single Player Version Created.";
constexpr std::string_view kUnusableGameName =
    "The single player copy was not made: the game's name cannot be used as a file name.";

// Asks and converts; saves the game as `gameName` ".sf" in the single-player folder. False
// when nobody was given to the computer and the player declined to answer again, or when
// the name is no plain file name (nothing changed, nothing saved), or when the save failed
// (said by the save). `copyPending` (the pending single-player copy) is cleared.
bool ConvertToSinglePlayerGame(Game& game, const std::filesystem::path& singlePlayerFolder,
                               std::string_view gameName, bool& remoteGame, bool& copyPending);

// The end of a network game whose single-player copy is pending (SinglePlayerCopyPending):
// the conversion, saved under the game's name. The copy is no longer pending afterwards.
void MakePendingSinglePlayerCopy(Game& game, const std::filesystem::path& singlePlayerFolder);

} // namespace vellumar
