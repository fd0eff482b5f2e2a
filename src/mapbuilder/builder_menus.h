// The builder's menus: the builder's command menu that F10 opens while a map is open in the
// builder (five groups of the builder's keys, each item run as its key), and the builder
// menu's two doors into the builder, a new map and a stored map.
#pragma once

#include <string_view>
#include <vector>

#include "menus/menu_engine.h"

namespace vellumar {
struct Game;
struct Program;
} // namespace vellumar

namespace vellumar::mapbuilder {

// One item of a group: its label, the blanks after it and its key name.
struct BuilderMenuItem {
    std::string_view group; // "LA", "CI", "NA", "GE" or "IN"
    std::string_view label;
    int blanks;
    std::string_view keyName;
};

// Every item of the five groups, in menu order.
const std::vector<BuilderMenuItem>& BuilderMenuItems();

// The routes of the command menu's groups and items, and of "BUILDER//NE" and "BUILDER//LO".
std::vector<menus::MenuRoute> BuilderMenuRoutes(Program& program);

// The command menu in its builder form: the five groups, the first selected.
void OpenBuilderCommandMenu(menus::MenuSystem& menus);

// "BUILDER//NE": a new map made in the builder.
void NewMapFromMenu(menus::MenuSystem& menus, Program& program, Game& game);

// "BUILDER//LO": a stored map opened in the builder, after its password when it has one.
void LoadMapForBuilder(menus::MenuSystem& menus, Program& program, Game& game);

// The builder in the program: the dispatcher's door to the builder's key handler, the
// command menu's builder form and the builder's menu routes.
void WireMapBuilder(Program& program, Game& game, menus::MenuSystem& menus);

} // namespace vellumar::mapbuilder
