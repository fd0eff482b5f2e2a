// Where a unit is heading on its own: the random step of a unit under a random-move order,
// and the direction rule that aircraft starting from a carrier take from it.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// The next cell of a randomly moving unit: its RandomDirection (taken from the carrier it
// stands on when it is an aircraft, and redrawn one time in twenty), trying up to ten
// directions until a cell may be entered and is free or boardable. The unit's own cell when
// all ten fail. Draws from game.Rnd() only.
void MoveUnitRandomlyOneStep(Game& game, int16_t unit, int16_t& x, int16_t& y);

// The compass direction 1..8 the unit is heading: its heading order, else its course toward
// its leader, its Destination or along its last step, with a little randomness.
int16_t ChooseAutoMoveDirection(Game& game, int16_t unit);

// A direction drawn uniformly from 1 to 8.
int16_t RandomCompassDirection(Game& game);

} // namespace vellumar
