// One move of a computer unit chosen by its mission and destination, handed to the move
// executor.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// How the driver goes on after a mission move.
enum class MissionMoveResult : int16_t {
    CountMove, // the unit's move is counted (whether it moved or not)
    EndStep,   // the unit's step ends without counting a move
    NextUnit,  // the unit's visit ends
    CheckAgain // the mission changed: run the flight check and the mission move again
};

// The move kind of a mission value (explore, leave the transport, hold, random walk, goal,
// none), as the driver's table groups them.
enum class MoveKind : int16_t { Explore, LeaveTransport, Hold, RandomWalk, Goal, None };
MoveKind MoveKindOf(int16_t mission);

// Picks the unit's next cell by its mission and carries it out through
// ExecuteComputerMove, or decides that the unit does nothing this step.
MissionMoveResult ComputerMissionMove(Game& game, int16_t unit);

} // namespace vellumar
