// Whether a unit may step into a cell, and what the unit shown there means for the step.
// Both checks leave a spoken refusal in CellEntryRefusal for their caller; neither moves
// a unit.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// What CheckEnterOccupiedCell found on the cell.
enum OccupiedCellCode : int16_t {
    kCellThreatened = -3,    // a computer unit stays out of a threatened cell
    kCellEnemy = -2,         // an enemy, or a city the unit may not take
    kCellAlly = -1,          // an ally, or a city the unit may take
    kCellFree = 0,           // empty, the unit itself, room in a carrier, or shared
    kCellFriendInWay = 1,    // a friendly unit in the way
    kCellCarrierFull = 2,    // a friendly carrier without room
    kCellUnitSentToBack = 3, // a friendly unit in the way; the unit went to the queue's end
};

// -1 when the unit may be in (x, y): on the map, passable terrain, boarding a friendly
// carrier, its medium, near the shore when it must be; the local player is asked before
// a unit walks into a mine field he knows of. 0, with the reason in CellEntryRefusal
// (none for a mine field), when refused. Empties CellEntryRefusal first.
int16_t CheckCellEntry(Game& game, int16_t unit, int16_t x, int16_t y);

// The same rules without the question: a known mine field refuses, as the answer No
// would. For callers that probe many cells (start placement, the computer player).
int16_t CheckCellEntrySilent(Game& game, int16_t unit, int16_t x, int16_t y);

// What the unit shown on (x, y) means for the unit's step (OccupiedCellCode). Writes
// CellEntryRefusal only for codes -2, -1, 2 and 1 with a sentry; never empties it. Wakes a
// full carrier (2) and may send the unit to the back of the move queue (3).
int16_t CheckEnterOccupiedCell(Game& game, int16_t unit, int16_t x, int16_t y);

} // namespace vellumar
