// Files written whole and crash-safe: the bytes go to a temporary file ".<name>.XXXXXX"
// beside the target, are flushed to the disk, and the temporary file is renamed over the
// target. A crash or a full disk leaves the old file or the new one, never half of one.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace vellumar {

// Writes bytes as the whole file. False, with the reason in `error`, when it cannot; an
// existing file is then left as it was and no temporary file remains. A save that was
// killed before its rename leaves its temporary file behind: each write removes such
// leftovers of its own target (see RemoveLeftoverTemporaryFiles).
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error);

// Longer than any running write could keep its temporary file without writing to it: a
// leftover last written before this is one whose writer is gone.
inline constexpr std::chrono::minutes kLeftoverTemporaryFileAge{10};

// Removes the temporary files that writes killed before their rename left in `folder`:
// regular files named ".<name>.XXXXXX" (six letters or digits), last written longer ago
// than kLeftoverTemporaryFileAge. Only those of the target `name` when it is given, of any
// name otherwise. Nothing else is touched; a folder that cannot be read is left alone.
void RemoveLeftoverTemporaryFiles(const std::filesystem::path& folder, std::string_view name = {});

} // namespace vellumar
