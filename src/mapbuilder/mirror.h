// Mirroring the map for fair two- or four-sided games: the west half onto the east half, or
// the quadrant at the smallest coordinates onto the other three, units given to the
// opposing players.
#pragma once

#include <cstdint>

#include "mapbuilder/builder_run.h"

namespace vellumar::mapbuilder {

void MirrorMap(BuilderRun& run); // Ctrl+F8 (2119)

// The owner of a two-sided copy: with 2 or 3 players 1 and 2 swap; with 4 or 5 players 1
// goes to 3, 2 to 4, 3 to 1 and 4 to 2; every other owner stays.
int16_t MirroredOwner(int16_t owner, int16_t playerCount);

} // namespace vellumar::mapbuilder
