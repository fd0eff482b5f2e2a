// The combat history: the last fights and contacts of the local player's units, newest
// first, which the review keys read; and the filing of a new event, which also wakes the
// units it concerns and tells a remote human player of his unit's part in it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "world/cell.h"

namespace vellumar {

struct Game;

constexpr int kCombatEventSlots = 20;

struct CombatEvent {
    int16_t OwnUnit = 0; // 0: an empty entry
    int16_t OtherUnit = 0;
    CellCoord Cell;
    std::string Text;
};

struct CombatEventHistory {
    std::array<CombatEvent, kCombatEventSlots> Events{}; // [0] is the newest
    int16_t ReviewIndex = 0;                             // review position 0..20
};

// Item codes of the game messaging payload built here.
constexpr int16_t kWakeUnitsAtItemKind = 24;
constexpr int16_t kCombatEventItemKind = 25;
constexpr int16_t kFocusUnitItemKind = 26;

// Files an event of `first` with `second` at `cell`. With x not 0: when `first` stands on
// (x, y) the units there are woken silently; otherwise, when `second` stands there and
// belongs to a remote human, that player is asked to focus and wake it. The event goes to
// the head of the history (the oldest falls off; entries whose units are gone lose their
// numbers). With `send` set, a remote human owner of `second` gets the event too. Unit
// numbers outside the table are taken as no unit.
void RecordCombatEvent(Game& game, int16_t first, int16_t second, CellCoord cell,
                       std::string_view text, int16_t send, int16_t x, int16_t y);

// The history emptied, with its review position (a game loaded).
void ClearCombatEvents(Game& game);

} // namespace vellumar
