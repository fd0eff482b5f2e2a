// The user's data folder, as the game finds it: the "Vellumar" folder in the documents
// folder.
#pragma once

#include <filesystem>

namespace vellumar::pointtool {

std::filesystem::path UserDataFolder();

} // namespace vellumar::pointtool
