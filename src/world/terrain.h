// The terrain kinds of the rule set; entry 0 of the table holds the defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vellumar {

constexpr int kMaxTerrainId = 100;

struct TerrainType {
    std::string TerrainName;
    int16_t BombardInAdjustment = 0;
    int16_t BombardoutAdjustment = 0;
    int16_t PercentChanceOfMove = 100;
    int16_t PercentChanceOfEntry = 100;
    int16_t PercentChanceOfExit = 100;
    int16_t Impassable = 0;
    int16_t LandUnitBlock = 0;
    int16_t BombardBlock = 0;
    int16_t RadarBlock = 0;
    int16_t HiddenFromRadar = 0;
    int16_t HiddenFromSight = 0;
    int16_t BuildTime = 0;
    std::string MapCharacter;
};

// Entries 0..TerrainCount; a cell's Terrain selects the entry.
using TerrainTable = std::vector<TerrainType>;

} // namespace vellumar
