// The computer side section (`ComputerGameData`): each computer player's charted map and
// the details of every unit a computer player owns. Empty when no computer player takes
// part.
#pragma once

#include <cstdint>
#include <string_view>

#include "gamestate/packed_string.h"

namespace vellumar {

struct Game;
class DetailsBlocksRead;

// The section: per computer player its number and charted layer, 99, the unit details of
// its units in slot order, 22222 twice. Empty without computer players; a SectionErrorMarker
// naming `ComputerGameData` (with the unit) when a unit's details cannot be written.
PackedString PackComputerGameData(const Game& game);
// The same section appended to `out`.
void AppendComputerGameData(PackedString& out, const Game& game);

// Reads the section (older versions by LoadedFileVersion); reads nothing and succeeds
// without computer players. 0 on success; 1 on a failed block, a player number outside
// 1..5, a wrong end marker or data that ends early. With `read` (what the local side
// recorded in the same buffer), a block the local side already read is passed over.
int16_t UnpackComputerGameData(Game& game, std::string_view data, int32_t& position,
                               DetailsBlocksRead* read = nullptr);

} // namespace vellumar
