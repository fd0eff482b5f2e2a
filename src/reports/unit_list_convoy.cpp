// The convoy of the unit in focus, shown as a unit list.
#include <string>
#include <vector>

#include "audio/cues.h"
#include "dialogs/select_list.h"
#include "movement/order_commands.h"
#include "movement/status_flags.h"
#include "reports/unit_list.h"
#include "reports/unit_names.h"
#include "world/cell_occupants.h"

namespace vellumar {

void SpeakConvoyStatus(Game& game) {
    const UnitTable& units = game.Units;
    int16_t focus = game.SelectedUnit;
    // The selected unit comes first; the cursor's cell is asked only when none is selected.
    if (focus <= 0) focus = CellOccupant(game, game.MapCursor.x, game.MapCursor.y);
    if (focus <= 0 || focus > units.UnitCount || units.UnitType[focus] == 0) {
        PlayErrorSound(game);
        return;
    }
    std::vector<int16_t> chain;
    // The count decides the outcome: 1 is a unit alone, less than 1 a chain that could not be
    // followed, more a convoy in `chain`.
    const int16_t n = CollectFollowChain(game, focus, chain);
    if (n == 1) {
        game.services.Say("Not in convoy", 0);
        return;
    }
    if (n < 1) return; // a loop, already announced
    // These rows each stand for one unit, so texts left from an earlier list must not make them
    // look like summaries.
    game.Reports.UnitList.UnitListLineUnits.clear();
    std::vector<SelectListRow> rows;
    int focusLine = 0;
    for (int16_t m : chain) {
        if (m < 1 || m > units.UnitCount) continue;
        std::string text = UnitDisplayName(game, m, 0, NameModeList, -1, 0) + " ";
        if (HasStatus(units.Status[m], Following))
            text +=
                "following " + UnitDisplayName(game, units.FollowedUnit[m], 0, NameModeList, -1, 0);
        else
            text += "leading convoy";
        text += " at " + std::to_string(units.Position[m].x) + ", " +
                std::to_string(units.Position[m].y);
        // Taken before the row is added, so the size is the index it will get; members skipped
        // above do not shift it.
        if (m == focus) focusLine = static_cast<int>(rows.size());
        rows.push_back({text, m, false});
    }
    ShowSelectListRows(game, kListUnits, std::move(rows), focusLine);
}

} // namespace vellumar
