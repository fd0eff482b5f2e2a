// Saving the map (F4), its tagged-text export (Ctrl+F4), and leaving the builder (Q) with the
// player check that leaving and Ctrl+P run.
#pragma once

#include "mapbuilder/builder_run.h"

namespace vellumar::mapbuilder {

inline constexpr int16_t kNamePlayersKeyCode = 80; // P: with Ctrl every player is renamed

// Writes the map file, asking for a name when none is known yet. True when it was written
// (then "saved" has been said); false when the choice was cancelled, the name refused or the
// write failed (each reported), and the key must end there.
bool SaveMapFile(BuilderRun& run);

void SaveMapCommand(BuilderRun& run);   // F4 (115)
void ExportMapCommand(BuilderRun& run); // Ctrl+F4 (2115)
void LeaveBuilder(BuilderRun& run);     // Q (81)

// Raises PlayerCount to the highest owner, names players 1 and 2 when unnamed, and asks the
// name of every unnamed player (of every player for Ctrl+P).
void CompletePlayerNames(BuilderRun& run);

} // namespace vellumar::mapbuilder
