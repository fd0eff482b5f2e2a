// The report of the cell at the cursor.
//
// STAND-IN until the spoken reports are built: SpeakCellReport speaks nothing yet.
#pragma once

#include "world/game.h"

namespace vellumar {

// Speaks the units at the MapCursor cell, its terrain, area, paths and mine fields.
inline void SpeakCellReport(Game& /*game*/) {}

} // namespace vellumar
