// The ranged attack scan: the enemies a computer unit's owner knows of, in unit order, one
// report per call, resumable.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// -1 with a report: the unit has just bombarded `target` (report minus its bombard
// priority, the scan ends) or `target` is worth moving toward (report its priority 1..4,
// the next call resumes after it). 0 when the scan is over (target 0).
int16_t ComputerBombardInRange(Game& game, int16_t unit, int16_t& target, int16_t& report);

} // namespace vellumar
