// What the new-game wizard hands to the set-up of a game, beside the game's own tables,
// and the numbers the set-up derives from the map size.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "gamestate/game_files.h"

namespace vellumar {

struct Game;

struct NewGameSetup {
    int16_t MirroredMap = 0;     // -1: the east half mirrors the west half
    int16_t RemoteGame = 0;      // -1: played through the game server
    std::string CurrentFilePath; // the map file chosen for a built-map game
    GameFileFolders Folders;     // data folder (debug files, maps) and rule sets
    int16_t RedrawCount = 0;     // new maps drawn because one land mass held the cities
    std::array<int16_t, 6> OwnerCityCounts{}; // cities per owner 0..5 of a map file
};

// The random map's moderate land share: strictly between 20 and 70 per cent.
inline bool IsModerateLandShare(int16_t landShare) {
    return landShare > 20 && landShare < 70;
}

// The number of cities a map without cities gets: the area factor (W x H / 6000) x 35,
// rounded, + 15; raised to even on a mirrored map.
int16_t FreeCityTarget(int16_t width, int16_t height, int16_t mirroredMap);

} // namespace vellumar
