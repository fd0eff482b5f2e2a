// The game menu of the multi-player menu: the host of a game not yet begun begins it, sets
// its status on the server or abandons it; anybody else starts a new network game, hosts a
// saved turn file again or asks a host to join his game. Every player of a network game can
// have a single-player copy made when the game ends.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "menus/menu_engine.h"
#include "net/network_game.h"
#include "world/hook_list.h"

namespace vellumar {

inline constexpr char kStillWaitingText[] =
    "Still waiting for response to your previous request to join.";
inline constexpr char kSinglePlayerCopyItem[] = "Make a single player copy of this game";
inline constexpr char kSinglePlayerCopyPendingText[] =
    "A single player copy of this game will be made when the game ends.";
inline constexpr char kNoTurnFilesText[] =
    "There is no saved network game to load. Only the host of a game can load it again; the "
    "other players rejoin it with Request to join or rejoin a game.";
inline constexpr char kGameStatusNames[4][32] = {
    "Game Closed", "In Progress", "Waiting for Players", "Waiting for a specific player"};

struct GameMenuHooks {
    // The file chooser: a start folder, a pattern and a title; the chosen path, "" on Cancel.
    std::function<std::string(const std::filesystem::path& folder, const std::string& pattern,
                              const std::string& title)>
        ChooseFile;
    std::function<std::filesystem::path()> MultiPlayerFolder;
};

inline HookList ListHooks(const GameMenuHooks& hooks) {
    const auto& [ChooseFile, MultiPlayerFolder] = hooks;
    return HookList("GameMenuHooks")
        .Required("ChooseFile", ChooseFile)
        .Required("MultiPlayerFolder", MultiPlayerFolder);
}

std::vector<std::string> GameMenuItems(const NetworkGame& network);
// "REMOTE//GA": opens the menu, or says that there is no connection.
void OpenGameMenu(menus::MenuSystem& menus, NetworkGame& network);
// "GAME//BE" .. "GAME//RE" and "GAME//MA". The network game must outlive the menu system.
std::vector<menus::MenuRoute> GameMenuRoutes(NetworkGame& network, GameMenuHooks hooks);
// A line of the host list: record number, fourth text, host handle, fifth text, status.
std::string GameListLine(const GameRecord& game, int number);
// The turn files (".sfm", any case) directly in `folder`, by name in order; only the host
// of a game keeps one, the other players keep their local copies beside them.
std::vector<std::string> TurnFileNames(const std::filesystem::path& folder);

} // namespace vellumar
