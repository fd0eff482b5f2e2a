// The units removed from the game: the local player's and every other owner's. Saved with
// the game.
//
// Declared minimally for the saved games until combat is built.
#pragma once

#include <cstdint>

namespace vellumar {

struct LossCounts {
    int16_t OwnUnitsLost = 0;
    int16_t OtherUnitsLost = 0;
};

} // namespace vellumar
