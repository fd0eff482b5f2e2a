// The command handlers the key dispatcher runs, one entry point per family of keys, and
// the table that routes each command value to its family. A handler runs to its end; the
// key press is then finished.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "world/game.h"

namespace vellumar {

struct Program;

using KeyCommand = void (*)(Program& program, Game& game, int16_t value);

// Cursor moves by pages and to edges, browsing contacts and alerts, go-to, the F9 to F12
// and list menus, sticky mode (13, 33-36, 1033-1036, 2033-2036, 7065, 71, 120-123, 4075,
// 4079).
void RunCursorBrowseKey(Program& program, Game& game, int16_t value);
// Choosing a shooter and firing (66): bombard_keys.cpp.
void RunBombardKey(Program& program, Game& game, int16_t value);
// Paths, flight paths, follow, patrol, refuel, preset target (70, 1070, 2070, 2080, 2072,
// 2084): order_keys.cpp.
void RunPathKey(Program& program, Game& game, int16_t value);
// Confirming a pending order with T (84): confirm_keys.cpp.
void RunConfirmKey(Program& program, Game& game, int16_t value);
// Boarding and leaving carriers (89): carrier_keys.cpp.
void RunCarrierKey(Program& program, Game& game, int16_t value);
// Search, unit notes, quit (114, 2078, 81).
void RunSearchNotesQuitKey(Program& program, Game& game, int16_t value);
// Cancel, alerts switch, rest, defer, bring forward, wake (27, 2069, 69, 1068, 68, 87,
// 1087): cancel_keys.cpp.
void RunCancelDeferWakeKey(Program& program, Game& game, int16_t value);
// The unit-list request and its criteria; Backspace goes back to the previous location.
void RunUnitListKey(Program& program, Game& game, int16_t value);
// Next unit, unit and cell reports, skipping, one-cell moves, headings and cursor steps:
// focus_keys.cpp.
void RunFocusStepKey(Program& program, Game& game, int16_t value);
// Kept places and followed units on the digit and backquote keys (48-57, 1048-1057,
// 2048-2057, 3048-3057, 192, 1192, 2192, 3192).
void RunMemorySlotKey(Program& program, Game& game, int16_t value);
// Reports, chat, sentry, roam, pause, production and the debug keys.
void RunInformationKey(Program& program, Game& game, int16_t value);

// The initial-placement keys while the placement phase runs: `keystroke` is modifiers x
// 1000 + key code. True when the key press is finished; false sends the keystroke on to
// the ordinary command dispatch.
bool RunPlacementKey(Program& program, Game& game, int16_t keystroke);

// Refreshes the unit list after a unit type's list key chose the type to list.
void RefreshUnitList(Program& program, Game& game);

// Opens a menu through the menu engine with the menu depth it needs.
void MenuRoutine(Program& program, std::string_view menuId, int16_t depth);

struct KeyRoute {
    int16_t first; // the values first..last run `command`
    int16_t last;
    KeyCommand command;
};

// The routing table, in the order of the key families above.
std::span<const KeyRoute> KeyRoutes();

// The handler of a command value; nullptr when no handler has it.
KeyCommand RouteOf(int16_t value);

} // namespace vellumar
