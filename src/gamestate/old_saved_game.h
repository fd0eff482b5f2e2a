// The older saved-game layout: games and maps written before the magic number, a fixed
// sequence of fields without sections and without a rule set of their own (the default
// rule set is loaded for them). Nothing writes it any more.
#pragma once

#include <cstdint>
#include <string_view>

#include "gamestate/game_files.h"

namespace vellumar {

// The saved-places value that marks a map of this layout.
constexpr int16_t kOldMapMarker = -999;

// Loads a file of the older layout (the whole file in `data`) with the LoadGameFile flags;
// returns LoadGameFile's result: 0 loaded, kLoadFailed, kLoadRefused. With kExtractMap only
// the map is kept (land, terrain, the cities' positions) and handed to the map builder; it
// is allowed only when one side is as good as beaten. The game in force changes only on 0.
int16_t LoadOldSavedGameFile(Game& game, const GameFileFolders& folders, std::string_view data,
                             int16_t flags);

} // namespace vellumar
