// The builder's menu and the unit-definition toolbox menu: the builder's menu opens from
// the main menu ("MENU//BU") and lists the map builder's items, the toolbox and the
// sound-pack creator; the toolbox menu runs the toolbox's compile, edit and editor items.
#pragma once

#include "menus/menu_engine.h"
#include "toolbox/toolbox.h"

namespace vellumar::menus {

inline constexpr std::string_view kBuilderMenuName = "BUILDER";
inline constexpr std::string_view kToolboxMenuName = "TOOLBOX";

// Opens the builder's menu and gives the engine the toolbox menu and its items, the
// toolbox working through `host`. The map builder's own items ("BUILDER//NE", "//LO") are
// listed here and handled by the map builder's routes.
void AddToolboxMenus(MenuSystem& menus, toolbox::ToolboxHost host);

} // namespace vellumar::menus
