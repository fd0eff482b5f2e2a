// The new-game menus in the desktop program: the single-player menu, the wizard and the
// debug menu, with the file chooser as a run-time dialog on the main window.
#pragma once

#include "app/app_folders.h"
#include "app/fast_tick.h"
#include "app/new_game_wizard.h"
#include "dialogs/dialog_hooks.h"
#include "world/services.h"

class QWidget;

namespace vellumar {
namespace menus {
class MenuSystem;
}

// The wizard's host on the desktop. `folders` is settled later by start-up and read when a
// menu runs; it, the services, the fast tick's state and the program's dialog hooks, which
// the file chooser speaks and asks through, must outlive the menus.
NewGameHost DesktopNewGameHost(Services& services, const AppFolders& folders,
                               FastTickState& fastTick, QWidget* parent,
                               const dialogs::DialogHooks& dialogHooks);

// Gives the menus the single-player menu, the wizard and the debug menu.
void WireNewGameMenus(menus::MenuSystem& menus, NewGameHost host);

} // namespace vellumar
