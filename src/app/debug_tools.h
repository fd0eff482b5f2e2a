// Aids for testing the game: the general debug log, a trace file per unit, and creating
// units at the cursor. The files are written only while the debug switch is on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "world/game.h"

namespace vellumar {

// Appends the text, in double quotes, as one line of "debug.txt" in the data folder.
void WriteDebugLog(const Game& game, const std::filesystem::path& dataFolder,
                   std::string_view text);

// The unit's trace file in the data folder's "debug" folder: "<type name> <unit>.txt". The
// type name comes from the rule set, so separators and ".." in it become "_". Empty for a
// unit outside the table.
std::filesystem::path TraceFilePath(const Game& game, const std::filesystem::path& dataFolder,
                                    int16_t unit);

// Appends the unit's position ("TT": one short line) or its mission, the text and its
// position to its trace file; silent on any failure.
void TraceUnitMove(const Game& game, const std::filesystem::path& dataFolder, int16_t unit,
                   std::string_view text);

// Points the announcement layer's debug hooks at these files.
void InstallDebugFiles(Game& game, const std::filesystem::path& dataFolder);

// The most units one creation makes.
constexpr int16_t kMaxDebugUnits = 100;

// Asks for a type, an owner and a count and creates the units at the cursor. An owner
// outside 0..5 or a count outside 1..kMaxDebugUnits is refused with a spoken reason.
void DebugCreateUnits(Game& game);

} // namespace vellumar
