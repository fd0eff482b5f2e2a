// The players of a map: the builder player the other keys act for, units handed to it, the
// number of players, their names and goal cells.
#pragma once

#include "mapbuilder/builder_run.h"

namespace vellumar::mapbuilder {

void NextBuilderPlayer(BuilderRun& run);    // F5 (116)
void UnitsToBuilderPlayer(BuilderRun& run); // Ctrl+F5 (2116)
void MaximumPlayers(BuilderRun& run);       // P (80)
void NamePlayers(BuilderRun& run);          // Ctrl+P (2080)
void SetGoalCell(BuilderRun& run);          // Shift+G (1071)

} // namespace vellumar::mapbuilder
