/*
 * Drives the select list held in game.Reports.UnitList.Select: rows go in through
 * ShowSelectListRows, which opens the list and can make a line current, and making a line current
 * speaks it and, in a unit list, plays cues for what it stands for. The cues look up nearby units
 * in a per-cell index built as a unit list opens, so the index must be built before a line is made
 * current. CloseSelectBox undoes the opening unless StickyMode keeps the list. InstallSelectList
 * hooks these functions into the reports and the movement tick, which call them through
 * hand-overs.
 */
#include "dialogs/select_list.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "audio/cues.h"
#include "movement/status_flags.h"
#include "reports/map_summaries.h"
#include "reports/unit_list.h"
#include "world/cell_occupants.h"
#include "world/sightings.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr int32_t kCellLineOffset = 20000;
constexpr int16_t kSpeechNotLogged = 3;
constexpr int16_t kSpeechNoCopy = 1;
constexpr int kExitVolume = -1000;

bool RangePending(const SelectListModel& s) {
    return s.RangeStart >= 0 && s.RangeEnd >= 0;
}

void IndexUnitsByCell(Game& game) {
    UnitListState& list = game.Reports.UnitList;
    const MapGrid& map = game.Map;
    // Cells run from 0 to Width and 0 to Height inclusive, hence the + 1; with Width 10, cell (3,
    // 2) is at 2 * 11 + 3 = 25. UnitsNear must use the same layout.
    list.UnitsByCell.assign(static_cast<size_t>(map.Width() + 1) * (map.Height() + 1), {});
    list.UnitsOffGrid.clear();
    for (int16_t j = 1; j <= game.Units.UnitCount; ++j) {
        if (game.Units.UnitType[j] == 0) continue;
        const CellCoord at = game.Units.Position[j];
        if (map.InGrid(at.x, at.y))
            list.UnitsByCell[static_cast<size_t>(at.y) * (map.Width() + 1) + at.x].push_back(j);
        else
            list.UnitsOffGrid.push_back(j);
    }
}

// The units that may lie within `reach` of the cell, in ascending number, from the index
// made when the list was shown (units since placed elsewhere are still found where they
// stood then, which only touches a cue).
std::vector<int16_t> UnitsNear(const Game& game, CellCoord at, int reach) {
    const UnitListState& list = game.Reports.UnitList;
    const MapGrid& map = game.Map;
    std::vector<int16_t> near = list.UnitsOffGrid;
    const size_t cells = static_cast<size_t>(map.Width() + 1) * (map.Height() + 1);
    // An index of another size was made for another map size, or not at all, and its offsets would
    // point at wrong cells; just the off-grid units are returned then.
    if (list.UnitsByCell.size() != cells) return near;
    for (int y = std::max(0, at.y - reach); y <= std::min<int>(map.Height(), at.y + reach); ++y)
        for (int x = std::max(0, at.x - reach); x <= std::min<int>(map.Width(), at.x + reach);
             ++x) {
            const auto& here = list.UnitsByCell[static_cast<size_t>(y) * (map.Width() + 1) + x];
            near.insert(near.end(), here.begin(), here.end());
        }
    // The enemy scan stops at its first match, so this order makes the lowest unit number decide
    // which cue plays, not the nearest unit.
    std::sort(near.begin(), near.end());
    return near;
}

// The scan for a nearby enemy of an own unit: next to it, or within its fitted radar and
// seen this period by the local player. Only units within that reach can answer, so only
// the cells around the unit are looked at.
void PlayOwnUnitEnemyScan(Game& game, int16_t u) {
    const UnitTable& units = game.Units;
    const int16_t local =
        game.LocalPlayer >= 0 && game.LocalPlayer < kPlayerSlots ? game.LocalPlayer : 0;
    const bool radar = HasStatus(units.Status[u], RadarFitted);
    const int16_t radarRange = game.TypeOf(u).RadarRange;
    // At least 1, so the neighbouring cells are searched even when the unit has no radar or a
    // radar range of 0.
    const int reach = std::max<int>(1, radar ? radarRange : 1);
    for (int16_t j : UnitsNear(game, units.Position[u], reach)) {
        // The index dates from the list's opening, and since then the unit table may have shrunk
        // or the slot been emptied.
        if (j < 1 || j > units.UnitCount) continue;
        if (units.UnitType[j] == 0 || units.UnitType[u] == 0) continue;
        if (PlayersAreEnemies(game, units.Owner[u], units.Owner[j]) == 0) continue;
        const int16_t d = UnitDistance(game, u, j);
        if (d == 1) {
            PlayEnemyNearCue(game);
            return;
        }
        if (radar && d <= radarRange && units.LastSeenTime[j][local] == game.TurnNumber) {
            PlayRadarDetectCue(game);
            return;
        }
    }
}

// Picks the cues by what the line stands for: no single unit (a summary or cell line), an enemy,
// or an own unit.
void PlayLineCues(Game& game, SelectListModel& s) {
    const int line = s.Current;
    const int32_t value = s.Rows[static_cast<size_t>(line)].ItemData;
    const int16_t u = UnitOnLine(game, line);
    if (u == 0) {
        const auto& lineUnits = game.Reports.UnitList.UnitListLineUnits;
        if (line < static_cast<int>(lineUnits.size()) &&
            !lineUnits[static_cast<size_t>(line)].empty())
            PlayFocusUnitCues(game, 0);
        else if (value > kCellLineOffset)
            PlayEnemyCue(game);
        return;
    }
    const UnitTable& units = game.Units;
    if (PlayersAreEnemies(game, game.LocalPlayer, units.Owner[u]) != 0) {
        if (game.TypeOf(u).NoAllegiance != 0) return;
        PlayEnemyCue(game);
        const int16_t local =
            game.LocalPlayer >= 0 && game.LocalPlayer < kPlayerSlots ? game.LocalPlayer : 0;
        if (PlayerUnitAdjacent(game, units.Position[u].x, units.Position[u].y, game.LocalPlayer) !=
            0)
            PlayEnemyNearCue(game);
        else if (units.LastSeenTime[u][local] >= game.TurnNumber)
            PlayRadarDetectCue(game);
        return;
    }
    // Cues of an own unit are skipped when it was the last one recorded below; the enemy branch
    // records nothing.
    if (u == game.Tick.LastFocusUnit) return;
    PlayOwnUnitEnemyScan(game, u);
    PlayFocusUnitCues(game, u);
    PlayRadarContactCue(game, u);
    game.Tick.LastFocusUnit = u;
}

} // namespace

SelectListModel& SelectListOf(Game& game) {
    return game.Reports.UnitList.Select;
}

int16_t UnitOnLine(const Game& game, int line) {
    const SelectListModel& s = game.Reports.UnitList.Select;
    if (line < 0 || line >= static_cast<int>(s.Rows.size())) return 0;
    const int32_t value = s.Rows[static_cast<size_t>(line)].ItemData;
    // Checked at 32 bits before the narrowing below: 65537 cast to int16_t would become unit 1.
    if (value < 1 || value > game.Units.UnitCount) return 0;
    const int16_t u = static_cast<int16_t>(value);
    return game.Units.UnitType[u] != 0 ? u : int16_t{0};
}

void ShowSelectListRows(Game& game, int16_t mode, std::vector<SelectListRow> rows, int current) {
    SelectListModel& s = SelectListOf(game);
    s.Rows = std::move(rows);
    // The old index may lie past the end of the new rows, so no line is current until the
    // requested one is checked at the end.
    s.Current = -1;
    s.ListMode = mode;
    if (mode == kListUnits) IndexUnitsByCell(game);
    s.Enabled = true;
    s.StartListSound();
    s.Visible = true;
    s.Changed();
    if (current >= 0) SetSelectListCurrent(game, current);
}

void SetSelectListCurrent(Game& game, int line) {
    SelectListModel& s = SelectListOf(game);
    // -1 passes and clears the current line; SelectList_Click then returns without speaking.
    // Setting the line that is already current speaks it again.
    if (line < -1 || line >= static_cast<int>(s.Rows.size())) return;
    s.Current = line;
    s.Changed();
    SelectList_Click(game);
}

void SelectList_Click(Game& game) {
    SelectListModel& s = SelectListOf(game);
    if (s.Current < 0 || s.Current >= static_cast<int>(s.Rows.size())) return;
    const SelectListRow& row = s.Rows[static_cast<size_t>(s.Current)];
    game.services.Say(row.Text, kSpeechNotLogged);
    if (s.ListMode != kListUnits || RangePending(s)) return;
    PlayLineCues(game, s);
    if (s.CheckStateAnnounce != 0)
        game.services.Say(s.Rows[static_cast<size_t>(s.Current)].Checked ? "selected"
                                                                         : "Unselected",
                          kSpeechNoCopy);
}

void CloseSelectBox(Game& game) {
    SelectListModel& s = SelectListOf(game);
    // The loop stops even for a sticky list, which then stays open with its rows and current line.
    s.StopListSound();
    if (s.IsOpen()) {
        if (s.StickyMode != 0) return;
        game.services.PlaySound(game.Rules.General.Sound(SoundRole::MenuCloseSound), kExitVolume,
                                -1, 0, 0, 0);
        game.Options.UnitListFlags =
            static_cast<int16_t>(game.Options.UnitListFlags & ~kClosingListClears);
        game.Reports.Condition.ConditionActive = 0;
        game.Reports.UnitList.ExpandedUnits = {0};
        game.Reports.List.ListUnitType = 100;
        s.RangeStart = s.RangeEnd = -1;
        s.Visible = s.Enabled = false;
    }
    // Reached also when the list was not open, so rows left from earlier are dropped without the
    // exit sound.
    s.Rows.clear();
    s.Current = -1;
    s.Changed();
}

void DisplayHistory(Game& game, int16_t historyType, const MessageHistory& history) {
    SelectListModel& s = SelectListOf(game);
    s.Rows.clear();
    s.Current = -1;
    s.ListMode = kListHistory;
    if (history.Newest == 0) {
        s.Changed();
        return;
    }
    std::vector<SelectListRow> rows;
    for (const std::string& entry : history.OldestFirst()) {
        // Upper-casing the first four bytes lets "Chat" and "chat" match as well; an entry shorter
        // than four gives a shorter head and no match.
        std::string head = entry.substr(0, 4);
        std::transform(head.begin(), head.end(), head.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (historyType != 1 || head == "CHAT") rows.push_back({entry, 0, false});
    }
    // Worked out before the call, where the size could be read after rows had been moved away.
    // With no matching entry it is -1, and an empty list opens with no current line.
    const int last = static_cast<int>(rows.size()) - 1;
    ShowSelectListRows(game, kListHistory, std::move(rows), last);
}

bool SelectList_KeyUp(Game& game, int16_t keyCode, int16_t shift, int16_t vlrKeyCode,
                      bool gameKeysEnabled, bool gameInProgress, int16_t& vlrKeyLatch) {
    constexpr int16_t kAlt = 18, kAltBit = 4;
    const SelectListModel& s = SelectListOf(game);
    if (vlrKeyCode != kAlt || !gameKeysEnabled || !gameInProgress) return false;
    // LastListShift must equal 4, not just contain it, so Alt pressed along with another modifier
    // does not latch.
    if (keyCode != kAlt || shift != 0 || s.LastListKey != kAlt || s.LastListShift != kAltBit)
        return false;
    vlrKeyLatch = -1;
    game.services.Say("Vlr Key", 0);
    return true;
}

void RebuildUnitListKeepSelection(Game& game) {
    SelectListModel& s = SelectListOf(game);
    // Rows are about to be rebuilt and a unit's line number may change, so the unit is remembered
    // by its ItemData.
    const int32_t k = s.Current >= 0 && s.Current < static_cast<int>(s.Rows.size())
                          ? s.Rows[static_cast<size_t>(s.Current)].ItemData
                          : 0;
    const UnitListRequest r = game.Reports.UnitList.LastUnitListRequest;
    // The request is repeated from its own cell, so the map cursor moves there and is not put back
    // here.
    game.MapCursor = r.Cursor;
    game.Reports.List.ListAnchor = r.Cursor;
    if (game.Tick.HandOvers.RememberLocation) game.Tick.HandOvers.RememberLocation(game);
    ShowUnitList(game, r.Type, r.Scope, r.Side, r.Flags, -1, 1000);
    for (size_t i = 0; i < s.Rows.size(); ++i) {
        if (s.Rows[i].ItemData == k) {
            SetSelectListCurrent(game, static_cast<int>(i));
            break;
        }
    }
}

SelectListOffers SelectOffersOf(const Game& game) {
    constexpr int32_t kHighestUnitOnLine = 4999;
    const SelectListModel& s = game.Reports.UnitList.Select;
    if (!s.Enabled) return {true, true};
    SelectListOffers offers;
    for (const SelectListRow& row : s.Rows) {
        const int32_t unit = row.ItemData;
        if (unit < 1 || unit > kHighestUnitOnLine || !game.Units.IsUnit(unit)) continue;
        (game.TypeOf(unit).CityType != 0 ? offers.Cities : offers.Units) = true;
    }
    return offers;
}

void InstallSelectList(Game& game) {
    ReportHandOvers& h = game.Reports.HandOvers;
    h.ShowUnitList = [](Game& g, int16_t type, int16_t scope, int16_t side, int16_t flags,
                        int16_t player, int16_t range) {
        ShowUnitList(g, type, scope, side, flags, player, range);
    };
    h.ShowSelectList = [](Game& g, const SummaryList& list) {
        std::vector<SelectListRow> rows;
        for (const SelectListLine& line : list.Lines)
            rows.push_back({line.Text, line.ItemData, false});
        // Set before the list is shown and kept after it: CloseSelectBox then leaves a counts list
        // open until StickyMode is cleared.
        if (list.ListMode == kListCountsInRegion || list.ListMode == kListCountsOnMap)
            SelectListOf(g).StickyMode = -1;
        ShowSelectListRows(g, list.ListMode, std::move(rows), list.Selected);
    };
    h.CloseSelectList = [](Game& g) { CloseSelectBox(g); };
    game.Tick.HandOvers.CloseSelectBox = [](Game& g) {
        // Must come first: CloseSelectBox returns early while StickyMode is set, so the tick could
        // not close a sticky list.
        SelectListOf(g).StickyMode = 0;
        CloseSelectBox(g);
    };
}

} // namespace vellumar
