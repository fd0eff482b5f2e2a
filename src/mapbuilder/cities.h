// Cities made and removed by keys: one at the cursor, several over a land mass or water
// body, and the city at the cursor deleted.
#pragma once

#include <cstdint>

#include "mapbuilder/builder_run.h"

namespace vellumar::mapbuilder {

inline constexpr int16_t kMaxCities = 255;

void AddCity(BuilderRun& run);          // Y (89)
void DeleteCity(BuilderRun& run);       // Shift+Y (1089)
void AddSeveralCities(BuilderRun& run); // Ctrl+Y (2089)

// Places `count` cities of the type for the player at random cells of the area (land mass or
// water body) of cell (x, y), about half on the coast of a large area and all of them on the
// coast of a small one. Returns the number placed: fewer when the area runs out of free
// cells, 0 (with the error sound) when the type cannot stand on that medium.
int16_t PlaceCities(BuilderRun& run, int16_t x, int16_t y, int16_t player, int16_t count,
                    int16_t cityType);

} // namespace vellumar::mapbuilder
