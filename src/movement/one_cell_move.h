// The player's direct move: one key press moves the SelectedUnit one cell in one of eight
// directions, or, with the space key, skips it for the period or lets it stand still.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Key codes of the move keys.
enum MoveKey : int16_t {
    kKeySpace = 32,
    kKeyNorthWest = 85,  // U
    kKeyNorth = 73,      // I
    kKeyNorthEast = 79,  // O
    kKeyWest = 74,       // J
    kKeyEast = 76,       // L
    kKeySouthWest = 77,  // M
    kKeySouth = 188,     // comma
    kKeySouthEast = 190, // period
};

// Moves the SelectedUnit one cell by the key, running every check of a key move and
// speaking each refusal; a unit of another owner in the cell is handed to MoveOrAttack,
// otherwise the unit steps in and the move is completed (CompleteUnitMove). Does nothing
// without a selected unit, during the start placement, at the period's time-out, under
// MoveLock, and while another key move waits for an answer.
void MoveUnitOneCell(Game& game, int16_t key);

} // namespace vellumar
