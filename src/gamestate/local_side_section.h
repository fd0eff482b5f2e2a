// The local side section (`UserGameData`): the side played on this computer. Its number,
// the per-type unit counters, the cursor, what it has charted and its area names, the
// details of its units, its saved places, play statistics and the time of saving; in a
// network game also the names of the other players' units as this side knows them.
#pragma once

#include <cstdint>
#include <string_view>

#include "gamestate/packed_string.h"

namespace vellumar {

struct Game;
class DetailsBlocksRead;

// The section, with `savedAt` as the time of saving. A SectionErrorMarker naming
// `UserGameData` (with the unit) when a value or a unit's details cannot be written.
PackedString PackUserGameData(const Game& game, std::string_view savedAt);
// The same section appended to `out`.
void AppendUserGameData(PackedString& out, const Game& game, std::string_view savedAt);

// Reads the section (older versions by LoadedFileVersion). 0 on success; 1 on a wrong end
// marker, a failed unit-details block, a player, cell or area-name index out of range, or
// data that ends early. With `read`, the unit blocks read are recorded there (see
// UnpackUnitDetails).
int16_t UnpackUserGameData(Game& game, std::string_view data, int32_t& position,
                           DetailsBlocksRead* read = nullptr);

} // namespace vellumar
