// What the spoken reports and the text commands keep in a game: the debug view of all
// units, the unit-list request a typed list line fills, the selection condition it sets,
// and the hand-overs to the select list (shown by the window's own code).
#pragma once

#include <cstdint>
#include <functional>

#include "reports/unit_list_state.h"
#include "world/cell.h"

namespace vellumar {

struct Game;
struct SummaryList;

// The request of the next unit list.
struct UnitListCriteria {
    int16_t ListUnitType = 100; // 100: all types
    int16_t ListScope = 1;      // 1 the whole map, 2 the cursor's region
    int16_t ListSide = 4;       // 4 all, 1 the local player's, 2 the others'
    int16_t SortByDirection = 0;
    CellCoord ListAnchor; // x 0: none
};

// The filter a list applies to its units (or cities).
struct SelectionCondition {
    int16_t ConditionActive = 0;
    int16_t ConditionKind = 1; // 1 units, 2 cities
    int16_t ConditionNumber = -1;
    int16_t ConditionX = 0;
    int16_t ConditionY = 0;
    int16_t ConditionMatching = -1;
    int16_t AwaitingConditionCell = 0;
};

struct ReportHandOvers {
    // Builds and shows the unit list of the criteria (type, scope, side, flags, player,
    // range). The list view does it; a game without one shows nothing.
    std::function<void(Game&, int16_t type, int16_t scope, int16_t side, int16_t flags,
                       int16_t player, int16_t range)>
        ShowUnitList = [](Game&, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {};
    // Shows a summary's lines in the select list (its ListMode set, the list focused and
    // the chosen line selected); closes the select list (unless it is sticky).
    std::function<void(Game&, const SummaryList&)> ShowSelectList = [](Game&, const SummaryList&) {
    };
    std::function<void(Game&)> CloseSelectList = [](Game&) {};
};

struct ReportState {
    int16_t SeeAllUnits = 0; // -1: the debug view reports every unit like an own one
    UnitListCriteria List;
    SelectionCondition Condition;
    UnitListState UnitList; // the rest of the request, the last one, the select list
    ReportHandOvers HandOvers;
    int16_t SummaryOpen = 0; // -1 while the game summary's box is up
};

} // namespace vellumar
