// The selection condition a unit list may be narrowed by: one unit or city state, met or
// (NOT) failed, tested unit by unit while a list is built.
#pragma once

#include <cstdint>
#include <vector>

#include "world/game.h"

namespace vellumar {

// Convoy sizes and carriers of every unit, found in one pass over the table, so that a
// list asking "in a convoy" or "holding units" of thousands of units does not walk the
// table once per unit.
class SelectionIndex {
  public:
    explicit SelectionIndex(Game& game);
    // What CollectFollowChain would count for the unit (-1, announced, for a loop).
    int16_t ConvoySize(Game& game, int16_t unit);
    // Some unit has this one as its Carrier.
    bool HoldsUnits(int16_t unit) const;

  private:
    std::vector<int16_t> heads_;    // per unit: the head of its convoy; -1 a loop
    std::vector<int16_t> treeSize_; // per unit: itself and every unit following it
    std::vector<uint8_t> carrier_;  // per unit: 1 when some unit rides in it
};

// Whether the unit passes the active condition (always, when none is active). Cities
// never pass a unit condition and other units never a city condition; another player's
// unit or city passes only the damaged and the large-region tests. `index` answers the
// convoy and holding tests when given.
bool UnitMatchesSelection(Game& game, int16_t unit, SelectionIndex* index = nullptr);

} // namespace vellumar
