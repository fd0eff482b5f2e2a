// The unit details block (`UnitDetails`): everything about one unit that the unit section
// does not carry (orders and their cells, name and note, status word, serial number,
// mission, fuel, convoy leader, carrier, and the sightings of it by the players whose
// sightings this side keeps). The two side sections hold one block per unit.
#pragma once

#include <cstdint>
#include <string_view>

#include "gamestate/packed_string.h"

namespace vellumar {

struct Game;

// The unit's block, its number first. Empty when a value of the unit does not fit its
// field (or the unit is not a slot): the callers then fail their section, so that no unit
// is ever left out of a save unnoticed.
PackedString PackUnitDetails(const Game& game, int16_t unit);

// Why the unit's block cannot be written, or nullptr when it can.
const char* UnitDetailsProblem(const Game& game, int16_t unit);

// Appends the unit's block to `out`, for a unit the caller found without a problem.
void AppendUnitDetails(PackedString& out, const Game& game, int16_t unit);

// Reads the rest of a block (after the unit number, which the caller read) into the
// unit's slot; older versions by LoadedFileVersion. A unit beyond UnitCount grows the
// table (contents kept) up to kMaxRecordUnit. 0 on success; 1 on data that ends early, a
// unit number out of bounds, a sighting player outside 1..5, a cell off the grid or a unit
// reference beyond the table.
int16_t UnpackUnitDetails(Game& game, int16_t unit, std::string_view data, int32_t& position);

} // namespace vellumar
