// Home cities of a random map and the exchange of two sides.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// How long the home-city search may run before the best set found so far stands.
constexpr double kHomeCitySearchSeconds = 20.0;

// Picks StartingCity(1..MaxPlayers) among the cities so that their smallest pairwise
// distance is largest (cities on different masses count (W + H) / 10 farther), searching
// the 20 cities of largest mean distance. Stops after kHomeCitySearchSeconds on the
// monotonic clock with three or more players. No city, or fewer cities than players:
// nothing is written and the reason is spoken.
void ChooseHomeCities(Game& game, bool remoteGame);

// Exchanges two sides: the owners of their units, their home cities, factions and names,
// and their placement zones when the map offers initial placement.
void SwapPlayerSides(Game& game, int16_t a, int16_t b);

// Lets the local player pick the side he plays (exchanged with side `pl`) and asks, for
// every other side of a game of more than two, whether the computer, nobody (its cities
// kept), or in a network game another human plays it, or whether it is removed. The side
// chosen; 0 when there is none to choose or the player cancelled (what was applied stays).
int16_t ChooseSide(Game& game, int16_t pl, bool remoteGame);

} // namespace vellumar
