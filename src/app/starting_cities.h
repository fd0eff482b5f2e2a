// The players' starting cities on a new map: player 1 in the first land mass of at least
// four cities, each further player at the free city farthest from a chosen one.
#pragma once

#include <cstdint>

#include "app/new_game_setup.h"
#include "world/game.h"

namespace vellumar {

// The unowned city (slots 1..CityCount, margin m = round(H / 10) from every edge) that lies
// farthest from some owned city; the first pair in slot order wins a tie. 0 for none.
int16_t ChooseStartingCity(const Game& game);

enum class StartingCityResult { Chosen, Redraw };

// Records StartingCity(1..5) as the new-game set-up needs them (see the set-up's caller for
// the hand-over). Redraw: one land mass of a moderate random map holds more than 60 % of
// the cities and fewer than five maps have been drawn for that; the caller draws again.
// `moderate` is the random map's moderate land share (false for a map file).
StartingCityResult ChooseStartingCities(Game& game, NewGameSetup& setup, bool moderate);

} // namespace vellumar
