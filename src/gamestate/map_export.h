// The tagged-text map export ("XTML map", ".mfx"): the true map's area numbers, a line per
// row from the top row down, for use outside the game. Nothing here reads it back.
#pragma once

#include <filesystem>
#include <string>

namespace vellumar {

struct Game;

// The whole text of the export, lines ended by CR LF.
std::string MapExportText(const Game& game);

// Writes the export to the path as given (no folder or extension added; an existing file
// is replaced whole, never left half written), then says "saved" and plays the success
// cue. When the file cannot be written, shows "Error creating file <path> with error:
// <reason>" and speaks nothing.
void ExportMapText(Game& game, const std::filesystem::path& path);

} // namespace vellumar
