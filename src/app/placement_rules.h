// The start placement rules a built map stores for each unit, carried out once when a game
// on that map begins.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

enum StartPlacementRule : int16_t {
    kKeepPlace = 0,
    kRandomInMass = 1,
    kRandomInNamedArea = 2,
    kHostInMass = 3,
    kHostInNamedArea = 4,
    kHostAnywhere = 5,
    kRandomAnywhere = 6,
    kRandomInZone = 7,
    kFixedPlace = 8,
};

constexpr int16_t kCreatedMission = 22;       // the computer player's mission Created
constexpr int16_t kFixedLocationMission = 24; // the computer player's mission Fixed Location

// Places every unit by the rule in its Mission (host type in OrderTime), falling back as
// each rule allows; a unit that finds no cell at all leaves the game. Then carried units
// stand on their carriers' cells. A host is never the unit itself nor a free slot.
void ApplyUnitPlacementRules(Game& game);

} // namespace vellumar
