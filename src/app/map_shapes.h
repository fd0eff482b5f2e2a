// The two land-drawing shapes shared by the map builder and the random map: a disc and a
// random blob, both around the MapCursor. They change only the Land of cells on the map.
#pragma once

#include <cstdint>
#include <vector>

#include "world/game.h"

namespace vellumar {

// Rounds to the nearest whole number, halves to the even one.
int32_t Nearest(double value);

// Every cell whose rounded distance from the cursor is at most the radius becomes land
// (waterPlacement 0) or water. A negative radius changes nothing.
void CreateRound(Game& game, int16_t radius, int16_t waterPlacement);

// The blob's scratch grid: cells (x, y) 0..99 each way, (50, 50) on the cursor.
struct FractilePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(FractilePoint, FractilePoint) = default;
};
struct FractileBox {
    int left = 0, right = 0, bottom = 0, top = 0; // inclusive, within 1..99
};
// The seeds of a blob of h rows by w columns, spread along its long side (one for a square),
// each between the first and the last seed position; and the box its walks stay in.
std::vector<FractilePoint> FractileSeeds(int h, int w);
FractileBox FractileGrowthBox(int h, int w);

// A random blob of about shapeArea cells inside a shapeHeight by shapeWidth box centred on
// the cursor, grown by random walks from seeds spread along the box's long side. Sizes
// outside 1..99 change nothing (the seed arithmetic needs them).
void CreateFractile(Game& game, int16_t shapeHeight, int16_t shapeWidth, int16_t shapeArea,
                    int16_t waterPlacement);

} // namespace vellumar
