// What production keeps between calls: whether engineering works changed the map this
// period (the host's end-of-period batch then carries the changed layer), and the hand-over
// to the computer player's production choice, which lives in a subsystem not built yet (a
// test can watch it).
#pragma once

#include <cstdint>
#include <functional>

namespace vellumar {

struct Game;

struct ProductionHandOvers {
    // A computer player chooses what its producer makes.
    std::function<void(Game&, int16_t unit)> ChooseCityProduction;
};

ProductionHandOvers DefaultProductionHandOvers();

struct ProductionState {
    int16_t MapChangedForSync = 0;     // -1: a cell turned from land to water or back
    int16_t TerrainChangedForSync = 0; // -1: a terrain or a mine field changed
    ProductionHandOvers HandOvers = DefaultProductionHandOvers();
};

} // namespace vellumar
