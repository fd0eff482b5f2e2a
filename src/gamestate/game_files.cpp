/*
 * Saves and loads whole games: saved games (".sf"), maps (".mf") and turn files (".sfm"). A save
 * packs the state into one buffer, looks in it for a section writer's error text and only then
 * writes the file. A load in the current format fills a LoadStage through ReadSections, and the
 * sections reach the running game at Commit, after the last check. AppendGameSections and
 * ReadSections share one order of sections and must change together. Saved games and maps add a
 * magic number, a version and a final map byte; turn files add only the version.
 */
#include "gamestate/game_files.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "gamestate/compiled_rule_set.h"
#include "gamestate/computer_side_section.h"
#include "gamestate/general_game_data.h"
#include "gamestate/load_stage.h"
#include "gamestate/local_side_section.h"
#include "gamestate/map_sections.h"
#include "gamestate/old_saved_game.h"
#include "gamestate/rule_set_section.h"
#include "gamestate/unit_details.h"
#include "gamestate/unit_section.h"
#include "world/game.h"

namespace vellumar {

namespace {

constexpr std::string_view kErrorMark = "\\\\Error";
constexpr std::string_view kMarkerEnd = "\\\\";

std::string Upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A path without a folder part is taken as a name in the data folder.
void PutInDataFolder(std::string& path, const GameFileFolders& folders) {
    // "duel.sf" goes to the data folder, while "./duel.sf" or any other path with a slash stays as
    // given.
    if (path.find('/') == std::string::npos) path = (folders.DataFolder / path).string();
}

// When the data holds a section writer's error text: writes "SaveError.log" (the data and
// the tail) in the data folder, tells the player which section failed, and returns true.
bool ReportSectionError(Game& game, const GameFileFolders& folders, const PackedString& data,
                        std::string_view logTail) {
    // A section that cannot be written leaves its error text in the data, between two marks. The
    // part after "Error" and up to the closing mark is what the message names, such as
    // "UnitTypeData" with its description; without a closing mark it runs to the end of the data.
    const size_t at = data.find(kErrorMark);
    if (at == std::string::npos) return false;
    std::string error;
    std::string log = data;
    log += logTail;
    WriteFileAtomically(folders.DataFolder / kSaveErrorLogName, log, error);
    const size_t from = at + kErrorMark.size();
    const size_t to = data.find(kMarkerEnd, from);
    const std::string routine = data.substr(from, to == std::string::npos ? to : to - from);
    const std::string message = "Error saving turn file in routine " + routine +
                                " Please send file named SaveError.log to " +
                                std::string(kSupportAddress) + " for assistance";
    game.services.MsgBox2(message, kMsgBoxOk, "Error Saving Game File", -1);
    return true;
}

// A file that could not be written: the reason is spoken and shown.
void ReportWriteError(Game& game, const std::string& error) {
    game.services.Say(error, 0);
    game.services.MsgBox2("Error saving file: " + error, kMsgBoxOk, "Save Error", -1);
}

void SetMoveLock(Game& game, int16_t value) {
    game.Movement.MoveLock = value;
}

// What every load of a saved game starts from, for the state the file does not replace.
void ApplyLoadResets(Game& game, int16_t flags) {
    // Without the flag the mode stays as the load left it.
    if ((flags & kLoadAsMap) != 0) game.GameWide.MapFileMode = -1;
    game.Movement.ComputerPassDone = -1;
    game.Queue.MoveQueueCount = 0;
    game.MapRules.RegionsLabelled = 0;
    // A quit chosen in a game left before is no choice about this one.
    game.Combat.QuitAtPeriodEnd = 0;
}

// Reads the sections after the version byte into the stage; false at the first failure,
// a section that ran past the end of the data included.
bool ReadSections(LoadStage& stage, std::string_view data, int32_t& position,
                  bool computerSideAlways) {
    Game& staged = stage.Staged();
    using Reader = int16_t (*)(Game&, std::string_view, int32_t&);
    // The table's order is the order in the file. LoadedFileVersion must be set in the staged game
    // before this, since readers such as UnpackComputerGameData choose the layout by it.
    static constexpr Reader kSectionReaders[] = {UnpackGeneralGameData, UnpackMapString,
                                                 UnpackMoveString, UnpackTerrainTypes};
    if (stage.ReadRuleSet(data, position) != 0 || !ReadWithinData(data, position)) return false;
    for (const Reader read : kSectionReaders)
        if (read(staged, data, position) != 0 || !ReadWithinData(data, position)) return false;
    // Both sides write the computer units' blocks; the second copy is only compared.
    DetailsBlocksRead blocks;
    if (UnpackUserGameData(staged, data, position, &blocks) != 0 || !ReadWithinData(data, position))
        return false;
    // A turn file has no computer side section when there are no computer players, just as
    // SaveTurnFile packs it. The staged flag is tested, as the running game may be a different
    // one.
    if (!computerSideAlways && staged.GameWide.HasComputerPlayers == 0) return true;
    return UnpackComputerGameData(staged, data, position, &blocks) == 0 &&
           ReadWithinData(data, position);
}

// The message for a file too large to be a saved game.
void ReportTooLarge(Game& game, const std::string& path) {
    game.services.MsgBox2(path + " is too large to be a saved game or map", kMsgBoxOk, "Error", -1);
}

// Room for a whole saved game, so that it is built in one buffer without moving. Generous:
// room never written to costs no memory.
size_t SavedGameSizeHint(const Game& game) {
    constexpr size_t kFixedBytes = size_t{64} * 1024; // rule set, players, headers, lists
    constexpr size_t kBytesPerCell = 16;  // land bits, mines and every layer at its longest
    constexpr size_t kBytesPerUnit = 192; // the slot and its details blocks, names included
    // Negative counts become 0, since the cast would turn them into huge sizes. A map of 100 by
    // 100 with 500 units gives 65536 + 10201 * 16 + 500 * 192 = 324752 bytes.
    const auto count = [](int n) { return static_cast<size_t>(std::max(n, 0)); };
    const size_t cells = (count(game.Map.Width()) + 1) * (count(game.Map.Height()) + 1);
    const size_t units = count(game.Units.UnitCount);
    return kFixedBytes + cells * kBytesPerCell + units * kBytesPerUnit;
}

void AppendGameSections(PackedString& data, const Game& game, std::string_view savedAt,
                        bool withComputerSide) {
    data += PackUnitTypeTable(game.Rules);
    data += PackGeneralGameData(game);
    AppendMapString(data, game);
    AppendMoveString(data, game);
    AppendTerrainTypes(data, game);
    AppendUserGameData(data, game, savedAt);
    if (withComputerSide) AppendComputerGameData(data, game);
}

bool SafeFileName(std::string_view name) {
    // The game name becomes part of a path, so it has to be one plain name: slashes, backslashes
    // and control characters are refused, and so is ".." anywhere, even in "duel..2".
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32;
    });
}

} // namespace

FileReadResult ReadFileCapped(const std::filesystem::path& path, std::string& data,
                              std::uintmax_t maxBytes) {
    data.clear();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return FileReadResult::Unreadable;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return FileReadResult::Unreadable;
    // The size is compared before the buffer is made, so an oversized file costs no memory.
    if (size > maxBytes) return FileReadResult::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileReadResult::Unreadable;
    data.resize(static_cast<size_t>(size));
    in.read(data.data(), static_cast<std::streamsize>(size));
    // A file that shrank after its size was taken gives fewer bytes and counts as unreadable. An
    // empty file counts as read, so callers test for empty data themselves.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        data.clear();
        return FileReadResult::Unreadable;
    }
    return FileReadResult::Read;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& data) {
    return ReadFileCapped(path, data) == FileReadResult::Read;
}

bool ReadWithinData(std::string_view data, int32_t position) {
    // Positions count from 1, so size + 1 is the place just after the last byte: with 10 bytes, 11
    // means all was read and 12 that a reader ran past the end.
    return position >= 1 && static_cast<size_t>(position) <= data.size() + 1;
}

PackedString PackGameSections(const Game& game, std::string_view savedAt, bool withComputerSide) {
    PackedString data;
    data.reserve(SavedGameSizeHint(game));
    AppendGameSections(data, game, savedAt, withComputerSide);
    return data;
}

PackedString PackSavedGame(const Game& game, std::string_view savedAt) {
    PackedString data;
    data.reserve(SavedGameSizeHint(game));
    // LoadGameData tells this format from the older one by this number.
    AppendIntegerField(data, kSavedGameMagic, 2);
    AppendIntegerField(data, kCurrentFileVersion, 1);
    AppendGameSections(data, game, savedAt, true);
    // The final byte is nonzero for a map, which LoadGameData refuses to load as a game.
    AppendIntegerField(data, game.GameWide.MapFileMode, 1);
    return data;
}

int16_t SaveGameFile(Game& game, const GameFileFolders& folders, std::string& path) {
    if (path.empty()) return 0;
    const bool map = game.GameWide.MapFileMode != 0;
    if (!map) {
        if (Upper(path).find(".SFM") != std::string::npos) {
            game.services.MsgBox2("Error - Attempting to save map as a compiled game map " + path,
                                  kMsgBoxOk, "Error", -1);
            // A refusal also clears the caller's path, so the refused name is not used again.
            path.clear();
            return kSaveRefused;
        }
        PutInDataFolder(path, folders);
        // Case is ignored, so "DUEL.SF" is kept, while "duel" becomes "duel.sf". The caller sees
        // the changed name, as `path` is a reference.
        if (!EndsWith(Upper(path), ".SF")) path += ".sf";
    } else {
        // The file's own name decides: a folder whose name holds ".sf" is no saved game.
        if (Upper(std::filesystem::path(path).filename().string()).find(".SF") !=
            std::string::npos) {
            game.services.MsgBox2("Error - Attempting to save compiled map as a game map using " +
                                      path,
                                  kMsgBoxOk, "Error", -1);
            path.clear();
            return kSaveRefused;
        }
        if (!EndsWith(Upper(path), ".MF")) path += ".mf";
    }

    // Everything is packed and checked in memory first, so a section error leaves an existing file
    // as it was. The path is added to the log to show which save it was.
    const PackedString data = PackSavedGame(game, game.services.SaveTimeText());
    if (ReportSectionError(game, folders, data, "\\\\" + path)) return kSaveSectionFailed;

    std::string error;
    if (!WriteFileAtomically(path, data, error)) {
        ReportWriteError(game, error);
        return kSaveWriteFailed;
    }
    return 0;
}

int16_t LoadGameFile(Game& game, const GameFileFolders& folders, std::string& path,
                     int16_t& flags) {
    // Without a path there is nothing to stage: the resets are made on the running game at once
    // and its units are cleared.
    if (path.empty()) {
        ApplyLoadResets(game, flags);
        game.Units.ResizeUnitArrays(0);
        game.GameWide.CursorPageStep = 10;
        game.GameWide.PlacementPhase = 0;
        return 0;
    }
    PutInDataFolder(path, folders);
    std::string data;
    const FileReadResult read = ReadFileCapped(path, data);
    if (read == FileReadResult::TooLarge) {
        ReportTooLarge(game, path);
        return kLoadFailed;
    }
    if (read != FileReadResult::Read) {
        game.services.MsgBox2("File not found :" + path, kMsgBoxOk, "Error", -1);
        return kLoadFailed;
    }
    if (data.empty()) {
        game.services.MsgBox2(path + " is empty or not found", kMsgBoxOk, "Error", -1);
        return kLoadFailed;
    }
    return LoadGameData(game, folders, data, flags);
}

int16_t LoadGameData(Game& game, const GameFileFolders& folders, std::string_view data,
                     int16_t flags) {
    int32_t position = 1;
    // Without the magic number the data is handed over whole, from its first byte, as a game of
    // the older format.
    if (UnpackUnsigned(data, position, 2) != kSavedGameMagic)
        return LoadOldSavedGameFile(game, folders, data, flags);

    LoadStage stage(game);
    Game& staged = stage.Staged();
    GeneralGameData& wide = staged.GameWide;
    // The mode is set in the stage already, because the map test below reads it there before
    // anything is committed.
    if ((flags & kLoadAsMap) != 0) wide.MapFileMode = -1;
    wide.CursorPageStep = 10;
    wide.PlacementPhase = 0;
    wide.LoadedFileVersion = static_cast<int16_t>(UnpackUnsigned(data, position, 1));
    if (!ReadSections(stage, data, position, true)) return kLoadFailed;
    const bool isMap = UnpackUnsigned(data, position, 1) != 0;
    if (!ReadWithinData(data, position)) return kLoadFailed; // cut short
    // A map is accepted only with the map mode on, as kLoadAsMap sets it. Returning before Commit
    // leaves the running game as it was.
    if (isMap && wide.MapFileMode == 0) {
        game.services.MsgBox2("This file is a map, not a game.  Extract aborted.", kMsgBoxOk,
                              "Bad Extract", -1);
        return kLoadRefused;
    }
    stage.Commit();
    // Made on the running game after Commit, so that the committed state cannot undo them.
    ApplyLoadResets(game, flags);
    SetMoveLock(game, -1);
    if (game.GameWide.MapFileMode == 0) ReportGameLoaded(game);
    return 0;
}

std::filesystem::path TurnFilePath(const Game& game, const GameFileFolders& folders) {
    const std::string& name = game.GameWide.GameName;
    // An empty path tells the caller that the game name cannot serve as a file name.
    if (!SafeFileName(name)) return {};
    return folders.MultiPlayerFolder / (name + ".sfm");
}

std::filesystem::path SavedGamePath(const Game& game, const std::filesystem::path& folder) {
    const std::string& name = game.GameWide.GameName;
    if (!SafeFileName(name)) return {};
    return folder / (name + ".sf");
}

int16_t SaveTurnFile(Game& game, const GameFileFolders& folders) {
    const std::filesystem::path path = TurnFilePath(game, folders);
    if (path.empty()) {
        ReportWriteError(game, "the game name \"" + game.GameWide.GameName +
                                   "\" cannot be used as a file name");
        return -1;
    }
    // There is no magic number here: LoadTurnFile takes the first byte as the version.
    PackedString data = PackInteger(kCurrentFileVersion, 1);
    data +=
        PackGameSections(game, game.services.SaveTimeText(), game.GameWide.HasComputerPlayers != 0);
    if (ReportSectionError(game, folders, data, "")) return -1;
    std::string error;
    std::filesystem::path backup = path;
    backup += " backup";
    // The backup is written only once the turn file is in place. If the backup fails, -1 is
    // returned although the turn file is already the new one.
    if (!WriteFileAtomically(path, data, error) || !WriteFileAtomically(backup, data, error)) {
        ReportWriteError(game, error);
        return -1;
    }
    return 0;
}

int16_t LoadTurnFile(Game& game, std::string& path) {
    std::string data;
    // Failures here return 1 without a message, unlike those of LoadGameFile.
    if (!ReadWholeFile(path, data) || data.empty()) return 1;
    LoadStage stage(game);
    int32_t position = 1;
    stage.Staged().GameWide.LoadedFileVersion =
        static_cast<int16_t>(UnpackUnsigned(data, position, 1));
    // With false, the computer side is read only if the staged game has computer players.
    if (!ReadSections(stage, data, position, false) || !ReadWithinData(data, position)) return 1;
    // Nothing before this touches the game in play, so a turn file that fails a check leaves it
    // unchanged.
    stage.Commit();
    ReportGameLoaded(game);
    SetMoveLock(game, -1);
    return 0;
}

} // namespace vellumar
