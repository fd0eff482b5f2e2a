// The survey menus: the unit-list controls of a running game in one place (F12), the
// geographical scope and the player scope of the unit list.
#pragma once

#include <vector>

#include "menus/menu_engine.h"

namespace vellumar::menus {

// "SURVEY//00", "SURVEY//GE", "SURVEY//PI" and the three player-scope items.
std::vector<MenuRoute> SurveyMenuRoutes();

} // namespace vellumar::menus
