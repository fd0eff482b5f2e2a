// The new-game menus in the desktop program: the single-player menu, the wizard and the
// debug menu, with the file chooser as a run-time dialog on the main window.
#pragma once

#include <functional>

#include "app/app_folders.h"
#include "app/fast_tick.h"
#include "world/services.h"

class QWidget;

namespace vellumar {
namespace menus {
class MenuSystem;
}

// `folders` is settled later by start-up and read when a menu runs; it, the services and
// the fast tick's state must outlive the menus. `speaksOwnControls` says whether the file
// chooser voices its controls itself (no screen reader reads them).
void WireNewGameMenus(menus::MenuSystem& menus, Services& services, const AppFolders& folders,
                      FastTickState& fastTick, QWidget* parent,
                      std::function<bool()> speaksOwnControls);

} // namespace vellumar
