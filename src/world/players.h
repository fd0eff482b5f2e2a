// Per-player values, players 0 (nobody: the owner of free cities) to 5.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/cell.h"
#include "world/unit_table.h"

namespace vellumar {

constexpr int16_t kMaxPlayers = 5;

struct PlayerRecord {
    std::string PlayerName;  // in unit descriptions
    std::string DisplayName; // in questions and notices
    std::string GamerHandle; // on the game server
    int16_t StartingCity = 0;
    int16_t KnowsEntireMap = 0;
    CellCoord GoalCell;
    int16_t IsComputer = 0;
    int16_t AllyMask = 0; // bit 2^(q-1): this player counts player q as an ally
    std::string FactionName;
    CellCoord PlacementZoneTopLeft;
    CellCoord PlacementZoneBottomRight;
    int32_t PlacementPoints = 0;
    int32_t Points = 0;
};

// The areas of the map as one player knows them (entries 1..AreaCount, stored in order).
struct PlayerAreas {
    int16_t AreaCount = 0;
    std::vector<int16_t> AreaSize;
    std::vector<int16_t> AreaIsLand;
};

using PlayerTable = std::array<PlayerRecord, kPlayerSlots>;
using PlayerAreaTable = std::array<PlayerAreas, kPlayerSlots>;

inline bool IsPlayerIndex(int player) {
    return player >= 0 && player < kPlayerSlots;
}

} // namespace vellumar
