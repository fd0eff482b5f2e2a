// A crowded full-scale game: four computer players on a 99 x 99 map of land, each with a
// quarter of the units packed several to a cell into its own band of 20 columns, row by
// row from the north. The packed units wall each other in, so many of their path searches
// find nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "period_world.h"
#include "support/ascii_map.h"

namespace vellumar::bench {

inline constexpr int kCrowdedMapSide = 99;
inline constexpr int kCrowdedBandColumns = 20;
inline constexpr int kCrowdedUnitsPerCell = 4;
inline constexpr int kCrowdedCitiesPerPlayer = 10;

// The first column of player p's band (p = 0..3); the bands leave five columns between them.
inline int CrowdedBandColumn(int p) {
    return 2 + p * (kCrowdedBandColumns + 5);
}

// All land; each player's cities down the middle of its band.
inline std::vector<std::string> CrowdedPicture() {
    std::vector<std::string> rows(kCrowdedMapSide, std::string(kCrowdedMapSide, '#'));
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < kCrowdedCitiesPerPlayer; ++c)
            rows[5 + c * 9][CrowdedBandColumn(p) + kCrowdedBandColumns / 2] =
                static_cast<char>('2' + p);
    return rows;
}

inline std::unique_ptr<test::TestWorld> CrowdedWorld(int totalUnits) {
    auto world = std::make_unique<test::TestWorld>(CrowdedPicture(), 17);
    Game& game = world->game;
    const int perPlayer = (totalUnits - 4 * kCrowdedCitiesPerPlayer) / 4;
    for (int p = 0; p < 4; ++p) {
        for (int i = 0; i < perPlayer; ++i) {
            const int cell = i / kCrowdedUnitsPerCell;
            world->AddUnit(i % 5 == 0 ? test::kArmour : test::kInfantry,
                           static_cast<int16_t>(2 + p),
                           static_cast<int16_t>(CrowdedBandColumn(p) + cell % kCrowdedBandColumns),
                           static_cast<int16_t>(2 + cell / kCrowdedBandColumns));
        }
    }
    StartFourComputerPlayers(game, "crowded");
    return world;
}

} // namespace vellumar::bench
