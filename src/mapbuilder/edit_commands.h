// The builder's editing commands: units, area names and terrain, mines and placement zones,
// undo, outline mode, cut and paste, and the verification of a map for play. Each runs for
// one key press (see BuilderRun) and reports its own refusals.
#pragma once

#include "mapbuilder/builder_run.h"

namespace vellumar::mapbuilder {

// The first key of a builder run: the outline and clipboard marks cleared and the undo ring
// re-created empty for the map's size. The type Enter repeats and a pending zone corner stay.
void ResetEditState(const Game& game, EditState& edit);

// Units.
void AddUnitsAtCursor(BuilderRun& run);    // F6 (117), Ctrl+F6 (2117), Enter (13)
void DeleteUnitsAtCursor(BuilderRun& run); // Shift+F6 (1117), Delete (46)
void RemovePlayerUnits(BuilderRun& run);   // Ctrl+Shift+F6 (3117)
void ClearAllCities(BuilderRun& run);      // Ctrl+F9 (2120)
void ClearAllUnits(BuilderRun& run);       // Ctrl+F10 (2121)
void IgnoreKey(BuilderRun& run);           // Alt+F6 (4117), Shift+F7 (1118): taken, no effect

// Area names and terrain: Ctrl+N (2078) and Ctrl+T (2084).
void NameOrTerrainArea(BuilderRun& run);

// Mine fields and placement zones.
void ToggleMineField(BuilderRun& run);        // F7 (118)
void SetPlacementZoneCorner(BuilderRun& run); // B (66)

// Undo: Ctrl+Z (2090).
void UndoLastEdit(BuilderRun& run);

// Outline mode.
void StartOrEndOutline(BuilderRun& run); // T (84)
void ApplyOutline(BuilderRun& run);      // F8 (119)
void EscapeOutline(BuilderRun& run);     // Esc (27): a pending zone corner first
// After a key handed on to the game's key handler: the outline cue and the trace step.
void OutlineAfterPassedKey(BuilderRun& run);

// Cut, copy and paste.
void MarkClipboardCell(BuilderRun& run); // Ctrl+X (2088), Ctrl+C (2067)
void PasteClipboard(BuilderRun& run);    // Ctrl+V (2086)

// Map verification: F9 (120). VerifyMap returns whether the map is now verified.
bool VerifyMap(BuilderRun& run);
void VerifyMapCommand(BuilderRun& run);

} // namespace vellumar::mapbuilder
