// The movement tick: carries out the standing orders of the local player's units, the
// selected unit first and then the move queue, and hands the keyboard focus to the next
// unit that needs the player; when nothing is left it declares the local player's moves for
// the period finished, hands over to the computer players and, in a network game, tells the
// other players.
#pragma once

#include "world/game.h"

namespace vellumar {

// One tick. Does nothing in the map builder, under MoveLock or during the start placement.
// A call made while a tick runs (a wait inside it lets timers fire) only asks for another
// tick. Ends in one of three ways: a unit gets the focus and is announced; units moved and
// MovementTickRequested is set; or the local player's moves are finished.
void MovementTick(Game& game);

} // namespace vellumar
