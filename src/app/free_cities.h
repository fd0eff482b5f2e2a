// Free cities (owner 0) spread over a new map: every land mass gets one before any gets a
// second, each built on the coast a straight walk away from a random land cell.
#pragma once

#include <cstdint>

#include "app/new_game_setup.h"
#include "world/game.h"

namespace vellumar {

// Places free cities of type CityTypeList(1) until the map holds CityCount of them
// (mirrored: in the west half, each with its copy in the east half). Areas must have been
// numbered for player 0. False, with a spoken reason and nothing more placed, when the map
// has no land in reach or the cities cannot all find a free cell.
bool PlaceFreeCities(Game& game, const NewGameSetup& setup);

} // namespace vellumar
