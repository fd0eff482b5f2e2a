/*
 * Writes the builder's map to disk, offers its text export and closes the builder. The path in the
 * builder state links one save to the next: a good save leaves its name there, while a cancelled,
 * refused or failed one leaves fewer than two characters, so the next save opens the chooser.
 * Leaving first completes the player names and the cells' area numbers, so that a save on the way
 * out includes them, and only then asks about saving. If that save fails, leaving stops before the
 * builder's state is torn down.
 */
#include "mapbuilder/save_map.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/program.h"
#include "audio/cues.h"
#include "gamestate/game_files.h"
#include "gamestate/map_export.h"
#include "mapbuilder/builder_common.h"
#include "mapbuilder/builder_keys.h"
#include "reports/report_text.h"
#include "world/game.h"

namespace vellumar::mapbuilder {

namespace {

constexpr std::string_view kBadFileType = "Bad file type. Must be .mf or .mfx";
constexpr std::string_view kExportNotSave =
    "A .mfx file is the map's text export: press Control-F4 to write one. The map itself is "
    "saved as .mf";
constexpr std::string_view kUnverifiedWarning =
    "Note that this map is not verified and so the UDF can not be used in a game.  Use F9 to "
    "find any errors and to verify and compile the UDF.";

// The file name's extension from its last ".", upper-cased; "" when the name has none.
std::string UpperExtension(const std::string& path) {
    // Taking the file name first keeps a folder's dot from counting: "v1.2/Coast" has no
    // extension, "v1.2/Coast.mf" gives ".MF".
    const std::string name = std::filesystem::path(path).filename().string();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : UpperCase(name.substr(dot));
}

std::string FileStem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// A saved game's name becomes a map's name: only the file's own extension changes, so a
// folder whose name holds ".sf" is left alone.
void SavedGameNameToMapName(std::string& path) {
    if (UpperExtension(path) != ".SF") return;
    // The test above proves that the path ends in the three characters being cut, so the size
    // cannot go below zero: "Old.sf" becomes "Old.MF".
    path.resize(path.size() - 3);
    path += ".MF";
}

bool WriteMap(Game& game, std::string& path) {
    // The game takes its file's name before the write, so a failed write leaves the new name set.
    // The write works on a copy of the path, which the caller's path takes over only on success.
    game.GameWide.GameName = FileStem(path);
    std::string written = path;
    const int16_t result = SaveGameFile(game, game.Period.Folders.Files, written);
    if (result >= 1) return false;
    path = written;
    return true;
}

} // namespace

bool SaveMapFile(BuilderRun& run) {
    Game& game = run.game;
    std::string& path = run.state.GameFilePath;
    game.LocalPlayer = 1;
    game.Announcements.RemoteGame = 0;
    // Covers both leftovers of an unsuccessful save: the empty path and the "0" set after a
    // cancelled choice.
    if (path.size() < 2) {
        const auto& choose = run.state.Hooks.ChooseFile;
        path = choose ? choose({CustomMapsFolder(run.game).string() + "/", "*.mf",
                                dialogs::kChooseNameBox, "Enter Filename for Saved Game",
                                "NewMap.mf", ""})
                      : std::string();
        if (path.size() < 2) {
            path = "0"; // the next save asks again
            PlayErrorSound(game);
            return false;
        }
    }
    game.GameWide.MapFileMode = -1;
    game.BuiltMapGame = -1;
    SavedGameNameToMapName(path);
    // Read after the saved-game rename, so a ".sf" path goes through the ".MF" branch.
    const std::string extension = UpperExtension(path);
    if (extension == ".MF") {
        if (!WriteMap(game, path)) {
            path.clear();
            return false;
        }
    } else if (extension.empty()) {
        // The completed name stays in the builder state: "Coast" becomes "Coast.mf", and the next
        // save takes the first branch without asking.
        path += ".mf";
        if (!WriteMap(game, path)) {
            ShowMessage(game, "Error writing save file " + path, "Error");
            path.clear();
            return false;
        }
    } else {
        // ".mfx" is the export's, written by Ctrl+F4: saving the map under it would write
        // nothing and still say "saved".
        ShowMessage(game, extension == ".MFX" ? kExportNotSave : kBadFileType, "File Type Error");
        path.clear();
        return false;
    }
    game.services.Say("saved", 0);
    EditCue(game);
    // Only a warning: by now the unverified map has been written, and the save still counts as
    // done.
    if (game.GameWide.MapVerified == 0) ShowMessage(game, kUnverifiedWarning, "Warning");
    return true;
}

void SaveMapCommand(BuilderRun& run) {
    SaveMapFile(run);
}

void ExportMapCommand(BuilderRun& run) {
    Game& game = run.game;
    const std::string& path = run.state.GameFilePath;
    const std::string extension = UpperExtension(path);
    // "Coast.mf" offers "Coast.mfx", and a path without either extension offers nothing. The
    // answer is never stored as the map's path, so F4 keeps writing to the map's own file.
    std::string offered;
    if (extension == ".MFX") offered = std::filesystem::path(path).filename().string();
    if (extension == ".MF") offered = std::filesystem::path(path).filename().string() + "x";
    const auto& choose = run.state.Hooks.ChooseFile;
    const std::string answer =
        choose ? choose({game.Period.Folders.Files.DataFolder.string() + "/", "*.mfx",
                         dialogs::kChooseNameBox, "Enter Filename for Saved XTML map", offered, ""})
               : std::string();
    if (answer.size() < 2) return PlayErrorSound(game);
    ExportMapText(game, answer); // says "saved" and plays the success cue
}

void CompletePlayerNames(BuilderRun& run) {
    Game& game = run.game;
    const auto& units = game.Units;
    // The count only rises, and owners above the player limit are passed over. With a count of 2
    // and a unit owned by player 4 it becomes 4, so player 3 is asked for a name too.
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit)
        if (units.Owner[unit] > game.PlayerCount && units.Owner[unit] <= kMaxPlayers)
            game.PlayerCount = units.Owner[unit];
    if (game.Players[1].PlayerName.empty()) game.Players[1].PlayerName = "Player 1";
    if (game.Players[2].PlayerName.empty()) game.Players[2].PlayerName = "Player 2";
    // The remainder drops the modifier's thousands: 2080 gives 80.
    const bool renameAll = run.keyValue % 1000 == kNamePlayersKeyCode;
    for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p) {
        std::string& name = game.Players[p].PlayerName;
        if (!name.empty() && !renameAll) continue;
        name =
            AskText(game, "Enter name for Player " + std::to_string(p) + ":", "Player Name", name);
    }
}

void LeaveBuilder(BuilderRun& run) {
    Game& game = run.game;
    CompletePlayerNames(run);
    // Must come before the save question, or a save made there would miss the copied area numbers.
    for (int16_t y = 1; y <= game.Map.Height(); ++y)
        for (int16_t x = 1; x <= game.Map.Width(); ++x)
            game.Map.At(x, y).AreaNumber[1] = game.Map.At(x, y).AreaNumber[0];
    // Answering no skips the save and leaves anyway; only a save that was wanted and failed keeps
    // the builder open.
    if (AskYesNo(game, "Would you like to save any changes you may have made?", "Confirm") &&
        !SaveMapFile(run))
        return; // the builder stays open, its views and undo ring as they were
    // Leaving is certain: the views, the visual map and the undo ring go.
    game.MapRules.SeeAllTerrain = 0;
    game.Reports.SeeAllUnits = 0;
    if (run.state.Hooks.HideMap) run.state.Hooks.HideMap();
    run.state.Edit.UndoNewest = 0;
    ResetUndoRing(game, run.state.Edit);
    game.MapBuilderActive = 0;
    game.MapBuilderMode = 0;
    EndBuilderRun(run.state);
    game.Combat.GameKeysActive = 0;
    game.Combat.GameInProgress = 0;
    game.LocalPlayer = 1;
    OpenMainMenu(run.program);
}

} // namespace vellumar::mapbuilder
