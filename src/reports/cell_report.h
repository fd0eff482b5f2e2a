// The report of the cell at the cursor, and the cell texts other reports borrow: the
// terrain word, the location sentence, the paths that point at a cell, and the name of
// what a player sees on a cell.
#pragma once

#include <cstdint>
#include <string>

#include "world/game.h"

namespace vellumar {

// Speaks what the local player knows of the MapCursor cell: the unit on top (his own in
// full, another player's only when detected next to his units), the other units there,
// the unit last seen there, the paths pointing at it, its terrain, area and mine fields;
// plays the enemy and radar cues. In the placement phase a cursor outside the player's
// zone is first put back in the zone's middle.
void SpeakCellReport(Game& game);

// " <name> at x, y has ... this <kind>." for each own unit whose flight path, production
// path or path ends at the cursor cell, or that follows `unit` (0: a bare cell).
std::string PathsPointingHereText(Game& game, int16_t unit);

// The terrain text of a cell for the local player: " Uncharted ", the cell's own name, the
// land or water word (with a leading blank) or the terrain's name.
std::string CellTerrainName(const Game& game, int16_t x, int16_t y);

// The location sentence: the terrain (with the coordinates and "." or after "Location "),
// the area name when it is not already said, and the known mine fields. In the map builder
// it also speaks the mines laid on the cell at once.
std::string LocationText(Game& game, int16_t x, int16_t y, int16_t ask, bool withCoordinates);

// The name of what the player sees at a cell: his own unit shown there, else the first
// unit he last saw there, else the location sentence; "" off the map.
std::string VisibleThingAtText(Game& game, int16_t player, int16_t x, int16_t y);

// The short name of the place the cursor is on, "<what is seen there> at x, y": said when
// the player comes back to the map from a list or menu. "" off the map.
std::string CursorPlaceText(Game& game);

// Says CursorPlaceText while a game or the builder shows a map, when there is a place to
// say: the answer of every key that takes the player from a list, a menu or a form back to
// the map.
void SayCursorPlace(Game& game);

} // namespace vellumar
