// The visual map as text: one coloured character per cell, rows from north to south
// between rulers and row numbers. The main window's map box shows it and carries the map
// cursor as its caret, so a Braille display or screen reader following the caret shows
// the cell the player is looking at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/game.h"

namespace vellumar {

enum class MapColour : uint8_t { Black, White, Red, Green, Blue };

struct MapGlyph {
    char symbol = ' ';
    MapColour colour = MapColour::Black;
    bool operator==(const MapGlyph&) const = default;
};

// The ruler: two blanks; per column the tens digit on multiples of 10, "V" on other
// multiples of 5, else "."; two blanks. No line break.
std::string RulerLine(int16_t width);

// A row's number as two digits.
std::string RowLabel(int16_t y);

// The 1-based position of cell (x, y) in the map text, counting a line break as two
// characters: (H - y + 1) x (W + 6) + x + 2.
int16_t TextMapOffset(int16_t width, int16_t height, int16_t x, int16_t y);

// The symbol of a unit type as its owner's side sees it: the friendly symbol for the local
// player's units, else the enemy symbol.
std::string DisplaySymbol(const Game& game, int16_t unitType, int16_t owner);

// Every cell's glyph as the full redraw draws it, rows from y = H down to 1, x from 1 to W.
// Where several enemies were last seen in a cell, the highest-numbered one shows.
std::vector<MapGlyph> FullMapGlyphs(const Game& game);

// One cell's glyph as the single-cell redraw draws it: the rule set's land, water and
// uncharted symbols and the terrain's map character; the lowest-numbered enemy last seen.
MapGlyph CellGlyph(const Game& game, int16_t x, int16_t y);

// The whole map text with CR LF line breaks, as the map box holds it.
std::string MapText(const Game& game);

} // namespace vellumar
