// The multi-player menu, its people lists and the chat menu: the player's door to the game
// server, as handlers of the menu engine over the NetworkClient.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "menus/menu_engine.h"
#include "net/network_client.h"
#include "world/hook_list.h"

namespace vellumar {

// What the network menus need of the rest of the program.
struct NetworkMenuHooks {
    // The chat history in the select list (the message history's "CHAT" lines).
    std::function<void()> ShowChatHistory;
    // The game menu of a network game.
    std::function<void(menus::MenuSystem&)> OpenGameMenu;
};

inline HookList ListHooks(const NetworkMenuHooks& hooks) {
    const auto& [ShowChatHistory, OpenGameMenu] = hooks;
    return HookList("NetworkMenuHooks")
        .Required("ShowChatHistory", ShowChatHistory)
        .Required("OpenGameMenu", OpenGameMenu);
}

// The connection check of the menu items: closes the list (or steps back a level while the
// menus are locked before a game), and lets the item go on only while connected; else
// "No Connection" is said.
bool ConnectionCheck(menus::MenuSystem& menus, NetworkClient& client);

// Routes for "MENU//MU", "REMOTE//..", "PEOPLELISTS//AA".."ZZ", "CHAT//HI" and
// "CHAT//AA".."ZZ". The client must outlive the menu system.
std::vector<menus::MenuRoute> NetworkMenuRoutes(NetworkClient& client, NetworkMenuHooks hooks);

// The items of the menus as they stand now (for the menus and their tests).
std::vector<std::string> RemoteMenuItems(const NetworkClient& client);
std::vector<std::string> PeopleListItems(const NetworkClient& client);
std::vector<std::string> ChatMenuItems(const NetworkClient& client);
// The people-list line of `users[index]`, numbered from 1; empty for a record to leave out.
std::string PeopleListLine(const std::vector<UserRecord>& users, std::size_t index);

} // namespace vellumar
