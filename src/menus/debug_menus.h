// The debug menu: a tester's direct hand on a running game. Units made, removed, reset
// and moved anywhere; land and water, mine fields and terrain changed on the cursor cell;
// a rule set loaded; and the switches of the debug log, the narrated computer moves and
// the all-seeing views. Opened only through the debug key while the debug lock is open.
#pragma once

#include <cstdint>

#include "app/app_folders.h"
#include "menus/menu_engine.h"

namespace vellumar::menus {

// The menu's own switches. The unit the F key marks for the debug move is the game's
// `OrderKeys.DebugPickedUnit`.
struct DebugMenuState {
    int16_t SaveEveryPeriod = 0; // the separate-save switch, read by nothing yet
    int16_t BreakAfterMoves = 0; // read by nothing yet
    int16_t DebuggedUnit = 0;    // the unit "Unit Debug" took
};

// Adds the debug menu ("QUILP//00", and the key dispatcher's "DEBUG//00"). The files it
// prepares lie in the data folder of `folders`, which must outlive the menus.
void AddDebugMenus(MenuSystem& menus, const AppFolders* folders,
                   std::shared_ptr<DebugMenuState> state);

} // namespace vellumar::menus
