// Land and water made by keys: one cell at the cursor, a box, a circle and a random blob.
#pragma once

#include <cstdint>

#include "mapbuilder/builder_run.h"

namespace vellumar::mapbuilder {

void LandCell(BuilderRun& run);     // K (75)
void WaterCell(BuilderRun& run);    // Space (32)
void BoxShape(BuilderRun& run);     // S (83), Shift+S (1083)
void CircleShape(BuilderRun& run);  // R (82), Shift+R (1082)
void FractalShape(BuilderRun& run); // F (70), Shift+F (1070)

// The box with its south-west corner at (x, y), width columns east and height rows north:
// its cells on the map become land, or water when `water`. Sizes below 1 change nothing.
void InsertSquareShape(Game& game, int16_t x, int16_t y, int16_t width, int16_t height, bool water);

// The density prompt's range and default for a fractal box: min, max and the default cell
// count (10, 95 and 65 per cent of the box, rounded).
struct FractalDensity {
    int32_t low = 0;
    int32_t high = 0;
    int32_t offered = 0;
};
FractalDensity FractalDensityFor(int16_t width, int16_t height);

} // namespace vellumar::mapbuilder
