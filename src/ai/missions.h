// The missions of computer units: what each is doing now, and the one operation that
// changes a mission with its time stamp, trace and narration.
#pragma once

#include <cstdint>
#include <string_view>

#include "world/game.h"

namespace vellumar {

enum AiMission : int16_t {
    kMissionNothing = 0,
    kMissionLoadingUnits = 1,
    kMissionReturningToFuel = 2,
    kMissionMovingToTransport = 3,
    kMissionNeedRepairsAtPort = 4,
    kMissionMovingToAttackCity = 5,
    kMissionMovingToMeetEnemy = 6,
    kMissionExploring = 7,
    kMissionLookingForNewLand = 8,
    kMissionDefending = 9,
    kMissionUnloadingUnits = 10,
    kMissionOnTransport = 11,
    kMissionUnloadingFromTransport = 12,
    kMissionMovingRandomly = 13,
    kMissionHeadingForLoadingArea = 14,
    kMissionFollowingConvoy = 15,
    kMissionHeadingForDropOff = 16,
    kMissionDoingNothing = 17,
    kMissionHeadingForCarrier = 18,
    kMissionFlyingBetweenCities = 19,
    kMissionCarrierPatrol = 20,
    kMissionGoingToCity = 21,
    kMissionCreated = 22,
    kMissionRunningAway = 23,
    kMissionFixedLocation = 24,
};

// The name of a mission value; "" for a value outside 0..24.
std::string_view MissionName(int16_t mission);

// Sets the unit's mission, stamping OrderTime, tracing the text and (while narration is
// on) speaking "<name> for <unit>". Setting the mission it already has, or changing a unit
// whose mission is Fixed Location, does nothing. A unit number outside the table: nothing.
void SetUnitMission(Game& game, int16_t unit, int16_t mission, std::string_view text);

} // namespace vellumar
