// What the menus keep for the whole program: the menu on show, its level, the back stack,
// the keys a menu hands on, and the small values the menu families share.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vellumar {

// Slots 0..30 of the back stack; slot 1 holds the root menu's id.
inline constexpr int kMenuHistorySlots = 31;

struct MenuState {
    std::string MenuName; // the menu on show, as its builder named it
    int16_t MenuDepth = 0;
    std::array<std::string, kMenuHistorySlots> MenuHistory{};
    int16_t PassKeys = 0;    // -1: keys the list does not use go to the menu's "//ZZ" id
    int16_t PassedKey = 0;   // the key a pass-keys menu handed on
    int16_t PreGameLock = 0; // -1: the menu cannot be closed (Escape acts as Left)
    // -1 while the item being activated was activated with the Delete key.
    int16_t MenuDeleteFlag = 0;
    // What a key chosen in the direction menu does: 2000 a one-cell move, 1000 a heading,
    // 88 and 67 a cursor jump; 999 marks the memory menus' named-memory lists.
    int16_t DirectionMenuMode = 0;
    int16_t InfoUnitType = 0; // the unit type last read out
    int16_t MapFromFile = 0;  // the new-game wizard's map-file flag, cleared by the main menu
};

} // namespace vellumar
