// Loading a map made in the map builder for a new game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "app/new_game_setup.h"
#include "dialogs/file_chooser.h"
#include "world/game.h"

namespace vellumar {

constexpr std::string_view kCustomMapsFolderName = "YourCustomMaps";

// The custom-maps folder of a data folder, made first when it is missing (a player may have
// removed it since start-up): every chooser that opens on it finds it there, instead of
// refusing it and listing the folder above. One that cannot be made is passed over.
std::filesystem::path MakeCustomMapsFolder(const std::filesystem::path& dataFolder);

// Loads the map file setup.CurrentFilePath; with skipDialog 0 the player first picks it in
// the custom-maps folder (created when missing) through `desk`. 0 when a map was loaded;
// 1 when cancelled, not a ".mf" file (".mfx" exports included), refused, or not a map;
// the loader's result for a file that could not be read (after a message).
int16_t LoadMapFileDialog(Game& game, NewGameSetup& setup, int16_t skipDialog,
                          dialogs::ChooserDesk* desk);

} // namespace vellumar
