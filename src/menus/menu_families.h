// The menu families this folder builds, each adding its handlers to the engine.
#pragma once

#include "menus/menu_engine.h"

namespace vellumar::menus {

// Main, help, information and controls menus, the computer's skill and free turns.
std::vector<MenuRoute> MainMenuRoutes();
// The command menu (F10) and the direction menu.
std::vector<MenuRoute> CommandMenuRoutes();
// The memory menu and its recall, save, track and set-path menus.
std::vector<MenuRoute> MemoryMenuRoutes();
// The unit-type read-out.
std::vector<MenuRoute> TypeReadoutRoutes();

// The label of a direction key in the direction menu: "(I)" when the plain key is bound
// in the key map and its name is one character, else empty.
std::string GetDirection(const KeyMapTable& keys, int16_t keyCode);

// The read-out lines of a unit type, in the order they are heard.
std::vector<std::string> TypeReadoutLines(const Game& game, int16_t type);

// The main menu's own id.
inline constexpr std::string_view kMainMenuId = "MENU//01";

// Opens a menu of the main menu's items (the single-player or multi-player menu, as a game
// ends to it) as if the player had chosen it there: Escape and Left lead to the main menu.
void OpenMainMenuChoice(MenuSystem& menus, std::string_view id);
// The program's help, as F1 and the help menu's "HELP F1" show it.
void ShowProgramHelp(MenuSystem& menus);

// The name of the manual in the program folder.
inline constexpr std::string_view kManualFile = "vellumar.txt";

} // namespace vellumar::menus
