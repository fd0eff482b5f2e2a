/*
 * Fills the default hand-overs: two forward to the report routines, and the other three do nothing
 * but remain callable, since calling an empty std::function would throw.
 */
#include "movement/tick_state.h"

#include <string>

#include "reports/cell_report.h"
#include "reports/unit_reports.h"
#include "world/game.h"

namespace vellumar {

TickHandOvers DefaultTickHandOvers() {
    TickHandOvers h;
    h.SpeakCurrentUnit = [](Game& game, int16_t) { SpeakCurrentUnit(game); };
    h.RememberLocation = [](Game&) {};
    h.CloseSelectBox = [](Game&) {};
    h.CloseListBox = [](Game&) {};
    h.VisibleThingAtText = [](Game& game, int16_t player, int16_t x, int16_t y) {
        return VisibleThingAtText(game, player, x, y);
    };
    return h;
}

} // namespace vellumar
