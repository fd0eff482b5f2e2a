// The next cell of an order with a goal: a path, a patrol leg, a return to refuel, a flight
// path, following a leader, exploring. The routines choose the cell and keep the unit's
// stored path and orders in order (search again when the held path no longer fits, notice
// arrival, wake a unit whose goal cannot be reached); they never move a unit.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Results of the step routines.
constexpr int16_t kStepChosen = -1;      // a cell was chosen (or the unit arrived)
constexpr int16_t kNoStep = 0;           // no step
constexpr int16_t kNothingToExplore = 1; // ExploreStep: no uncharted cell left in reach

// Releases the unit's path, searches a new one to its Destination, stores it and hands out
// the first cell after the unit's own: kStepChosen with (x, y) that cell (the unit's own
// cell when it stands on its Destination); kNoStep when no usable path was found.
int16_t PlanUnitPath(Game& game, int16_t unit, int16_t& x, int16_t& y, int16_t ignoreOccupants);

// The next cell toward the unit's Destination, along its stored path while each cell it
// hands out is next to the unit, else by a new search. On the Destination a human's unit
// arrives: a patrol keeps its orders, a roaming or random aircraft that landed takes up its
// order again, any other order ends with " has reached its destination."; (x, y) is then
// the unit's own cell. A goal that cannot be reached wakes the unit (kNoStep).
int16_t NextStepToDestination(Game& game, int16_t unit, int16_t& x, int16_t& y,
                              int16_t ignoreOccupants);

// The next cell of a follower: toward the cell beside its leader on its own side (its own
// cell when it stands there). kNoStep when either type cannot follow or the owners differ.
int16_t FollowStep(Game& game, int16_t unit, int16_t& x, int16_t& y);

// The next exploring step: the held path while its goal is uncharted, else the neighbour
// that sees the most uncharted cells, a ship's way out of port, or a path to the nearest
// uncharted cell beside charted ones (spiral search). kNothingToExplore when none is left.
// `player` is not used.
int16_t ExploreStep(Game& game, int16_t player, int16_t unit, int16_t& x, int16_t& y,
                    int16_t ignoreOccupants);

// A computer unit's next cell on its stored path, searching again (twice at most) when the
// path does not fit.
int16_t ComputerUnitPathStep(Game& game, int16_t unit, int16_t& x, int16_t& y,
                             int16_t ignoreOccupants);

} // namespace vellumar
