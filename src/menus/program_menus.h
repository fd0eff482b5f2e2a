// The menus wired to the rest of the program: the key dispatcher, the keyboard's latches
// and key review, and the quitting question.
#pragma once

#include "menus/menu_hooks.h"

namespace vellumar {
struct Game;
struct Program;
} // namespace vellumar

namespace vellumar::menus {

// Hooks that reach the program's key dispatcher and keyboard state; the screens of other
// parts (options, sound review, the single-player and multi-player menus...) are left for
// the caller to add.
MenuHooks ProgramMenuHooks(Program& program, Game& game);

} // namespace vellumar::menus
