// The unit-list keys: the side, scope, types, range, box and format of the one shared
// unit-list request, the one-off enemy and box lists, the selection condition, the list
// anchor and the refresh that rebuilds the list while keeping the player's place in it.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "app/program.h"
#include "audio/cues.h"
#include "dialogs/select_list.h"
#include "input/command_keys.h"
#include "input/key_commands.h"
#include "input/location_history.h"
#include "input/order_key_common.h"
#include "reports/unit_list.h"
#include "reports/unit_reports.h"
#include "world/sightings.h"

namespace vellumar {
namespace {

constexpr int16_t kBackspace = 8;
constexpr int16_t kDefaultRange = 1000;
constexpr int16_t kAllTypes = 100;
constexpr std::string_view kFirstCorner =
    "First corner defined. Now move to the opposit corner of your area and press Control-B "
    "once more.";

// Returns a reference, so callers can change the stored options as well as read them.
int16_t& Flags(Game& game) {
    return game.Options.UnitListFlags;
}

// On is -1 and off is 0. Any other non-zero value counts as on and becomes 0.
int16_t Flip(int16_t flag) {
    return flag != 0 ? 0 : -1;
}

// One table row per key; RunUnitListKey speaks the text, calls apply and refreshes. The lambdas
// must stay free of captures to convert to the plain function pointer. Note the operators in the
// rows: 4076 sets its flag with |, so pressing it again changes nothing, while 5085 switches its
// flag with ^.
struct CriteriaKey {
    int16_t value;
    std::string_view text; // said before the refresh; empty: nothing
    void (*apply)(Game&);
};
// The keys that change the request and refresh the list.
const std::array<CriteriaKey, 8> kCriteriaKeys{{
    {4120, "All units", [](Game& g) { g.Reports.List.ListSide = 4; }},
    {4121, "Your units", [](Game& g) { g.Reports.List.ListSide = 1; }},
    {4122, "Enemies Units", [](Game& g) { g.Reports.List.ListSide = 2; }},
    {4087, "world", [](Game& g) { g.Reports.List.ListScope = 1; }},
    {4082, "regional", [](Game& g) { g.Reports.List.ListScope = 2; }},
    {4076, "", [](Game& g) { Flags(g) = static_cast<int16_t>(Flags(g) | kListAnchorCellOnly); }},
    {5085, "", [](Game& g) { Flags(g) = static_cast<int16_t>(Flags(g) ^ kListSummarise); }},
    {4085, "", [](Game& g) { g.Reports.List.ListUnitType = kAllTypes; }},
}};

// Delete: cities left out of the list or taken in again.
void SwitchCities(Game& game) {
    int16_t& exclude = game.Reports.UnitList.ExcludeCities;
    exclude = Flip(exclude);
    SayText(game, exclude != 0 ? "Cities will not be included in list"
                               : "Cities will be included on list");
}

void SwitchSort(Game& game) {
    int16_t& sort = game.Reports.List.SortByDirection;
    sort = Flip(sort);
    SayText(game, sort != 0 ? "Direction Sort" : "Distance Sort");
}

void SwitchBrief(Game& game) {
    int16_t& brief = game.Reports.UnitList.BriefListFormat;
    brief = Flip(brief);
    SayText(game, brief != 0 ? "Only distance and direction" : "Standard List Format");
}

// Side, scope and unit type set aside while a one-off list is shown.
class RequestKept {
  public:
    // Members are initialised in the order they are declared, so criteria_ must stay the first
    // one: the other three read through it.
    explicit RequestKept(Game& game)
        : criteria_(game.Reports.List), side_(criteria_.ListSide), scope_(criteria_.ListScope),
          type_(criteria_.ListUnitType) {}
    // Restores the request on every way out of the scope. The list anchor is not among the kept
    // values, so an anchor set by a one-off list remains.
    ~RequestKept() {
        criteria_.ListSide = side_;
        criteria_.ListScope = scope_;
        criteria_.ListUnitType = type_;
    }
    // A copy would write the old values back a second time, at a moment nobody expects.
    RequestKept(const RequestKept&) = delete;
    RequestKept& operator=(const RequestKept&) = delete;

  private:
    UnitListCriteria& criteria_;
    int16_t side_, scope_, type_;
};

// V and Alt+V: enemy units within the widest radar range, or within 1000.
void EnemyList(Game& game, int16_t range) {
    game.Reports.List.ListAnchor = game.MapCursor;
    RequestKept kept(game);
    // In a remote game the selected unit's sightings are brought up to date first, so that the
    // list is built on them.
    if (game.Announcements.RemoteGame != 0 && game.SelectedUnit != 0)
        UpdateSightings(game, game.SelectedUnit, game.LocalPlayer);
    // Scope 1 and side 2 are the values the "world" and "Enemies Units" keys set. The list flag is
    // added to the argument only, so the stored options keep their value.
    ShowUnitList(game, kAllTypes, 1, 2, static_cast<int16_t>(Flags(game) | kListEnemyRadar), -1,
                 range);
}

// Ctrl+B: the first press marks a corner, the second lists the own units in the box
// between the two corners (both included) and forgets the box.
void BoxList(Game& game) {
    MarkedBox& box = game.Reports.UnitList.Box;
    const CellCoord c = game.MapCursor;
    // West 0 means that no corner is marked, which works because map columns start at 1.
    if (box.West == 0) {
        box.West = c.x;
        box.North = c.y;
        SayText(game, kFirstCorner);
        return;
    }
    // Saved before box is overwritten, because both corners are needed for the new edges.
    const CellCoord first{box.West, box.North};
    // Rows grow northwards, so the north edge is the larger y. Corners (5, 20) and (12, 8) give
    // west 5, north 20, east 12 and south 8, whichever was marked first.
    box = {std::min(first.x, c.x), std::max(first.y, c.y), std::max(first.x, c.x),
           std::min(first.y, c.y)};
    game.Reports.List.ListAnchor = c;
    {
        RequestKept kept(game);
        ShowUnitList(game, game.Reports.List.ListUnitType, 1, 1,
                     static_cast<int16_t>(Flags(game) | kListBox), -1, kDefaultRange);
    }
    // Back to West 0, so the next press marks a first corner again.
    box = {};
}

// Alt+M and Alt+N: the selection condition, on units that match or that do not.
void SelectionConditionKey(Program& program, Game& game, bool matching) {
    SelectionCondition& condition = game.Reports.Condition;
    // The second step: once a condition waits for its cell, either key supplies the cell under the
    // cursor. The matching argument is not read here; the choice made at the first press stands.
    if (condition.AwaitingConditionCell != 0) {
        condition.ConditionX = game.MapCursor.x;
        condition.ConditionY = game.MapCursor.y;
        condition.ConditionActive = -1;
        condition.AwaitingConditionCell = 0;
        return ListRefresh(program, game);
    }
    condition.ConditionMatching = matching ? -1 : 0;
    const SelectListOffers offers = SelectOffersOf(game);
    // The menu follows what the list offers: both kinds, cities only, or else units. The last one
    // also serves when neither is offered.
    const std::string_view menu = offers.Cities && offers.Units ? "SELECT//00"
                                  : offers.Cities               ? "SELECT//CI"
                                                                : "SELECT//UN";
    MenuRoutine(program, menu, 0);
}

void SetAnchor(Program& program, Game& game) {
    game.Reports.List.ListAnchor = game.MapCursor;
    RememberLocation(game, program.Locations);
    SayText(game, "Placing anchor.");
    CommandKeyState& keys = program.KeyCommands;
    // Kept apart from ListAnchor, which enemy lists, box lists and refreshes move to the cursor.
    // Distance measuring thus keeps the point the player chose.
    keys.MeasureAnchor = game.MapCursor;
    keys.MeasureAnchorUnit = game.SelectedUnit != 0 ? game.SelectedUnit : UnitShownAtCursor(game);
}

void ListAnchorDistance(Game& game) {
    SayText(game, AnchorDistanceText(game.MapCursor, game.Reports.List.ListAnchor));
}

bool IsDigitRange(int16_t value) {
    return value >= 4048 && value <= 4057;
}

} // namespace

std::string AnchorDistanceText(CellCoord cursor, CellCoord anchor) {
    const int16_t d = CellDistance(cursor, anchor);
    if (d == 0) return "No distance away.";
    return "The distance  is " + std::to_string(d) + " away, and this unit is " +
           AnchorOffsetText(cursor, anchor);
}

// Rebuilds the list from the stored request. With no list enabled the anchor moves to the cursor;
// with one, the anchor stays and the current row's item is remembered, so that the player can be
// put back on it.
void ListRefresh(Program& program, Game& game) {
    UnitListState& list = game.Reports.UnitList;
    const SelectListModel& select = list.Select;
    int32_t keep = 0;
    if (!select.Enabled) {
        game.Reports.List.ListAnchor = game.MapCursor;
        RememberLocation(game, program.Locations);
    } else if (select.Current >= 0 && select.Current < static_cast<int>(select.Rows.size())) {
        keep = select.Rows[static_cast<size_t>(select.Current)].ItemData;
    }
    const UnitListCriteria& c = game.Reports.List;
    const int16_t range = list.ListRange;
    // A range typed with a digit key holds for one list only: Alt+3 stores 3, this refresh uses
    // it, and the next one is back at 1000.
    list.ListRange = kDefaultRange;
    ShowUnitList(game, c.ListUnitType, c.ListScope, c.ListSide, Flags(game), -1, range);
    // 0 means that no row was current, or that its row carried no item, so there is no place to
    // restore.
    if (keep <= 0) return;
    SelectListModel& shown = list.Select;
    // Searched by item and not by line number, since a rebuild can add, drop or reorder rows.
    const auto line =
        std::find_if(shown.Rows.begin(), shown.Rows.end(),
                     [keep](const SelectListRow& row) { return row.ItemData == keep; });
    // When the item has left the list, the position given by the rebuild stands.
    if (line == shown.Rows.end()) return;
    // Current is set before Changed() is called, so whatever reacts to the call reads the restored
    // line.
    shown.Current = static_cast<int>(line - shown.Rows.begin());
    shown.Changed();
}

void RefreshUnitList(Program& program, Game& game) {
    ListRefresh(program, game);
}

// Tries the criteria table, then the digit range, then the single keys. Keyboard values hold the
// modifier bits in the thousands, so 4077 is Alt+M and 7086 is V with Shift, Control and Alt.
// Unknown values do nothing.
void RunUnitListKey(Program& program, Game& game, int16_t value) {
    for (const CriteriaKey& key : kCriteriaKeys) {
        if (key.value != value) continue;
        if (!key.text.empty()) SayText(game, key.text);
        key.apply(game);
        return ListRefresh(program, game);
    }
    if (IsDigitRange(value)) {
        // 4050 gives 2. ListRefresh reads the range and resets it, so it has to be stored first.
        game.Reports.UnitList.ListRange = static_cast<int16_t>(value - 4048);
        return ListRefresh(program, game);
    }
    switch (value) {
    case 46:
        SwitchCities(game);
        return ListRefresh(program, game);
    case 5001:
        return ListRefresh(program, game);
    case 5002: // the menu that sends it has closed: the cue confirms
        game.Computer.ComputerFreeTurns = 10;
        return PlaySuccessCue(game, -800);
    // Sort and brief format only switch their setting and say so. Unlike the cities key, they do
    // not rebuild the list on show.
    case 4118:
        return SwitchSort(game);
    case 4119:
        return SwitchBrief(game);
    case 86:
        return EnemyList(game, -1);
    case 4086:
        return EnemyList(game, kDefaultRange);
    case 2066:
        return BoxList(game);
    case 4077:
        return SelectionConditionKey(program, game, true);
    case 4078:
        return SelectionConditionKey(program, game, false);
    case 2088:
        return SetAnchor(program, game);
    case 2086:
        // Measures from the anchor set with Ctrl+X, while 7086 measures from the list's own
        // anchor.
        return SpeakAnchorDistance(game, program.KeyCommands.MeasureAnchor,
                                   program.KeyCommands.MeasureAnchorUnit);
    case 7086:
        return ListAnchorDistance(game);
    case kBackspace:
        return JumpToPreviousLocation(game, program.Locations);
    case 4081:
        return MenuRoutine(program, "SURVEY//GE", 1);
    case 4080:
        return MenuRoutine(program, "SURVEY//PI", 1);
    default:
        return;
    }
}

} // namespace vellumar
