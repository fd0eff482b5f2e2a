// The two summaries of the select list: one line for the whole map and one for each land
// mass or water body the local player knows, grouped by the ninth of the map it mostly
// lies in; and the counts of units by type, own and others', on the map or in the
// cursor's area.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/game.h"

namespace vellumar {

// What the select list shows.
enum SummaryListMode : int16_t {
    kListRegionSummary = 2,
    kListCountsByRegion = 6,
    kListCountsOfAll = 7,
};

struct SelectListLine {
    std::string Text;
    int16_t ItemData = 0;
};

struct SummaryList {
    std::vector<SelectListLine> Lines;
    int Selected = -1; // -1: no line selected
    int16_t ListMode = 0;
};

// Builds the region summary (rebuilding the local player's area tables) and hands it to
// the select list, its cursor-area line (else the whole-map line) selected.
SummaryList ListMapRegionSummary(Game& game);

// Mode 2 counts the units in the cursor's area, mode 1 all; says the title, then hands the
// lines to the select list and says the first, or closes the list and says "Empty".
SummaryList ListUnitCountsByType(Game& game, int16_t mode, int16_t unit);

} // namespace vellumar
