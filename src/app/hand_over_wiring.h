// The game's hand-overs that reach the desktop: the main window's map, the menus, the select
// list and the fast timer. The desktop program wires them as it is made, so every program
// built (the one `main` starts and the tests' own) plays its games through the same wiring.
#pragma once

class QTimer;

namespace vellumar {

struct Game;
class MainWindow;
namespace menus {
class MenuSystem;
}

// Sets the hand-overs of `game` that need the window, the menus or the fast timer; all must
// outlive the game's play.
void WireHandOvers(Game& game, MainWindow& window, menus::MenuSystem& menus, QTimer& fastTimer);

} // namespace vellumar
