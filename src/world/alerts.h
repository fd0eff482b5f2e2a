// Telling the player, unasked, when something hostile comes near: the local player's units
// that a moved unit could fight are alerted (sentries woken), and a unit of his that has
// just stepped stops for an enemy beside it, a new radar contact or newly seen land.
#pragma once

#include <cstdint>

#include "world/game.h"

namespace vellumar {

// After any unit has moved: when a unit hostile to the local player sees the mover, each of
// the local player's units within reach this period records it, and the first able unit on
// each such cell is woken from sentry or alerted (one notice, one cue per call, the same
// alert once a period) and brought to the front of the move queue.
void AlertNearbySentries(Game& game, int16_t moved);

// After a step of one of the local player's units: announces new land, and stops and wakes
// the unit (-1) for an enemy beside it or a radar contact not yet reported for it. A key
// move (`directMove` set) and a standing order word the notice differently.
int16_t ScanAfterMove(Game& game, int16_t moved, int16_t directMove);

} // namespace vellumar
