// One move of a unit under a standing order: fire at or close with its attack target,
// strike an adjacent enemy on its own, stop for something newly seen, or take the next
// cell of its follow, random, roaming, path, patrol or heading order.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// How one order step ends for the movement tick.
enum class OrderStepOutcome {
    Step,      // moved or tried to: the tick completes the step (one move is spent)
    Attention, // the unit needs the player
    Done,      // no moves left
    Requeue,   // a friendly unit blocks the way and the unit went to the back of the queue
    Restart,   // the order became (or resumed after) a return to fuel: run the unit again
};

// The order step of the unit. Reads and writes the tick's NextCell; a step's cell is
// written into the unit's Position here, the rest of the move is CompleteUnitMove's.
OrderStepOutcome RunOrderStep(Game& game, int16_t unit);

} // namespace vellumar
