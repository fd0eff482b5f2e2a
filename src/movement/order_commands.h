// The standing orders a player gives by key: wake, sentry (plain, timed, a whole cell, a
// city's auto sentry), roam, random moves, follow and heading; and the follow-chain helpers
// the convoy reports and the start of a period use. Each command refuses with a sound and a
// spoken reason and otherwise replaces the unit's orders, plays the success cue and, with
// AutoMove on, asks for a movement tick.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "world/game.h"

namespace vellumar {

inline constexpr std::string_view kCancelProductionFirst =
    "You must cancel production for this unit before you perform this operation.";
constexpr int16_t kFollowRange = 20; // farthest leader a unit may be set to follow

// The unit the order commands act on: the SelectedUnit, else the unit the MapCursor shows.
int16_t UnitAtHand(const Game& game);

// W: ends the orders of the player's unit at hand and says it is awake; another player's
// unit gets the error sound, an idle one nothing.
void WakeUnitCommand(Game& game, int16_t player);

// S, Shift+S (whole cell: every unit shown below the top unit), Ctrl+S (timed: asks for a
// number of periods 0..30000; 0 or empty does nothing). A city gets auto sentry instead.
// -1 when at least one unit was set.
int16_t SentryCommand(Game& game, int16_t player, bool wholeCell, bool timed);

// R: explores toward uncharted cells. -1 set, 0 refused.
int16_t RoamCommand(Game& game, int16_t unit);

// Ctrl+R on the unit at hand: wanders in a random direction (an aircraft on a carrier
// starts along the carrier's course). -1 set, 0 otherwise.
int16_t OrderMoveRandomly(Game& game);

// Ctrl+F: the follower follows the SelectedUnit, else the unit shown on (x, y): both able
// to follow, both the local player's, at most 20 cells apart, and no loop. -1 set, 0 not.
int16_t OrderFollowUnit(Game& game, int16_t follower, int16_t x, int16_t y);

// A heading key on the unit shown on (x, y), with the checks of owner, type and city.
void OrderSetHeading(Game& game, int16_t key, int16_t x, int16_t y);
// A heading key on the unit (no owner or type checks): drops every other order and holds
// the key's direction; any other key leaves no heading.
void SetUnitHeading(Game& game, int16_t key, int16_t unit);

// The unit's convoy: its head first, then breadth-first every unit following one already
// listed. The count, or -1 (announced) when the unit's follow links loop.
int16_t CollectFollowChain(Game& game, int16_t unit, std::vector<int16_t>& chain);
// The smallest Moves in the unit's convoy; 100 when its follow links loop.
int16_t ConvoySlowestSpeed(Game& game, int16_t unit);

} // namespace vellumar
