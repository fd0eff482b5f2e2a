// The small text builders nearly every spoken sentence passes through: a unit's name as a
// player hears it, the spoken form of a position, and what a carrier holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "world/cell.h"
#include "world/game.h"

namespace vellumar {

enum UnitNameMode : int16_t {
    NameModeFull = 1, // a unit, "Your" for the viewer's own
    NameModeList = 2, // a unit, no owner part for the viewer's own
    NameModeType = 3, // an owner and a type, no unit
};

// The spoken name of a unit (modes 1, 2) or of an owner's type (mode 3) as the viewer
// (-1: the local player) hears it. A name the player typed (leading '"') stands alone.
std::string UnitDisplayName(const Game& game, int16_t subject, int16_t unitType, int16_t mode,
                            int16_t viewer, int16_t keepInstallationName);

// " at ", the column, ", ", the row; with x = -1 the cell is read from the position.
std::string FormatAtCoordinates(CellCoord position, int16_t x, int16_t y);

// The first character upper-cased; a text of fewer than two characters gives "".
std::string CapitalizeFirst(std::string_view text);

// " Contains " and, per type in type order, " ", the count, " " and the plural; "" when
// the unit holds nothing.
std::string DescribeUnitContents(Game& game, int16_t unit);

// The line of the text that holds the caret (position: the 1-based index of the character
// just after it), without its line break; nullopt for a negative position.
std::optional<std::string> GetMessageLineAtCaret(std::string_view text, int32_t position);

} // namespace vellumar
