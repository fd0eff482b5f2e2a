// A new map (its size, players, rule set and settings), the whole map cleared, and the names
// of cities, units and areas cleared.
#pragma once

#include "mapbuilder/builder_run.h"

namespace vellumar::mapbuilder {

// Asks for the map's size and players, makes the empty map, lets the player pick its rule
// set and hands the keyboard to the builder, then opens the map's configuration. Cancel at a
// size opens the main menu and leaves the map as it was. True when a map was made.
bool NewMapDialog(BuilderRun& run);

void ClearWholeMap(BuilderRun& run); // Ctrl+F12 (2123)
void ClearNames(BuilderRun& run);    // Ctrl+F11 (2122)

} // namespace vellumar::mapbuilder
