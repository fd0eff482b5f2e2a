// Setting up a new game: the reset between games and the building of a playable map from
// the wizard's choices (a random map or a map file), its cities and starting cities.
#pragma once

#include <cstdint>

#include "app/new_game_setup.h"
#include "dialogs/file_chooser.h"
#include "world/game.h"

namespace vellumar {

// Returns every per-game value to its state before any game (no map, no players, no
// units); the rule set, the city count and the placement zones stay.
void InitializeBeginningOfGame(Game& game, NewGameSetup& setup);

// Builds the new game: width < 0 plays the map file setup.CurrentFilePath, otherwise a
// random width x height map with PlayerCount players. 0 when the game is ready; -1 when
// refused or cancelled (the reason spoken or shown; players already cleared).
int16_t StartNewGame(Game& game, NewGameSetup& setup, int16_t width, int16_t height);

// After StartNewGame: hands each player 1..PlayerCount its starting city through
// SetUnitOwner (home cities are chosen first on a random, unmirrored map with more than 5
// cities and none for player 1). Only the local player is asked its name and first build
// here; in a network game another human side's city waits, building nothing, until its
// player has the game and is asked on his own machine.
void HandOverStartingCities(Game& game, NewGameSetup& setup, bool mapFromFile);

// Every player 1..PlayerCount knows the whole map or nothing of it, by KnowsEntireMap;
// the number of land cells.
int32_t SetMapKnown(Game& game);

// A player's installations become free, his other units leave the game.
void DeletePlayersUnits(Game& game, int16_t player);

} // namespace vellumar
