// The random map of a new game: land grown from random shapes until the land share is
// reached, the west half copied to the east on a mirrored map.
#pragma once

#include <cstdint>

#include "app/new_game_setup.h"
#include "world/game.h"

namespace vellumar {

// The number of seed shapes drawn at random cells before shapes grow from the coast.
int16_t SeedShapeCount(int16_t width, int16_t height, int16_t landShare);

// Clears the map and units and draws a W by H random map with LandShare per cent land
// (GameWide.LandPercent), mirrored when setup.MirroredMap. Every draw goes through
// game.Rnd() in one fixed order, so a seed gives the same map. A mirrored map whose share
// misses the target by more than 30 % of it is drawn again. False, with a spoken reason,
// when the size cannot hold a map or no mirrored draw ever fits.
bool DrawRandomMap(Game& game, NewGameSetup& setup, int16_t width, int16_t height);

// Deletes the data folder's debug files ("debug*.*") when debugging is on; failures ignored.
void DeleteDebugFiles(const Game& game, const NewGameSetup& setup);

} // namespace vellumar
