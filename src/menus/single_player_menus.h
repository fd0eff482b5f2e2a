// The single-player menu: a new game through the wizard, or a saved game loaded and
// resumed.
#pragma once

#include "app/new_game_wizard.h"
#include "menus/menu_engine.h"

namespace vellumar::menus {

// Adds the single-player menu, the loading of a saved game and the new-game wizard to the
// menus, and points the main menu's single-player item at them.
void AddSinglePlayerMenus(MenuSystem& menus, NewGameHost host);

} // namespace vellumar::menus
