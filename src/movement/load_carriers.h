// Carriers taking their load along when they leave a cell.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// After the carrier has left (x, y): a local player's carrier brings every unit riding in
// it (and what those carry) to its new cell; any other owner's carrier takes along the
// units of its owner standing on (x, y) that it can hold, in unit order, until the next
// one would overfill its MaxContents. Cities are never taken, and nothing is taken from a
// city. A carrier that holds nothing by type, or did not change cell, does nothing.
void LoadCarrierFromCell(Game& game, int16_t carrier, int16_t x, int16_t y);

} // namespace vellumar
