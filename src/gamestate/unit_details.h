// The unit details block (`UnitDetails`): everything about one unit that the unit section
// does not carry (orders and their cells, name and note, status word, serial number,
// mission, fuel, convoy leader, carrier, and the sightings of it by the players whose
// sightings this side keeps). The two side sections hold one block per unit.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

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

// Where in one buffer each unit's block was read, for one load. A block read a second time
// with the same bytes, nothing else having written the unit in between, leaves the unit as
// it was: a single-player game's file holds every computer unit's block twice (both sides
// write it), and the second is passed over rather than read again.
class DetailsBlocksRead {
  public:
    // The unit's block lies from `start` to `end` (1-based, `end` past its last byte).
    void Record(int16_t unit, int32_t start, int32_t end);
    // For readers that write a unit's fields after its block: its next block is read again.
    void Forget(int16_t unit);
    // The length of the unit's recorded block when the bytes at `position` of `data` (the
    // buffer the recorded blocks lie in) repeat it; 0 when they do not.
    int32_t RepeatedLength(int16_t unit, std::string_view data, int32_t position) const;

  private:
    struct Span {
        int32_t start = 0;
        int32_t end = 0;
    };
    std::vector<Span> spans_; // by unit
};

// Reads the rest of a block (after the unit number, which the caller read) into the
// unit's slot; older versions by LoadedFileVersion. A unit beyond UnitCount grows the
// table (contents kept) up to kMaxRecordUnit. 0 on success; 1 on data that ends early, a
// unit number out of bounds, a sighting player outside 1..5, a cell off the grid or a unit
// reference beyond the table. With `read`, a block that repeats the one recorded for the
// unit is passed over, and a block read is recorded.
int16_t UnpackUnitDetails(Game& game, int16_t unit, std::string_view data, int32_t& position,
                          DetailsBlocksRead* read = nullptr);

} // namespace vellumar
