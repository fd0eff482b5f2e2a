// What a producer makes: its Production field holds one of these codes. A positive code is
// a unit type; the negative ones are engineering works on the producer's cell.
#pragma once

#include <cstdint>

namespace vellumar {

enum ProductionCode : int16_t {
    kProduceNothing = 0,
    kLandWorks = -1,          // the producer's water cell becomes land
    kWaterWorks = -2,         // a waterway: the producer's land cell becomes water
    kLayMineField = -3,       // the producer's owner lays a mine field on its cell
    kRemoveMineField = -4,    // every player's mine fields on the cell are cleared
    kCancelProduction = -10,  // the menu's cancel line; never stored
    kFirstTerrainWorks = -11, // -11 and below: the cell gets terrain -code - 10
};

constexpr int16_t TerrainWorksCode(int16_t terrain) {
    return static_cast<int16_t>(-terrain - 10);
}
// The terrain a works code lays; callers check it against the rule set's terrains.
constexpr int32_t TerrainOfWorks(int32_t code) {
    return -code - 10;
}
constexpr bool IsTerrainWorks(int32_t code) {
    return code <= kFirstTerrainWorks;
}

} // namespace vellumar
