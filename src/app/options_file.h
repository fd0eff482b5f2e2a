// The settings file "options.ini": one packed string holding every field of GameOptions,
// written whole and read once at start-up. A missing, empty or cut-short file brings the
// first-run questions, so a damaged file never leaves the player with silent settings.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "app/game_options.h"
#include "gamestate/packed_string.h"

namespace vellumar {

class Services;

inline constexpr std::string_view kOptionsFileName = "options.ini";
inline constexpr int16_t kOptionsFormatVersion = 98;

// The bytes of the settings file for `options`, in the file's order.
PackedString PackOptions(const GameOptions& options);

enum class OptionsRead { Read, Short };
// Reads a settings file's bytes over `options`. Short (and `options` untouched) when the
// bytes end before the layout their version byte promises; otherwise the fields are read
// as the file holds them, and bit 1024 of UnitListFlags comes back clear.
OptionsRead UnpackOptions(std::string_view bytes, GameOptions& options);

// Writes the settings file in `dataFolder` crash-safe, as the saved games are written: a
// crash or a full disk leaves the old file or the new one, and no temporary file. False
// when it cannot be written.
bool SaveOptionsFile(const GameOptions& options, const std::filesystem::path& dataFolder);

// Sets up the speech engine for a speech kind (0 none, 1 screen reader, 3 voice).
using SpeechSetup = std::function<void(int16_t speechSystem)>;

enum class LoadOptionsResult { Loaded, FirstRun, Cancelled };
// Reads the settings file of `dataFolder` into `options`. A missing, empty or short file
// runs the first-run questions (a short one is first announced as damaged), sets the
// first-run values and saves them. Cancelled when the player cancels the speech question:
// the program then ends and nothing is written.
LoadOptionsResult LoadOptions(GameOptions& options, const std::filesystem::path& dataFolder,
                              Services& services, const SpeechSetup& setupSpeech);

// The speech kinds the program knows; any other becomes the screen reader.
int16_t ValidSpeechSystem(int16_t speechSystem);

} // namespace vellumar
