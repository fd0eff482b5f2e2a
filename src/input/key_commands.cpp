/*
 * Maps a numeric command value to the handler that carries it out, by way of one constant table of
 * inclusive value ranges. The key dispatcher turns a keystroke into a value, asks RouteOf for the
 * handler and calls it with that same value, so a handler that serves several values can tell them
 * apart. KeyRoutes shows the same table read-only. MenuRoutine stands apart from the routing: it
 * passes a menu request on to a hook in the keyboard state. Nothing here keeps state of its own.
 */
#include "input/key_commands.h"

#include "app/program.h"
#include "input/location_history.h"

namespace vellumar {
namespace {

constexpr int16_t kBackspace = 8;

// Both ends of a range belong to it, and a single value is written with first equal to last. No
// two ranges overlap, so the order of the rows does not change which handler is found; keep it so
// when adding a row, because the search stops at the first match. A keystroke the key map does not
// bind arrives as modifiers x 1000 + key code: key 70 with modifiers 2 gives 2070, which runs
// RunPathKey.
constexpr KeyRoute kRoutes[] = {
    // Cursor, browse and menu keys.
    {13, 13, RunCursorBrowseKey},
    {33, 36, RunCursorBrowseKey},
    {1033, 1036, RunCursorBrowseKey},
    {2033, 2036, RunCursorBrowseKey},
    {7065, 7065, RunCursorBrowseKey},
    {120, 123, RunCursorBrowseKey},
    {4079, 4079, RunCursorBrowseKey},
    {4075, 4075, RunCursorBrowseKey},
    {71, 71, RunCursorBrowseKey},
    // Bombard.
    {66, 66, RunBombardKey},
    // Paths, flight paths, follow, patrol, refuel, preset target.
    {70, 70, RunPathKey},
    {1070, 1070, RunPathKey},
    {2070, 2070, RunPathKey},
    {2080, 2080, RunPathKey},
    {2072, 2072, RunPathKey},
    {2084, 2084, RunPathKey},
    // Confirm and carrier.
    {84, 84, RunConfirmKey},
    {89, 89, RunCarrierKey},
    // Search, notes, quit.
    {114, 114, RunSearchNotesQuitKey},
    {2078, 2078, RunSearchNotesQuitKey},
    {81, 81, RunSearchNotesQuitKey},
    // Cancel, defer, wake, flag.
    {27, 27, RunCancelDeferWakeKey},
    {2069, 2069, RunCancelDeferWakeKey},
    {69, 69, RunCancelDeferWakeKey},
    {1068, 1068, RunCancelDeferWakeKey},
    {68, 68, RunCancelDeferWakeKey},
    {87, 87, RunCancelDeferWakeKey},
    {1087, 1087, RunCancelDeferWakeKey},
    // Unit-list keys.
    {4081, 4081, RunUnitListKey},
    {4080, 4080, RunUnitListKey},
    {2086, 2086, RunUnitListKey},
    {7086, 7086, RunUnitListKey},
    {2088, 2088, RunUnitListKey},
    {kBackspace, kBackspace, RunUnitListKey},
    {4118, 4122, RunUnitListKey},
    {2066, 2066, RunUnitListKey},
    {86, 86, RunUnitListKey},
    {4086, 4086, RunUnitListKey},
    {46, 46, RunUnitListKey},
    {4087, 4087, RunUnitListKey},
    {4082, 4082, RunUnitListKey},
    {4076, 4076, RunUnitListKey},
    {5085, 5085, RunUnitListKey},
    {4077, 4078, RunUnitListKey},
    {4048, 4057, RunUnitListKey},
    {4085, 4085, RunUnitListKey},
    {5001, 5002, RunUnitListKey},
    // Focus, skip, heading and step keys.
    {1075, 1075, RunFocusStepKey},
    {2075, 2075, RunFocusStepKey},
    {2032, 2032, RunFocusStepKey},
    {2085, 2085, RunFocusStepKey},
    {2073, 2073, RunFocusStepKey},
    {2079, 2079, RunFocusStepKey},
    {2076, 2076, RunFocusStepKey},
    {2190, 2190, RunFocusStepKey},
    {2188, 2188, RunFocusStepKey},
    {2077, 2077, RunFocusStepKey},
    {2074, 2074, RunFocusStepKey},
    {9, 9, RunFocusStepKey},
    {1009, 1009, RunFocusStepKey},
    {1074, 1074, RunFocusStepKey},
    {1085, 1085, RunFocusStepKey},
    {1073, 1073, RunFocusStepKey},
    {1079, 1079, RunFocusStepKey},
    {1076, 1076, RunFocusStepKey},
    {1077, 1077, RunFocusStepKey},
    {1188, 1188, RunFocusStepKey},
    {1190, 1190, RunFocusStepKey},
    {75, 75, RunFocusStepKey},
    {1032, 1032, RunFocusStepKey},
    {77, 77, RunFocusStepKey},
    {74, 74, RunFocusStepKey},
    {85, 85, RunFocusStepKey},
    {73, 73, RunFocusStepKey},
    {79, 79, RunFocusStepKey},
    {76, 76, RunFocusStepKey},
    {188, 188, RunFocusStepKey},
    {190, 190, RunFocusStepKey},
    // Memory-slot keys.
    {48, 57, RunMemorySlotKey},
    {1048, 1057, RunMemorySlotKey},
    {2048, 2057, RunMemorySlotKey},
    {3048, 3057, RunMemorySlotKey},
    {192, 192, RunMemorySlotKey},
    {1192, 1192, RunMemorySlotKey},
    {2192, 2192, RunMemorySlotKey},
    {3192, 3192, RunMemorySlotKey},
    // Information, chat, sentry, roam, pause and production keys.
    {65, 65, RunInformationKey},
    {78, 78, RunInformationKey},
    {1078, 1078, RunInformationKey},
    {72, 72, RunInformationKey},
    {7082, 7082, RunInformationKey},
    {2067, 2067, RunInformationKey},
    {7115, 7115, RunInformationKey},
    {7114, 7114, RunInformationKey},
    {4071, 4071, RunInformationKey},
    {88, 88, RunInformationKey},
    {67, 67, RunInformationKey},
    {186, 186, RunInformationKey},
    {4112, 4113, RunInformationKey},
    {1113, 1113, RunInformationKey},
    {2113, 2113, RunInformationKey},
    {3113, 3113, RunInformationKey},
    {113, 113, RunInformationKey},
    {115, 119, RunInformationKey},
    {2191, 2191, RunInformationKey},
    {1191, 1191, RunInformationKey},
    {83, 83, RunInformationKey},
    {1083, 1083, RunInformationKey},
    {2083, 2083, RunInformationKey},
    {82, 82, RunInformationKey},
    {2082, 2082, RunInformationKey},
    {3082, 3082, RunInformationKey},
    {80, 80, RunInformationKey},
    {1080, 1080, RunInformationKey},
};

} // namespace


// Does nothing while the hook is unset, so a caller cannot tell from the call whether a menu
// opened. The dispatcher comes here with depth 1 for the main menu when no game is in progress.
void MenuRoutine(Program& program, std::string_view menuId, int16_t depth) {
    if (program.Keyboard.Hooks.MenuRoutine) program.Keyboard.Hooks.MenuRoutine(menuId, depth);
}

// The span points into a constant with static lifetime, so it may be kept for as long as the
// program runs.
std::span<const KeyRoute> KeyRoutes() {
    return kRoutes;
}

// Callers must test the result before calling it: 112, for one, lies in no range and gives
// nullptr. The dispatcher compares the value with the unit types' list keys first, so a list key
// that equals a routed value never gets this far.
KeyCommand RouteOf(int16_t value) {
    for (const KeyRoute& route : kRoutes) {
        // With 4120 the row 4118 to 4122 matches and the unit-list handler is returned.
        if (value >= route.first && value <= route.last) return route.command;
    }
    return nullptr;
}

} // namespace vellumar
