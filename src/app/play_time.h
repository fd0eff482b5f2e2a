// The seconds each player has played, counted by the turn clock and saved with the game.
//
// Declared minimally for the saved games until the turn clock is built.
#pragma once

#include <array>
#include <cstdint>

#include "world/unit_table.h"

namespace vellumar {

struct PlayTimeState {
    std::array<int32_t, kPlayerSlots> PlayerTimePlayed{}; // players 0..5
};

} // namespace vellumar
