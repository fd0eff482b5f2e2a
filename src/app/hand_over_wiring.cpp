/*
 * Fills a game's callback slots with lambdas that reach the window, the menus and the timer, held
 * by reference. The select list is carried into a new period in two halves: one hand-over notes
 * whether it was on and the ItemData of its line, the other fills the rows again and looks that
 * value up. The value is kept rather than the row number because a refill can move, add or drop
 * rows.
 */
#include "app/hand_over_wiring.h"

#include <QTimer>
#include <algorithm>

#include "app/fast_tick.h"
#include "app/main_window.h"
#include "input/visual_map.h"
#include "menus/menu_engine.h"
#include "reports/map_summaries.h"
#include "world/game.h"

namespace vellumar {
namespace {

constexpr int16_t kLocalPlayer = -1;
constexpr int16_t kWholeRange = 1000;

// The select list as a new period opens: whether it was on and the line it was on.
SelectListNote NoteSelectList(const Game& game) {
    const SelectListModel& list = game.Reports.UnitList.Select;
    // SavedItem stays 0 when the list is off or Current points at no row.
    SelectListNote note{list.Enabled, 0};
    if (list.Enabled && list.Current >= 0 && list.Current < static_cast<int>(list.Rows.size()))
        note.SavedItem = list.Rows[static_cast<std::size_t>(list.Current)].ItemData;
    return note;
}

// A list that was on is filled again for the new period, back on the line it was on.
void RestoreSelectList(Game& game, const SelectListNote& note) {
    SelectListModel& list = game.Reports.UnitList.Select;
    list.Enabled = note.WasEnabled;
    // Called even for a list that was off, before the early return.
    list.Changed();
    if (!note.WasEnabled) return;
    list.StartListSound();
    ReportHandOvers& reports = game.Reports.HandOvers;
    if (list.ListMode == kListRegions) {
        reports.ShowSelectList(game, ListMapRegionSummary(game));
    } else {
        const UnitListCriteria& c = game.Reports.List;
        reports.ShowUnitList(game, c.ListUnitType, c.ListScope, c.ListSide,
                             game.Options.UnitListFlags, kLocalPlayer, kWholeRange);
    }
    const auto saved =
        std::find_if(list.Rows.begin(), list.Rows.end(),
                     [&](const SelectListRow& r) { return r.ItemData == note.SavedItem; });
    // An item gone from the new rows leaves Current as it stands after the refill.
    if (saved == list.Rows.end()) return;
    list.Current = static_cast<int>(saved - list.Rows.begin());
    // Called a second time because Current has moved since the rows were filled.
    list.Changed();
}

} // namespace

void WireHandOvers(Game& game, MainWindow& window, menus::MenuSystem& menus, QTimer& fastTimer) {
    EndOfPeriodHandOvers& period = game.Period.HandOvers;
    period.RedisplayScreen = [&window](Game&) { window.Map().RedisplayScreen(); };
    period.ClearUnitListAnchor = [](Game& g) { g.Reports.List.ListAnchor = {}; };
    period.NoteSelectList = [](Game& g) { return NoteSelectList(g); };
    period.RestoreSelectList = [](Game& g, const SelectListNote& note) {
        RestoreSelectList(g, note);
    };
    period.StartFastTick = [&fastTimer](Game&) { fastTimer.start(kFastTickStartMs); };
    game.Movement.HandOvers.AnchorUnitList = [](Game& g, CellCoord cell) {
        g.Reports.List.ListAnchor = cell;
    };
    game.Tick.HandOvers.CloseListBox = [&menus](Game&) { menus.CloseListBox(); };
}

} // namespace vellumar
