// The location history: the ten most recent places of the player's attention, newest
// first. Commands that jump, search, select or use memory slots record the new place;
// Backspace goes back to the previous one and speaks the unit found there.
#pragma once

#include <array>
#include <cstdint>

#include "world/game.h"

namespace vellumar {

struct LocationEntry {
    int16_t unit = 0; // 0: a bare cell
    int16_t x = 0;    // 0: the entry is empty
    int16_t y = 0;
    bool operator==(const LocationEntry&) const = default;
};

inline constexpr size_t kLocationHistorySize = 10;

struct LocationHistory {
    std::array<LocationEntry, kLocationHistorySize> Entries{}; // [0] is the newest

    // New games and loads start with an empty history.
    void Clear() { Entries = {}; }
};

// Records the cursor cell with the selected unit (or the unit the cell shows) as the
// newest place; a place already in the list moves to the front.
void RememberLocation(Game& game, LocationHistory& history);

// Backspace: goes to the newest place that is not the cursor cell, or rotates through
// them when the cursor is on one. A unit is found where it stands now and spoken with its
// cues; a bare cell is reported by the cursor. Does not record the place it goes to.
void JumpToPreviousLocation(Game& game, LocationHistory& history);

// Drops entries of units that are gone and repeated places, and closes the gaps.
void CompactLocationHistory(const Game& game, LocationHistory& history);

} // namespace vellumar
