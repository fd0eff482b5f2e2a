/*
 * Turns a bare file name into the path of an existing regular file, ignoring case where needed.
 * SoundFile picks the folders and leaves the search to FindFileNoCase, which first refuses names
 * that IsPlainFileName rejects. An empty string means not found.
 */
#include "audio/sound_files.h"

#include <cctype>
#include <filesystem>

namespace vellumar::audio {
namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of("/\\") != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    // Two dots are refused anywhere, so "a..wav" fails too.
    return name.find("..") == std::string_view::npos;
}

std::string FindFileNoCase(const std::string& folder, std::string_view name) {
    namespace fs = std::filesystem;
    if (folder.empty() || !IsPlainFileName(name)) return {};
    std::error_code error;
    const fs::path exact = fs::path(folder) / std::string(name);
    if (fs::is_regular_file(exact, error)) return exact.string();
    // Reached only without an exact match; among several case variants, directory order decides. A
    // folder that cannot be opened sets error, giving an empty result instead of an exception.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (EqualNoCase(it->path().filename().string(), name) && it->is_regular_file(error))
            return it->path().string();
    }
    return {};
}

std::string SoundFile(const SoundFolders& folders, std::string_view name) {
    const std::string& sounds =
        folders.SoundsFolder.empty() ? folders.ProgramFolder : folders.SoundsFolder;
    std::string path = FindFileNoCase(sounds, name);
    // A file in the sounds folder hides its namesake here.
    if (path.empty()) path = FindFileNoCase(folders.ProgramFolder, name);
    return path;
}

} // namespace vellumar::audio
