// Compass directions and bearings as the spoken reports use them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vellumar {

struct CompassStep {
    std::string_view name;
    int16_t dx;
    int16_t dy;
};

// Directions 1 to 8 clockwise from north (entry 0 unused); x grows east, y north.
inline constexpr std::array<CompassStep, 9> kCompass{{
    {"", 0, 0},
    {"North", 0, 1},
    {"NorthEast", 1, 1},
    {"East", 1, 0},
    {"SouthEast", 1, -1},
    {"South", 0, -1},
    {"SouthWest", -1, -1},
    {"West", -1, 0},
    {"NorthWest", -1, 1},
}};

// The compass bearing of an (east, north) vector in degrees: north 0, east 90, south 180
// (the zero vector too), west 270.
float VectorToBearing(float x, float y);

// The eight-point word of a bearing: each word covers 45 degrees centred on its direction,
// a bearing on a boundary going to the next word clockwise (337.5 is "NorthWest").
std::string_view CompassWord(float bearing);

// The name of a ninth of the map by column x 10 + row (11 "SouthWest" .. 33 "NorthEast");
// "" for any other code.
std::string_view MapPartName(int code);

} // namespace vellumar
