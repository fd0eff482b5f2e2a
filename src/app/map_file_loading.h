// Loading a map made in the map builder for a new game.
#pragma once

#include <cstdint>

#include "app/new_game_setup.h"
#include "dialogs/file_chooser.h"
#include "world/game.h"

namespace vellumar {

constexpr std::string_view kCustomMapsFolderName = "YourCustomMaps";

// Loads the map file setup.CurrentFilePath; with skipDialog 0 the player first picks it in
// the custom-maps folder (created when missing) through `desk`. 0 when a map was loaded;
// 1 when cancelled, not a ".mf" file (".mfx" exports included), refused, or not a map;
// the loader's result for a file that could not be read (after a message).
int16_t LoadMapFileDialog(Game& game, NewGameSetup& setup, int16_t skipDialog,
                          dialogs::ChooserDesk* desk);

} // namespace vellumar
