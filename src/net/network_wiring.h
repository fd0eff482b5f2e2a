// The desktop program's game-server connection: one connection and one network game for
// the program's life, reached from the multi-player, chat and game menus, from the game's
// server messages (the Services) and from the end of a period.
#pragma once

#include <functional>

#include "dialogs/dialog_hooks.h"
#include "world/hook_list.h"

class QObject;

namespace vellumar {

struct AppFolders;
struct Game;
class Services;
struct CommandKeyDoors;
struct KeyboardHooks;
struct TurnClockNetwork;
struct QuitHost;
namespace menus {
class MenuSystem;
} // namespace menus

// Builds the connection (owned by `owner`) and wires it in. `folders` are read when the
// player connects, so they may be settled after this call; the account screens speak and
// ask through `dialogHooks`, which must outlive the connection. The game server's address and
// port, and a certificate file to trust for a private server, are the settings
// "Network/GameServerAddress", "Network/GameServerPort" and "Network/TrustedCertificate".
// The chat-reply key reaches the connection through `doors`; the turn clock keeps the
// connection of a network game through `turnClock`, and quitting reaches the server through
// `quitHost`; a key press lets the connection send its keep-alive through `keys`. Returns
// the list of the connection's own hooks, for the seam check.
std::function<HookList()> WireNetwork(menus::MenuSystem& menus, Game& game, Services& services,
                                      const AppFolders& folders,
                                      const dialogs::DialogHooks& dialogHooks, QObject* owner,
                                      CommandKeyDoors& doors, KeyboardHooks& keys,
                                      TurnClockNetwork& turnClock, QuitHost& quitHost);

} // namespace vellumar
