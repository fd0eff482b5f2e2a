// The computer players' moves within a period: the unit driver and the class tactics it
// dispatches to.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Plays one time slice of the computer players' units (only on player 1, in a game with
// computer players and no start placement); sets ComputerPassDone when a whole pass over
// the units is complete. A call made while another runs (its waits pump events) does
// nothing.
void MoveComputerUnits(Game& game);

// Runs the tactic of the unit's behaviour class.
void RunClassTactic(Game& game, int16_t unit);

// The period's planning calls of all five class tactics (unit 0).
void PlanComputerTactics(Game& game);

} // namespace vellumar
