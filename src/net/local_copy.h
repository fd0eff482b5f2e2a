// The local copy of a network game (".sfu"): what only this player knows of the game (his
// side section, and per unit the name he sees and where and when he last saw it), so
// that he can rejoin a running game. Each save is also copied to the same path with
// " backup" appended.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "gamestate/packed_string.h"

namespace vellumar {

struct Game;

constexpr std::string_view kLocalCopyExtension = ".sfu";
constexpr std::string_view kBackupSuffix = " backup";
constexpr int32_t kLocalCopyEnd = 11111; // the unit number that ends the records

// The copy of the game saved under `gameFileName` in the multi-player folder.
std::filesystem::path LocalCopyPath(const std::filesystem::path& multiPlayerFolder,
                                    std::string_view gameFileName);
std::filesystem::path BackupPath(const std::filesystem::path& path);

// The file's bytes: version, the local player's side section, one record a unit slot, the
// end marker. A SectionErrorMarker when the side section cannot be written.
PackedString PackLocalGameCopy(const Game& game, std::string_view savedAt);
// Reads the bytes into the game. The version is checked before anything is read into a
// table (a newer or unknown one is refused). Records grow the unit table as needed up to
// the largest unit number a peer may name. 0 on success, 1 on a failure.
int16_t UnpackLocalGameCopy(Game& game, std::string_view data);

// Writes the copy (temporary file and rename) and then its " backup", while a network game
// is played (remote and in progress); outside one it writes nothing and keeps the copy
// there is. On failure the player is told "Error saving local file with error " and the
// reason. True when both were written.
bool SaveLocalNetworkGame(Game& game, const std::filesystem::path& path);
// The side the copy at `path` was saved by; 0 when there is no readable copy.
int16_t LocalCopySide(const std::filesystem::path& path);
// Reads the copy back; on failure (a missing file included) "Error reading local game file
// with error " and the reason. True when it was read whole.
bool LoadLocalNetworkGame(Game& game, const std::filesystem::path& path);

} // namespace vellumar
