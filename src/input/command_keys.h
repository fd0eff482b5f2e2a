// Pieces of the placement, cursor, unit-list and memory keys that tests and other keys
// reach directly: reading typed coordinates, the anchor distance text, the list refresh,
// and the free-slot search of the placement box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "world/game.h"

namespace vellumar {

struct Program;

// Reads "12,34", "12 34", "x12y34" and "1234" (XXYY) as column and row; of three numbers
// the last two count. x or y stays 0 when the answer does not give it.
CellCoord ParseCoordinates(std::string_view answer);

// The spoken distance and direction of `cursor` from `anchor`.
std::string AnchorDistanceText(CellCoord cursor, CellCoord anchor);

// Rebuilds the unit list of the request, keeping the selected unit's line selected; the
// range set by Alt+digit is used once and then goes back to 1000.
void ListRefresh(Program& program, Game& game);

// Gives out the slots a run of placements creates units in, in ascending order, without
// searching the table from the start for each unit: in a local game the free slots above
// the cities, in a remote game only the slots whose number belongs to the local player.
class PlacementSlots {
  public:
    explicit PlacementSlots(const Game& game);
    // The next slot to create a unit in (a slot above UnitCount grows the table); a slot
    // left free because its unit was refused is given again.
    int16_t Next(const Game& game);

  private:
    bool Belongs(int32_t slot) const;
    int32_t next_;
    int16_t modulus_ = 1;
    int16_t player_ = 1;
    bool remote_ = false;
};

} // namespace vellumar
