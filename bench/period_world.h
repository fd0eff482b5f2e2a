// The full-scale game the period benchmark times and the fingerprint replays: four computer
// players on a 99 x 99 map holding a given number of units.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/ascii_map.h"
#include "world/attack_flags.h"
#include "world/regions.h"

namespace vellumar::bench {

inline constexpr int kPeriodMapSide = 99;
inline constexpr int kPeriodCitiesPerPlayer = 10;

// Land with a sea channel down the middle; four computer players' cities in bands.
inline std::vector<std::string> PeriodPicture() {
    std::vector<std::string> rows(kPeriodMapSide, std::string(kPeriodMapSide, '#'));
    for (auto& row : rows)
        for (int x = 47; x <= 51; ++x)
            row[x] = '.';
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < kPeriodCitiesPerPlayer; ++c)
            rows[5 + c * 9][(p % 2 == 0 ? 5 : 60) + (p / 2) * 20] = static_cast<char>('2' + p);
    return rows;
}

// Players 2 to 5 become the computer players of a game at its fifth period, once their
// units stand on the map; cities choose no production.
inline void StartFourComputerPlayers(Game& game, const std::string& name) {
    BuildMapSectors(game);
    NumberMapAreas(game, 0);
    game.PlayerCount = 5;
    for (int16_t p = 2; p <= 5; ++p)
        game.Players[p].IsComputer = -1;
    game.GameWide.HasComputerPlayers = -1;
    game.GameWide.GameName = name;
    game.TurnNumber = 5;
    game.Production.HandOvers.ChooseCityProduction = [](Game&, int16_t) {};
}

// Each player's units spread evenly over a band of 20 x 96 cells; past 1,920 units a cell
// holds two.
inline std::unique_ptr<test::TestWorld> PeriodWorld(int totalUnits) {
    constexpr int kBandColumns = 20;
    constexpr int kBandRows = 96;
    auto world = std::make_unique<test::TestWorld>(PeriodPicture(), 11);
    Game& game = world->game;
    const int perPlayer = (totalUnits - 4 * kPeriodCitiesPerPlayer) / 4;
    constexpr int kBandCells = kBandColumns * kBandRows;
    for (int p = 0; p < 4; ++p) {
        const int x0 = (p % 2 == 0 ? 1 : 53) + (p / 2) * 22;
        for (int i = 0; i < perPlayer; ++i) {
            const int cell = static_cast<int>(static_cast<int64_t>(i) * kBandCells / perPlayer);
            world->AddUnit(i % 5 == 0 ? test::kArmour : test::kInfantry,
                           static_cast<int16_t>(2 + p),
                           static_cast<int16_t>(x0 + cell % kBandColumns),
                           static_cast<int16_t>(2 + cell / kBandColumns));
        }
    }
    StartFourComputerPlayers(game, "bench");
    return world;
}

// The land units treat each other and the cities as the shipped rule set's land units do
// (attack when next to them, by priority), so that the computer players' ranged attack
// scan finds its targets as it does in a real game. With `seek` they also move to attack
// every enemy they know of: the scan then weighs each one, unit after unit.
inline void GiveLandAttackFlags(Game& game, bool seek = false) {
    using test::kArmour, test::kCity, test::kInfantry;
    const int16_t flags = kAttackClose | kAttackPriority2 | (seek ? kMoveToAttack : 0);
    for (const int16_t attacker : {kInfantry, kArmour})
        for (const int16_t target : {kInfantry, kArmour, kCity})
            game.Rules.Attacks.Set(attacker, target, flags);
}

} // namespace vellumar::bench
