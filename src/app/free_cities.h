// Free cities (owner 0) spread over a new map: every land mass gets one before any gets a
// second, each built on the coast a straight walk away from a random land cell.
#pragma once

#include <cstdint>

#include "app/new_game_setup.h"
#include "world/game.h"

namespace vellumar {

// The type every new city gets: entry 1 of the city type list. A rule set read from its
// compiled form lists a producing unit that is defined before the first city type (the
// Engineers of the standard rules) at entry 1; cities of that type would be units, so the
// first city type of the list is taken instead. 0 when the rule set has no city type.
int16_t NewCityType(const Game& game);

// Places free cities of type NewCityType until the map holds CityCount of them
// (mirrored: in the west half, each with its copy in the east half). Areas must have been
// numbered for player 0. False, with a spoken reason and nothing more placed, when the map
// has no land in reach or the cities cannot all find a free cell.
bool PlaceFreeCities(Game& game, const NewGameSetup& setup);

} // namespace vellumar
