// The parts of a unit-list request beyond type, scope and side, what the last request
// was, which units each summary line stands for, and the select list the lists fill.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/select_list_model.h"
#include "world/cell.h"

namespace vellumar {

// Bits of UnitListFlags as the unit list reads them.
enum UnitListFlagBits : int16_t {
    kListStatusWord = 1,
    kListDistance = 2,
    kListDirection = 4,
    kListMovesMark = 16,
    kListCoordinates = 64,
    kListAnchorCellOnly = 128,
    kListSummarise = 256,
    kListEnemyRadar = 512,
    kListBox = 1024,
    kListWithinUnit = 2048,
};
// The bits the brief format drops from a request, and those a closing list clears.
constexpr int16_t kBriefFormatDrops = 1 | 8 | 16 | 64 | 512 | 2048;
constexpr int16_t kClosingListClears = 8 | 32 | 128 | 512 | 2048;

struct MarkedBox {
    int16_t West = 0, North = 0, East = 0, South = 0; // West 0: no corner marked
};

struct UnitListRequest {
    int16_t Type = 0, Scope = 1, Side = 4, Flags = 0;
    CellCoord Cursor;
};

struct UnitListState {
    int16_t ListRange = 1000;
    int16_t BriefListFormat = 0;
    int16_t ExcludeCities = 0;
    MarkedBox Box;
    int16_t WithinUnit = 0;
    std::vector<int16_t> ExpandedUnits{0}; // first element 0: none
    UnitListRequest LastUnitListRequest;
    // Per line (index 0 = line 1): the units of a summary line, each followed by ",".
    std::vector<std::string> UnitListLineUnits;
    SelectListModel Select;
    // The units on each cell (by row x (width + 1) + column) when the unit list was shown,
    // and those on no cell of the grid: the line cues look only at the cells near a unit.
    std::vector<std::vector<int16_t>> UnitsByCell;
    std::vector<int16_t> UnitsOffGrid;
};

} // namespace vellumar
