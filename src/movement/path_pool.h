// Stored paths: a unit travelling to a distant cell keeps the path the search found in a
// slot of a shared pool and takes its cells one at a time. At most one path per unit; a
// slot is reused once its path is used up or released, and the pool grows only when no
// slot is free.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// Results of TakeNextPathStep.
constexpr int16_t kPathStepMoreToCome = -1;
constexpr int16_t kPathStepLast = 1;
constexpr int16_t kPathStepNone = 0;

// Copies the last traced path (PathResult) into the lowest free slot, or a new one, and
// links slot and unit. When a free slot is found the unit's old slot is released first;
// when the pool has to grow it is not (callers release it before). Nothing happens for an
// empty PathResult or a unit number outside the table.
void StoreUnitPath(Game& game, int16_t unit);

// Hands out the unit's next cell in (x, y): kPathStepMoreToCome while cells remain,
// kPathStepLast for the destination (the slot is then freed), kPathStepNone when there is
// no usable path. A path laid for another goal than the unit's Destination is kept and not
// used. A unit whose type cannot move loses its destination, path and orders.
int16_t TakeNextPathStep(Game& game, int16_t unit, int16_t& x, int16_t& y);

// Releases the unit's slot, if it holds one.
void FreeUnitPath(Game& game, int16_t unit);

// A new game: no slots at all.
void EmptyPathPool(Game& game);

} // namespace vellumar
