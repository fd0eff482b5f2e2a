// The spoken sentences about one unit of the local player: the introduction of the selected
// unit, the unit sentence of the cell report, its orders and production, the quick status
// commands, and the distance from the anchor the player set.
#pragma once

#include <cstdint>
#include <string>

#include "world/game.h"

namespace vellumar {

// The quick status commands (F4 to F8 in the standard key map).
enum UnitStatusCommand : int16_t {
    kStatusCoordinates = 115,
    kStatusMoves = 116,
    kStatusContents = 117,
    kStatusOrders = 118,
    kStatusHits = 119,
};

// Introduces the SelectedUnit: its sentence, what holds it, what it holds and the cursor's
// location; plays the focus cues when the unit changed. Nothing without a selected unit.
void SpeakCurrentUnit(Game& game);

// The unit sentence: name, radar, position, status, and (not for installations) the moves
// and bombards left; in the map builder the placement rule; then the unit's note.
std::string UnitPlacementAndMovesText(Game& game, int16_t unit);

// Production, details (full form only), the standing order, fuel (full form only) and
// convoy membership; " Idle. " when none applies. Trimmed.
std::string UnitStatusText(Game& game, int16_t unit, bool shortForm);

// What a producer makes and in how many moves ("Will produce a Transport in 20 moves."), as
// its report says it; trimmed, and empty for a unit that makes nothing the report names.
std::string ProductionStatusText(Game& game, int16_t unit);

// " Distance to destination" and the steps left of the unit's stored path; "" without one.
std::string DistanceToDestinationText(const Game& game, int16_t unit);

// One quick status command on the selected unit (else the unit the cursor cell shows); the
// bump cue when that is not a unit of the local player. Other commands do nothing.
void SpeakUnitStatus(Game& game, int16_t command);

// Where the cursor lies from the anchor, after "this unit is ": the rows north or south and
// the columns west or east, joined by " and " when both are there ("3 to the north and 2
// to the west"), then " of the anchor.".
std::string AnchorOffsetText(CellCoord cursor, CellCoord anchor);

// How far the cursor lies from the anchor cell (column 0: not set), in a straight line and
// along the anchor unit's path (unit 0: no travel sentence).
void SpeakAnchorDistance(Game& game, CellCoord anchor, int16_t anchorUnit);

} // namespace vellumar
