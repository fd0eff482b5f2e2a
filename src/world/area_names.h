// The local player's names of land masses, bodies of water and single cells: made by the
// naming option or the naming command, kept one name to an area, read by the reports.
#pragma once

#include <cstdint>
#include <string>

#include "world/game.h"

namespace vellumar {

constexpr int16_t kNameCommand = 78;        // N: name the unit, or the area at the cursor
constexpr int16_t kShiftNameCommand = 1078; // Shift+N: naming method, or the cursor cell

// The name of the area at (x, y) as the local player knows it; "" for a cell he has not
// charted. Several names: the player picks one (the others are dropped). No name: one is
// made by PromptAreaName, which `noPrompt` (-1) keeps from asking and marks provisional.
// A single provisional name is asked about again unless `noPrompt` is set, and proposed
// as it stands (the player may have heard it already).
std::string AreaNameAt(Game& game, int16_t x, int16_t y, int16_t& noPrompt);

// Makes a name for the area at (x, y) by the area-naming option and stores it; "" when
// none is made. The Generic method clears `provisional`.
std::string PromptAreaName(Game& game, int16_t x, int16_t y, int16_t& provisional);

// Stores the text as the one name of the area at (x, y), anchored there; settled unless
// `provisional` is set. Replaces the area's earlier names; reuses a free slot first.
void SetAreaName(Game& game, const std::string& text, int16_t x, int16_t y, int16_t provisional);

// The slot for a cell's own name: a slot cells already use for this text, else a free one
// (slots no cell and no anchor uses are freed first), else a new one. 0 for "".
int16_t FindOrAddAreaName(Game& game, const std::string& text);

// The naming key command: names the selected unit or the unit at the cursor (N), changes
// the naming method of its type or of cities (Shift+N), or without a unit names the area
// (N) or the cell (Shift+N) at the cursor.
void NameUnitOrCell(Game& game, int16_t command);

} // namespace vellumar
