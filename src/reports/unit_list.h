// The unit list: the units of a request (type, scope, side and flags) around an anchor
// cell, filtered, sorted by distance or bearing, one line a unit or a summary line for the
// units of one type on one cell, shown in the select list; and the convoy list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/game.h"

namespace vellumar {

struct UnitListEntry {
    int16_t EntryUnit = 0;
    int16_t EntryType = 0;
    CellCoord EntryCell;
    int16_t EntryDistance = 0;
    int16_t EntryBearing = 0;
    int32_t EntryKey = 0;
};

// The units a request may list, with the cell the local player knows each at, in key
// order (distance or bearing, then type, column, row; ties by unit number). Uses the
// criteria's side, scope and anchor (the cursor becomes the anchor when there is none).
std::vector<UnitListEntry> CollectUnitList(Game& game, int16_t range);

// 0 for unit 0; 1 for the unit a cell shows; one more for each carrier step to it; 2 for
// a unit neither shown nor carried.
int16_t CarrierNestingDepth(const Game& game, int16_t unit);

// Builds the unit list of a request and shows it, or says "Empty" and closes the list.
// Player -1 lists every owner; range -1 is no distance limit (and, with the radar bit,
// the widest radar of all types).
void ShowUnitList(Game& game, int16_t type, int16_t scope, int16_t side, int16_t flags,
                  int16_t player, int16_t range);

// The convoy of the unit in focus, one line a member, the focus line current; "Not in
// convoy" for a lone unit, the error sound with no unit at hand.
void SpeakConvoyStatus(Game& game);

// The units named on a summary line (the units text split at commas); empty for a line
// that is no summary.
std::vector<int16_t> SummaryLineUnits(const Game& game, int line);

} // namespace vellumar
