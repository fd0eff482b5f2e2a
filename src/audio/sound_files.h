// Finding sound files: the sounds folder first, then the program folder, whatever the case
// of the names on disk ("Tick.Wav" finds "tick.wav").
#pragma once

#include <string>
#include <string_view>

namespace vellumar::audio {

// The folders the engine reads (each may be empty).
struct SoundFolders {
    std::string DataFolder;    // the user's data folder: "sounds.ini"
    std::string SoundsFolder;  // the user's sound files and packs; the program folder when empty
    std::string ProgramFolder; // the default sound files, "sounds.ini" and "default.sp"
};

// A name that may be joined to a folder: not empty, no path separator, no "..".
bool IsPlainFileName(std::string_view name);

// The path of the file `name` in `folder`, matched exactly or else ignoring case; empty when
// there is none, or when the name is not a plain file name.
std::string FindFileNoCase(const std::string& folder, std::string_view name);

// The sounds folder's file of that name, else the program folder's, else empty.
std::string SoundFile(const SoundFolders& folders, std::string_view name);

} // namespace vellumar::audio
