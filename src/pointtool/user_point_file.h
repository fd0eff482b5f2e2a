// The point file the user works on lives in the user's data folder; the program folder
// ships a small one that starts it.
#pragma once

#include <filesystem>
#include <string>

namespace vellumar::pointtool {

// Makes the data folder and copies the program folder's "ls.txt" into it when the data
// folder has none; an existing file is never replaced. False, with why, when it cannot.
bool PrepareUserPointFile(const std::filesystem::path& programFolder,
                          const std::filesystem::path& dataFolder, std::string& error);

} // namespace vellumar::pointtool
