// The look-around report (the eight cells round a unit or the cursor) and the look or jump
// along one compass direction.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Speaks the map borders, the units and the ground round the unit (0: the MapCursor).
// Mode 0 everything, 1 without own units, 2 without the ground, 3 without both. Silent
// while the speech system is off.
void SpeakSurroundings(Game& game, int16_t unit, int16_t mode);

// The direction keys of the DIRECTIONS menu (command values), and the heading key.
enum JumpKey : int16_t {
    kJumpNorth = 73,
    kJumpNorthEast = 79,
    kJumpEast = 76,
    kJumpSouthEast = 190,
    kJumpSouth = 188,
    kJumpSouthWest = 77,
    kJumpWest = 74,
    kJumpNorthWest = 85,
    kJumpHeading = 75,
};
enum JumpMode : int16_t { kJumpList = 0, kJumpMove = 2 };

// Looks from the cursor in the key's direction (75: the selected or shown unit's heading):
// mode 0 names the units that way in the cursor's area, nearest first, and how far the
// area reaches; mode 2 moves the cursor to the end of that stretch and says where it
// landed. A key that gives no direction plays the error sound.
void JumpCursor(Game& game, int16_t key, int16_t mode);

} // namespace vellumar
