// The select and list menus of a running game: the selection condition that narrows the
// unit list to units or cities that meet it (or that do not), and the list builder that
// sets the list's scope, side and unit type in three steps.
#pragma once

#include <vector>

#include "menus/menu_engine.h"

namespace vellumar::menus {

// "SELECT//00", "SELECT//UN", "SELECT//CI", the conditions "SELECT01//..", and the list
// builder "LISTS//..", "LISTS1//..", "LISTS2//.." with its unit-type menu "LIST3".
std::vector<MenuRoute> SelectMenuRoutes();

} // namespace vellumar::menus
