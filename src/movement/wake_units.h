// Waking units: a sentry ends and the unit waits for the player.
#pragma once

#include <cstdint>

#include "world/cell.h"
#include "world/game.h"

namespace vellumar {

// Clears OnSentry and sets AwakeHold (the movement tick leaves the unit to the player),
// with the success cue unless QuietFlag is set. A unit riding in a carrier that is not a
// city stays asleep. Other orders are kept.
void WakeUnit(Game& game, int16_t unit);

// Wakes what stands on the cell under its top unit: the top unit alone when its type has
// ContainerHit 4, otherwise every unit of a human player on the cell except the top unit.
void WakeUnitsAt(Game& game, CellCoord cell);

} // namespace vellumar
