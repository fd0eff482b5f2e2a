/*
 * Takes a map file's path from the setup, or from a chooser when asked, and loads it into the game
 * through the general game-file loader. The path and its ending are checked before anything is
 * loaded, and the mark that tells a map from another game file is tested only after a load that
 * worked. The path stays in the setup, so the caller still has it after a successful load.
 */
#include "app/map_file_loading.h"

#include <cctype>
#include <fstream>
#include <system_error>

namespace vellumar {

namespace {

constexpr int16_t kOkCancel = 1;
constexpr int16_t kHigh = -1; // no low-priority default: the question is always put

// A text shorter than count comes back whole. "Isle.Mf" gives ".MF", while "Isle.mfx" gives "MFX"
// and so fails the ending test.
std::string UpperTail(const std::string& text, size_t count) {
    std::string tail = text.size() >= count ? text.substr(text.size() - count) : text;
    for (char& c : tail)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tail;
}

// The file's last byte marks a map written by the map builder.
bool FileIsMap(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream opens at its end, so tellg gives the size; an empty file has no last byte to step
    // back to.
    if (!in || in.tellg() <= 0) return false;
    in.seekg(-1, std::ios::end);
    char last = 0;
    return in.get(last) && last != 0;
}

} // namespace

std::filesystem::path MakeCustomMapsFolder(const std::filesystem::path& dataFolder) {
    const std::filesystem::path folder = dataFolder / kCustomMapsFolderName;
    // With an error_code a folder that cannot be made throws nothing, and its path is returned all
    // the same.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder;
}

int16_t LoadMapFileDialog(Game& game, NewGameSetup& setup, int16_t skipDialog,
                          dialogs::ChooserDesk* desk) {
    std::string& path = setup.CurrentFilePath;
    if (skipDialog == 0) {
        const std::filesystem::path folder = MakeCustomMapsFolder(setup.Folders.DataFolder);
        // Cleared first, so that without a desk the path stays empty and the next check returns 1.
        path.clear();
        if (desk != nullptr) {
            std::string message;
            path = dialogs::ChooseFile(*desk,
                                       {folder.string() + "/", "*.mf*", dialogs::kChooseNameBox,
                                        "Select Map File to Load", "", ""},
                                       message);
        }
    }
    if (path.empty() || path.back() == '/') return 1;
    // Only ".mf" is read; the ".mfx" text export is written but never read back.
    if (UpperTail(path, 3) != ".MF") return 1;
    int16_t flags = kLoadAsMap;
    const int16_t result = LoadGameFile(game, setup.Folders, path, flags);
    // A refusal becomes 1 with no message from here; other nonzero results are shown and handed
    // back unchanged.
    if (result == kLoadRefused) {
        path.clear();
        return 1;
    }
    if (result != 0) {
        game.services.MsgBox2("Error loading map file " + path, kOkCancel, "Error", kHigh);
        path.clear();
        return result;
    }
    if (!FileIsMap(path)) {
        game.services.MsgBox2("Invalid format for map file.", kMsgBoxOk, "Bad Map Format", kHigh);
        return 1;
    }
    return 0;
}

} // namespace vellumar
