/*
 * Keeps the mission names beside the one guarded write of a unit's mission, which stores the value
 * before it stamps the turn, traces and speaks.
 */
#include "ai/missions.h"

#include <array>
#include <string>

namespace vellumar {
namespace {

// Indexed by the mission value, so the order must follow AiMission; the texts are spoken as they
// stand.
constexpr std::array<std::string_view, 25> kMissionNames = {
    "Nothing",
    "LoadingUnits",
    "ReturningToFuel ",
    "MovingToTransPort",
    "NeedRepairsAtPort",
    "MovingToAttackCity",
    "MovingToMeetEnemy",
    "Exploring",
    "LookingForNewLand",
    "Defending",
    "UnloadingUnits",
    "OnTransport",
    "UnloadingFromTransport",
    "MovingRandomly",
    "HeadingForLoadingArea",
    "FollowingConvoy",
    "HeadingForDropOff",
    "DoingNothing",
    "HeadingForCarrier",
    "FlyingBetweenCities",
    "CarrierPatrol",
    "GoingToCity",
    "Created",
    "RunningAway",
    "Fixed Location",
};

} // namespace

std::string_view MissionName(int16_t mission) {
    if (mission < 0 || mission >= static_cast<int16_t>(kMissionNames.size())) return {};
    return kMissionNames[mission];
}

void SetUnitMission(Game& game, int16_t unit, int16_t mission, std::string_view text) {
    if (unit < 1 || unit > game.Units.UnitCount) return;
    int16_t& current = game.Units.Mission[unit];
    // Returning before the stamp keeps OrderTime at the turn the present mission began, however
    // often a caller sets it again. Only the trace gets the caller's text; narration takes the
    // table's name.
    if (current == mission || current == kMissionFixedLocation) return;
    current = mission;
    game.Units.OrderTime[unit] = game.TurnNumber;
    if (game.Announcements.TraceUnitMove) game.Announcements.TraceUnitMove(unit, text);
    if (game.Computer.NarrateEnemyMoves != 0)
        game.services.Say(std::string(MissionName(mission)) + " for " + std::to_string(unit), 0);
}

} // namespace vellumar
