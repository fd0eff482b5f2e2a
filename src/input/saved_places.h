// The player's saved places: entries 1 to 10 are the digit keys' places, later entries are
// named places. Saved with the game.
//
// Declared minimally for the saved games until the memory-slot keys are built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vellumar {

struct SavedPlace {
    std::string Name;
    int16_t X = 0; // the column, or minus a followed unit
    int16_t Y = 0;
};

struct SavedPlaceTable {
    std::vector<SavedPlace> SavedPlaces = std::vector<SavedPlace>(11); // entries 0..10 at least
    int16_t SavedPlaceCount = 0;                                       // the highest entry in use
};

} // namespace vellumar
