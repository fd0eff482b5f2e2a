// The select list's keys in the three views that are not unit lists: the options, where
// Space steps a value and applies at once what can be heard (the theme's volume, the
// voice, the speech engine); the sound-cue review, which plays a line's cue; and the
// message history, where Enter jumps the map cursor to the position a message names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "dialogs/select_list_keys.h"
#include "world/cell.h"

namespace vellumar {

// The review and the history. keyCode becomes 0 where the list must not act on the key
// itself (the view was left).
void ReviewOrHistoryKey(Game& game, SelectListHost& host, int16_t& keyCode);

// The options: Space steps the current line's value (the list then toggles its check mark
// and speaks the line), Escape and Enter read the options back and close the list.
void OptionsKey(Game& game, SelectListHost& host, int16_t& keyCode);

// The cell a history line names: a comma with a number in the two characters before it
// and a number in the three (else two) characters after it. The first such comma wins.
std::optional<CellCoord> PositionInHistoryLine(std::string_view line);

} // namespace vellumar
