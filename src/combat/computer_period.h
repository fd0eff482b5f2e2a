// The computer players' part of a time period: their period start, regional pictures,
// production and sightings, the level's handicaps and advantages, the tactics' planning
// calls, the pacing of their moves in the continuous turn modes, and the unit driver.
#pragma once

#include <cstdint>
#include <functional>

namespace vellumar {

struct Game;

// Where the computer players' period reaches the computer player. Each defaults to the
// computer player's routine where it exists, or to the least its contract asks (nothing),
// so a test can watch the calls and their order.
struct ComputerPeriodHandOvers {
    std::function<void(Game&, int16_t player)> BuildPlayerAreaTable;
    std::function<void(Game&)> CountCityProduction;
    // The class tactics; unit 0 is the planning call that renews their per-period state.
    std::function<void(Game&, int16_t unit)> ComputerMoveAircraft;
    std::function<void(Game&, int16_t unit)> ComputerMoveShip;
    std::function<void(Game&, int16_t unit)> ComputerMoveLandUnit;
    std::function<void(Game&, int16_t unit)> ComputerMoveTransport;
    std::function<void(Game&, int16_t unit)> ComputerMoveGenericUnit;
    // One slice of the computer unit driver.
    std::function<void(Game&)> MoveComputerUnits;
};

ComputerPeriodHandOvers DefaultComputerPeriodHandOvers();

struct ComputerPeriodState {
    int16_t ComputerPlanStale = 0;    // -1: the driver rebuilds its plan on its next slice
    int16_t ComputerSliceSeconds = 0; // continuous modes: seconds between driver slices
    int16_t ComputerTurnsRunning = 0; // -1 while RunComputerTurns runs (its waits pump events)
    ComputerPeriodHandOvers HandOvers = DefaultComputerPeriodHandOvers();
};

// Plays the computer players' part of the period on the program that owns the game (player
// 1), outside the start placement: a negative ComputerFreeTurns only counts up; otherwise
// that many computer turns (at least one) run, each with every computer player's period
// start, picture, production, sightings and moves. ComputerFreeTurns is 1 afterwards and
// QuietFlag clear. Does not raise TurnNumber.
void RunComputerTurns(Game& game);

// The continuous modes' seconds between two driver slices: the time budget of the
// non-city units (2.5 s each plus the bonus) shared over half the computer units' actions.
int16_t ComputerSliceSecondsFor(const Game& game);

} // namespace vellumar
