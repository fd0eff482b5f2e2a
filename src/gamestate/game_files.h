// Saved games (".sf"), maps (".mf") and the turn files of network games (".sfm"): the
// whole game state as its sections in a fixed order, written crash-safe and read into a
// stage that is put in force only when every section has been read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "gamestate/packed_string.h"

namespace vellumar {

struct Game;

// The folders the files live in (the application's data folders).
struct GameFileFolders {
    std::filesystem::path DataFolder;            // saved games by bare name, "SaveError.log"
    std::filesystem::path MultiPlayerFolder;     // turn files
    std::filesystem::path UnitDefinitionsFolder; // the program's rule sets ("default.udf")
};

constexpr int32_t kSavedGameMagic = 8888;

// SaveGameFile results.
constexpr int16_t kSaveRefused = 99;
constexpr int16_t kSaveSectionFailed = 1001;
constexpr int16_t kSaveWriteFailed = 1002; // the file could not be written; the old one stays

// LoadGameFile results and flags.
constexpr int16_t kLoadFailed = 1;
constexpr int16_t kLoadRefused = 99;
constexpr int16_t kLoadAsMap = 1;
constexpr int16_t kExtractMap = 2;

inline constexpr std::string_view kSaveErrorLogName = "SaveError.log";
// The address the section-error message asks the player to send "SaveError.log" to.
inline constexpr std::string_view kSupportAddress = "support@vellumar.example";

// The game's sections from the rule set to the local side, then the computer side when
// `withComputerSide` (a saved game always, a turn file only with computer players).
// `savedAt` is the time of saving written into the local side.
PackedString PackGameSections(const Game& game, std::string_view savedAt, bool withComputerSide);

// The whole saved game as SaveGameFile writes it: the magic number, the format version, the
// sections with the computer side, and the map-file mode.
PackedString PackSavedGame(const Game& game, std::string_view savedAt);

// Writes the file as a saved game, or as a map while MapFileMode is set. A bare name is put
// in the data folder and ".sf" (".mf" for a map) is appended when missing; the path is
// changed accordingly, or emptied on a refusal. 0 when written or the path was empty;
// kSaveRefused for a game path containing ".SFM" or a map path containing ".SF";
// kSaveSectionFailed after "SaveError.log" and the message when a section failed (the file
// is untouched); kSaveWriteFailed with a spoken message when it could not be written (the
// old file stays whole: it is replaced by a finished new one or not at all).
int16_t SaveGameFile(Game& game, const GameFileFolders& folders, std::string& path);

// Loads a saved game or a map of this layout, or of the older layout. A bare name is looked
// for in the data folder. 0 when loaded (or the path was empty, after the resets);
// kLoadFailed for a missing, empty or damaged file; kLoadRefused for a map where a game was
// asked for or a refused extraction. On any result but 0 the game in force is untouched.
int16_t LoadGameFile(Game& game, const GameFileFolders& folders, std::string& path, int16_t& flags);

// LoadGameFile after the file has been read: the whole file in `data`.
int16_t LoadGameData(Game& game, const GameFileFolders& folders, std::string_view data,
                     int16_t flags);

// The turn file's path: the multi-player folder, GameName and ".sfm". Empty when the name
// could leave the folder (a separator, "..", a control character) or is empty.
std::filesystem::path TurnFilePath(const Game& game, const GameFileFolders& folders);

// A single-player game's saved game as the period's autosave writes it: the folder, GameName
// and ".sf". Empty when the name could leave the folder or is empty.
std::filesystem::path SavedGamePath(const Game& game, const std::filesystem::path& folder);

// Writes the turn file and its copy "<path> backup". 0 when both were written; -1 when a
// section failed ("SaveError.log", message, neither file touched), when the game name makes
// no safe file name, or when a file could not be written (message spoken and shown).
int16_t SaveTurnFile(Game& game, const GameFileFolders& folders);

// Loads a turn file. 0 when loaded (then ReportGameLoaded has run and MoveLock is set);
// 1 otherwise, with the game in force untouched.
int16_t LoadTurnFile(Game& game, std::string& path);

// The finish of every load of a whole game: rebuilds what derives from the map and the
// units, clears what is left of the previous game, and from period 1 on announces "Game
// loaded.", when it was last played and the time played.
void ReportGameLoaded(Game& game);

// The spoken playing time: "You have been playing this game for H hours and M minutes".
std::string PlayingTimeText(int32_t seconds);

// The largest file the readers take: well above the largest game the rules allow (a 99 by
// 99 map and 32,767 units with every detail filled come to a few megabytes). A larger
// file is not one of ours, and reading it would only cost time and memory.
constexpr std::uintmax_t kMaxGameFileBytes = std::uintmax_t{64} << 20;

enum class FileReadResult { Read, Unreadable, TooLarge };

// Reads a file whole, in one go; nothing is read from a file above `maxBytes`.
FileReadResult ReadFileCapped(const std::filesystem::path& path, std::string& data,
                              std::uintmax_t maxBytes = kMaxGameFileBytes);

// Reads a file whole (at most kMaxGameFileBytes); false when it is missing, cannot be
// read or is larger.
bool ReadWholeFile(const std::filesystem::path& path, std::string& data);

// Whether a read that began at position 1 stayed within the data: a field read past the
// end (a short file) fails the load, whereas bytes after the last section are ignored (a
// file written over a longer one may carry them).
bool ReadWithinData(std::string_view data, int32_t position);

} // namespace vellumar
