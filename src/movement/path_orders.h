// Orders that send a unit to a chosen cell and leave the walking to the path steps: a path
// (with a straight line when no way is found, and an attack target when an enemy stands on
// the goal), a return to the nearest own unit or city that can refuel or repair it, and an
// aircraft taking the flight path of the host it has landed in.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Sets a path order to (x, y) (on a city: the path its products take). Refuses a unit that
// cannot move and an aircraft whose fuel does not reach the goal in a straight line; a path
// to the unit's own cell does nothing. The unit becomes the SelectedUnit and goes to the
// front of the move queue. -1 set, 0 refused or nothing to do.
int16_t SetUnitPath(Game& game, int16_t unit, int16_t x, int16_t y);

// Sends the unit at hand to the nearest own fuelling unit or city it can reach (a repairer
// too when damaged); with none in fuel range its orders end. A roaming or random aircraft
// keeps the memory of its order and takes it up again after landing.
void OrderReturnToFuel(Game& game);

// An aircraft that has just moved: one that landed in its owner's host holding a flight
// path takes the path's target as its Destination; landing in a host that can fuel it ends
// its moves for the period; a local aircraft at its return point with no order waits for
// the player.
void AcquireFlightPathOnArrival(Game& game, int16_t unit);

} // namespace vellumar
