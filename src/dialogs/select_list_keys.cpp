/*
 * Turns a key press in the open select list into movement through its lines, check marks, another
 * list or a game command. SelectList_KeyDown deals with the keyboard-wide states first, then hands
 * the key to the handler for the list's ListMode. The handlers share keyCode by reference: one
 * that has used the key up sets it to 0, and a code still standing afterwards goes to
 * MoveCurrentLine. Commands take their subject from game.SelectedUnit and game.MapCursor, so the
 * run functions load these from a line, send the command through host.FormKeyDown, and use the
 * values saved by RunCommand where the line's own are not wanted. Shift+arrow ranges are kept in
 * the list model and become check marks when the next other key arrives.
 */
#include "dialogs/select_list_keys.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "audio/cues.h"
#include "dialogs/control_keys.h"
#include "dialogs/select_list.h"
#include "dialogs/select_list_view_keys.h"
#include "movement/order_snapshot.h"
#include "reports/cell_report.h"
#include "reports/map_summaries.h"
#include "reports/unit_list.h"
#include "reports/unit_names.h"
#include "world/cell_occupants.h"
#include "world/cursor.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

// Windows virtual-key codes. Modifier keys pressed alone are recognised by the range kShiftKey to
// kAltKey, which also takes in 17, the Control key, though it has no name here.
enum Key : int16_t {
    kBackspace = 8,
    kTab = 9,
    kEnter = 13,
    kShiftKey = 16,
    kAltKey = 18,
    kEscape = 27,
    kSpace = 32,
    kEnd = 35,
    kHome = 36,
    kLeft = 37,
    kUp = 38,
    kRight = 39,
    kDown = 40,
    kDigit0 = 48,
    kDigit9 = 57,
    kLetterA = 65,
    kLetterO = 79,
    kLetterZ = 90,
    kF4 = 115,
};
// Bits that add up in the shift argument. A command value carries the same number in its
// thousands, so kCtrl with key 70 is 2070.
enum Modifier : int16_t { kShift = 1, kCtrl = 2, kAlt = 4, kVlr = 8 };

// These are command values, compared with the key map's answer and not with the raw key, so a
// remapped key still reaches them. For example, 4079 is kAlt (4) with key 79, and 1009 is kShift
// (1) with Tab (9).
constexpr int16_t kTargetKey = 84;
constexpr int16_t kPathKey = 70, kFlightPathKey = 1070, kFollowKey = 2070;
constexpr int16_t kStickyCommand = 4079;
constexpr int16_t kRegionSummaryKey = 113;
constexpr int16_t kWhereAmIKey = 1009;
// An item value above this stands for a map cell and not a unit: 20000 + 100 * x + y. So 21234 is
// the cell 12, 34, while values from 1 up to the unit count are unit numbers.
constexpr int32_t kCellLineOffset = 20000;
constexpr int16_t kSapiVoice = 3; // the speech setting whose voice the list speaks through

// How the list runs a command is the key map's (the sub-numbers of its line). Commands
// that ask the player a question are heard even among check-marked lines.
constexpr std::array<int16_t, 4> kAskingCommands = {
    2083, // timed sentry: the periods
    2078, // unit note: the text
    89,   // carrier: which one, when several would do
    2192, // path to a named place: the name
};

// The answer decides in RunOnMarkedLines whether speech is silenced while the command runs; a
// command that prompts the player but is not in the table would prompt in silence there.
bool AsksQuestion(int16_t commandValue) {
    return std::find(kAskingCommands.begin(), kAskingCommands.end(), commandValue) !=
           kAskingCommands.end();
}

int LineCount(const SelectListModel& s) {
    return static_cast<int>(s.Rows.size());
}

void SayCheckedCount(Game& game) {
    game.services.Say(std::to_string(SelectListOf(game).CheckedCount()) + " selected", 0);
}

void CheckLines(SelectListModel& s, int from, int to) {
    for (int i = std::max(0, from); i <= to && i < LineCount(s); ++i)
        s.Rows[static_cast<size_t>(i)].Checked = true;
    s.Changed();
}

// Gives 0 when no line is current. The unit handlers read 0 as "no unit", but RegionKey reads it
// as the line for the whole map, so the two cases look alike there.
int32_t CurrentValue(const SelectListModel& s) {
    return s.Current >= 0 && s.Current < LineCount(s)
               ? s.Rows[static_cast<size_t>(s.Current)].ItemData
               : 0;
}

// Tells the services about the new cell as well as the game. The other functions here that assign
// MapCursor directly change the game's value alone.
void SetCursor(Game& game, CellCoord cell) {
    game.MapCursor = cell;
    game.services.SetCursor(cell.x, cell.y);
}

// Puts SelectedUnit (a line's item value) and the cursor where the player knows the unit.
void LocateLineUnit(Game& game) {
    // On entry SelectedUnit holds a raw item value, not yet a checked unit number. On return it is
    // 0 or a unit in the table, so callers must read it again after the call.
    const int32_t v = game.SelectedUnit;
    UnitTable& units = game.Units;
    if (v > kCellLineOffset) {
        const int32_t code = v - kCellLineOffset;
        game.MapCursor = {static_cast<int16_t>(code / 100), static_cast<int16_t>(code % 100)};
        game.SelectedUnit = 0;
        return;
    }
    // A number outside the table or a slot with unit type 0 is no unit: the selection is dropped
    // and the cursor stays where it was.
    if (v < 1 || v > units.UnitCount || units.UnitType[v] == 0) {
        game.SelectedUnit = 0;
        return;
    }
    const int16_t u = static_cast<int16_t>(v);
    // LastSeenAt has a slot per player, so a LocalPlayer outside the slots falls back to 0 to keep
    // the index in range. The ownership tests still use the real LocalPlayer.
    const int16_t local =
        game.LocalPlayer >= 0 && game.LocalPlayer < kPlayerSlots ? game.LocalPlayer : 0;
    // The true position is used for the player's own units or when all units are visible. Another
    // player's unit leads to the place where it was last seen, so the cursor doesn't give away
    // where it is now. Without a recorded place the cursor doesn't move.
    if (units.Owner[u] == game.LocalPlayer || game.Reports.SeeAllUnits != 0) {
        if (units.Position[u].x > 0 && units.Position[u].y > 0) game.MapCursor = units.Position[u];
    } else if (units.LastSeenAt[u][local].x > 0) {
        game.MapCursor = units.LastSeenAt[u][local];
    }
    // Another player's unit has served to place the cursor and must not stay selected, or the next
    // command would be given to it. The map builder may keep it.
    if (units.Owner[u] != game.LocalPlayer && game.MapBuilderActive == 0) game.SelectedUnit = 0;
}

// Moves the cursor onto an own unit; one that has used up its moves is announced by its
// cell and not selected.
void MoveToUnit(Game& game, int16_t u) {
    // Kept before the cursor is overwritten, because ClampCursor is given the earlier place along
    // with the new one.
    const CellCoord old = game.MapCursor;
    game.MapCursor = game.Units.Position[u];
    if (game.Units.MovesUsed[u] > game.TypeOf(u).Moves) {
        game.SelectedUnit = 0;
        ClampCursor(game, old.x, old.y);
    }
}

// Escape out of a browsing list: the list closes and the player hears where on the map he
// is back.
void LeaveListForTheMap(Game& game) {
    SelectListOf(game).StickyMode = 0;
    CloseSelectBox(game);
    SayCursorPlace(game);
}

// In the map builder a key passed on acts as a game key, not as a builder key.
void PassToGame(Game& game, SelectListHost& host, int16_t keyCode, int16_t shift) {
    // The builder flag is down only while the key handler runs and is raised again afterwards
    // whatever the command did. GameKeysActive is not put back, and MapBuilderMode is -1 on
    // return.
    if (game.MapBuilderActive != 0) {
        game.MapBuilderActive = 0;
        game.Combat.GameKeysActive = -1;
        host.FormKeyDown(keyCode, shift);
        game.MapBuilderActive = -1;
        game.MapBuilderMode = -1;
        return;
    }
    host.FormKeyDown(keyCode, shift);
}

// Lists what belongs with Reports.UnitList.WithinUnit, which the caller must set first: the unit
// number to step into it, the negative number to step out of it. The anchor is set before the copy
// is taken and so keeps its new value; side, scope and type go back to what they were, so this
// detour doesn't change the player's list choice.
void ShowRelatedList(Game& game) {
    UnitListCriteria& c = game.Reports.List;
    c.ListAnchor = game.MapCursor;
    const UnitListCriteria saved = c;
    ShowUnitList(game, 100, 1, 1,
                 static_cast<int16_t>(game.Options.UnitListFlags | kListWithinUnit), -1, 1000);
    c.ListSide = saved.ListSide;
    c.ListScope = saved.ListScope;
    c.ListUnitType = saved.ListUnitType;
}

// Steps from the current line to the list that holds it. If the unit sits in a carrier or a city,
// that surrounding list is shown; otherwise the unit counts are, for the region when the list's
// scope was 2 and for the map when it was not.
void OneLevelUp(Game& game) {
    const int32_t v = CurrentValue(SelectListOf(game));
    const UnitTable& units = game.Units;
    if (v >= 1 && v <= units.UnitCount && units.UnitType[v] != 0) {
        const int16_t u = static_cast<int16_t>(v);
        const int16_t top = CellOccupant(game, u, -1);
        // Returns 0 for numbers outside the table, so the chain below can run past its end: if
        // unit 7 is in carrier 4 and 4 is in nothing, c1 is 4 and c2 and c3 are 0. That is why top
        // is tested against 0 before the comparison.
        auto carrierOf = [&units](int16_t x) {
            return x >= 1 && x <= units.UnitCount ? units.Carrier[x] : int16_t{0};
        };
        const int16_t c1 = carrierOf(u), c2 = carrierOf(c1), c3 = carrierOf(c2);
        // The unit counts as being inside something when the cell's occupant is one of its three
        // nearest carriers, or is a different unit that is a city, even if no carrier link leads
        // to it.
        const bool inStack = (top != 0 && (top == c1 || top == c2 || top == c3)) ||
                             (top != 0 && top != u && game.TypeOf(top).CityType != 0);
        if (inStack) {
            // The minus sign marks a step outwards; the Right key in UnitListKey stores the same
            // number as a positive one.
            game.Reports.UnitList.WithinUnit = static_cast<int16_t>(-u);
            ShowRelatedList(game);
            return;
        }
    }
    const int16_t unit = v >= 1 && v <= units.UnitCount ? static_cast<int16_t>(v) : int16_t{-1};
    ListUnitCountsByType(game, game.Reports.List.ListScope == 2 ? 2 : 1, unit);
}

// Takes the current line as the player's choice and returns to the map. LocateLineUnit decides
// what remains selected: a cell line, a vanished unit or another player's unit leaves 0, and the
// cell report is spoken in place of the unit's name.
void ChooseLine(Game& game) {
    SelectListModel& s = SelectListOf(game);
    s.StickyMode = 0;
    // Clamped before narrowing, so that a large item value can't wrap round into the number of
    // some other unit.
    game.SelectedUnit = static_cast<int16_t>(std::clamp<int32_t>(CurrentValue(s), -32768, 32767));
    if (CurrentValue(s) > kCellLineOffset) game.SelectedUnit = 0;
    const int32_t value = CurrentValue(s);
    if (value > kCellLineOffset) {
        const int32_t code = value - kCellLineOffset;
        game.MapCursor = {static_cast<int16_t>(code / 100), static_cast<int16_t>(code % 100)};
    } else {
        LocateLineUnit(game);
    }
    game.Reports.List.ListAnchor = game.MapCursor;
    if (game.Tick.HandOvers.RememberLocation) game.Tick.HandOvers.RememberLocation(game);
    const int16_t u = game.SelectedUnit;
    if (u == 0) {
        CloseSelectBox(game);
        SpeakCellReport(game);
        return;
    }
    if (UnitBombardsLeft(game, u) > 0) game.Combat.BombardingUnit = u;
    MoveToUnit(game, u);
    CloseSelectBox(game);
    // The cursor is on the unit now (a unit out of moves had its cell said instead).
    if (game.SelectedUnit == u)
        game.services.Say(UnitNameForPlayer(game, u, -1, 0) +
                              FormatAtCoordinates(game.Units.Position[u], -1, -1),
                          0);
    // Called a second time because MoveToUnit may have changed the cursor and the selection since
    // the first call.
    if (game.Tick.HandOvers.RememberLocation) game.Tick.HandOvers.RememberLocation(game);
}

// A group order from the check-marked lines: own units only, each other line refused.
void RunGroupOrder(Game& game, SelectListHost& host, int16_t value, int16_t single,
                   int16_t savedUnit, CellCoord savedCursor);

// Runs one command for the current line. The line's unit and cell are loaded first, since closing
// the list, one-cell moves and the remembered location depend on them; only then do the bits in
// single decide whether the command sees them or the saved unit and cursor.
void RunOnCurrentLine(Game& game, SelectListHost& host, int16_t value, int16_t single,
                      int16_t savedUnit, CellCoord savedCursor) {
    SelectListModel& s = SelectListOf(game);
    const int32_t line = CurrentValue(s);
    game.SelectedUnit = line > kCellLineOffset
                            ? int16_t{0}
                            : static_cast<int16_t>(std::clamp<int32_t>(line, -1, 32767));
    if (value == kTargetKey) {
        OrderKeyState& orders = game.OrderKeys;
        // With no path being set, T makes the unit that was selected before the list opened the
        // one to be sent. RunGroupOrder has already set the mode to -1, so its group isn't
        // replaced by that single unit.
        if (orders.PathSettingMode == 0) {
            orders.PathSettingMode = -1;
            orders.PathSettingUnit = savedUnit;
            orders.PathSettingKind = kPathKindPath;
        }
        // The line is the destination here, so whatever the key map says, the command must see the
        // line's unit and cell, the list must close and a movement tick may follow.
        single = static_cast<int16_t>((single | kWithLineUnit | kWithLineCursor) &
                                      ~(kKeepListOpen | kNoMovementTick));
    }
    if (line > kCellLineOffset) game.SelectedUnit = static_cast<int16_t>(0);
    if (line > kCellLineOffset) {
        const int32_t code = line - kCellLineOffset;
        game.MapCursor = {static_cast<int16_t>(code / 100), static_cast<int16_t>(code % 100)};
    } else {
        LocateLineUnit(game);
    }
    static constexpr std::array<int16_t, 8> kOneCellMoves = {2085, 2073, 2079, 2076,
                                                             2190, 2188, 2077, 2074};
    if (std::find(kOneCellMoves.begin(), kOneCellMoves.end(), value) != kOneCellMoves.end()) {
        const int16_t u = game.SelectedUnit;
        // A one-cell move keeps the list open only if the unit stands on the cell the list was
        // made for. For a unit elsewhere the bit is removed even if the key map set it.
        const bool onAnchor =
            u > 0 && CellDistance(game.Units.Position[u], game.Reports.List.ListAnchor) == 0;
        single = static_cast<int16_t>(onAnchor ? single | kKeepListOpen : single & ~kKeepListOpen);
    }
    // Must come before the saved values are put back below: the location remembered is that of the
    // line.
    if ((single & kKeepListOpen) == 0) {
        CloseSelectBox(game);
        if (game.Tick.HandOvers.RememberLocation) game.Tick.HandOvers.RememberLocation(game);
    }
    if ((single & kWithLineUnit) == 0) game.SelectedUnit = savedUnit;
    if ((single & kWithLineCursor) == 0) game.MapCursor = savedCursor;
    PassToGame(game, host, value, 0);
    // These commands begin a path whose destination is still to be chosen. The player is put back
    // where he was before the list and hears that unit or, with none selected, what is visible at
    // the cursor, as the starting point for his search.
    if (value == kPathKey || value == kFollowKey || value == kFlightPathKey) {
        game.MapCursor = savedCursor;
        game.SelectedUnit = savedUnit;
        const int16_t u = game.SelectedUnit;
        if (u <= 0 || u > game.Units.UnitCount)
            game.services.Say(
                VisibleThingAtText(game, game.LocalPlayer, game.MapCursor.x, game.MapCursor.y), 0);
        else
            game.services.Say(UnitNameForPlayer(game, u, -1, 0) + " at " +
                                  std::to_string(game.Units.Position[u].x) + ", " +
                                  std::to_string(game.Units.Position[u].y),
                              0);
    }
    // The command itself may have closed the list, so Enabled is read after it has run. A list
    // still open is rebuilt if asked for; a closed one lets automatic movement go on.
    if ((single & kRebuildAfter) != 0 && s.Enabled)
        RebuildUnitListKeepSelection(game);
    else if ((single & kNoMovementTick) == 0 && !s.Enabled && game.Movement.AutoMove != 0)
        game.Movement.MovementTickRequested = -1;
}

void RunGroupOrder(Game& game, SelectListHost& host, int16_t value, int16_t single,
                   int16_t savedUnit, CellCoord savedCursor) {
    SelectListModel& s = SelectListOf(game);
    OrderKeyState& orders = game.OrderKeys;
    // T and the path key both give a plain path; the flight path and follow keys have kinds of
    // their own.
    orders.PathSettingKind = value == kFlightPathKey ? kPathKindFlightPath
                             : value == kFollowKey   ? kPathKindFollow
                                                     : kPathKindPath;
    std::vector<int16_t>& group = orders.GroupOrderUnits;
    // Slot 0 is a filler, so three accepted units make a vector of four entries and a
    // GroupOrderCount of 3. Code that walks the group must start at 1.
    group.assign(1, 0); // entries from 1
    for (int i = 0; i < LineCount(s); ++i) {
        if (!s.Rows[static_cast<size_t>(i)].Checked) continue;
        const int16_t u = UnitOnLine(game, i);
        if (u != 0 && game.Units.Owner[u] == game.LocalPlayer)
            group.push_back(u);
        else
            PlayErrorSound(game);
    }
    const auto size = static_cast<int16_t>(group.size() - 1);
    orders.PathSettingMode = -1;
    orders.GroupOrderCount = size;
    // With T the current line is the destination for the whole group, so no further key is needed.
    // The group and the mode must be in place before this call.
    if (size > 0 && value == kTargetKey) {
        RunOnCurrentLine(game, host, value, single, savedUnit, savedCursor);
        return;
    }
    if (size > 0) {
        // A destination chosen beforehand is used once: its flag is cleared before T is passed on,
        // so the next group order won't reuse it. If its cell is off the map, T acts at the
        // cursor's present cell.
        if (orders.PresetTarget != 0) {
            if (game.Map.OnMap(orders.PresetTargetCell.x, orders.PresetTargetCell.y))
                game.MapCursor = orders.PresetTargetCell;
            orders.PresetTarget = 0;
            PassToGame(game, host, kTargetKey, 0);
        } else {
            game.services.Say(std::to_string(size) + " set", 0);
            game.services.Say("Move to desired destination and press T.", 0);
        }
    }
    CloseSelectBox(game);
    game.SelectedUnit = 0;
}

// How many of the check-marked units took the order; none took it: the error sound too.
void SayOrderedCount(Game& game, int ordered) {
    if (ordered == 0) PlayErrorSound(game);
    game.services.Say(ordered == 1 ? std::string("1 unit has been given the order")
                                   : std::to_string(ordered) + " units have been given the order",
                      0);
}

// Any other command on the check-marked lines, one line at a time: only the local
// player's units take it; a question the command asks is heard.
void RunOnMarkedLines(Game& game, SelectListHost& host, int16_t keyCode, int16_t shift,
                      const SelectListCommandFlags& flags, int16_t savedUnit,
                      CellCoord savedCursor) {
    SelectListModel& s = SelectListOf(game);
    int16_t& quiet = game.Announcements.QuietFlag;
    int ordered = 0;
    for (int i = 0; i < LineCount(s); ++i) {
        // Set again on every pass, so that the flag is up for each command even if the one before
        // cleared it.
        s.BulkCommandActive = -1;
        if (!s.Rows[static_cast<size_t>(i)].Checked) continue;
        const int16_t u = UnitOnLine(game, i);
        if (u == 0 || game.Units.Owner[u] != game.LocalPlayer) {
            PlayErrorSound(game);
            game.SelectedUnit = 0;
            continue;
        }
        game.SelectedUnit = u;
        MoveToUnit(game, u);
        // The list is hidden and its sound stopped while the command runs, and shown again after
        // it, once for each unit.
        s.Visible = false;
        s.StopListSound();
        if (!flags.AsksQuestion) quiet = -1;
        if ((flags.Multi & kWithLineUnit) == 0) game.SelectedUnit = savedUnit;
        if ((flags.Multi & kWithLineCursor) == 0) game.MapCursor = savedCursor;
        // Without kWithLineUnit the command goes to the saved unit and not to the marked one. Both
        // are in the snapshot, so a change to either counts as an order taken.
        const int16_t commanded = game.SelectedUnit;
        const OrderSnapshot before = TakeOrderSnapshot(game, {u, commanded});
        PassToGame(game, host, keyCode, shift);
        // Lowered straight after the command, so that the error sounds and the final count are not
        // silenced by it.
        quiet = 0;
        // A unit that refused the command (a city told to move randomly) is left as it was.
        if (!(TakeOrderSnapshot(game, {u, commanded}) == before)) ++ordered;
        s.Visible = true;
        s.Changed();
        // The command may have brought the map forward: the list stays in front of it.
        const SelectListViewHooks& views = host.Views;
        if (views.VisualMapEnabled && views.VisualMapEnabled() && views.ShowVisualMap)
            views.ShowVisualMap(false);
    }
    s.BulkCommandActive = 0;
    // Each unit took the order in silence: one line says how many did.
    if (!flags.AsksQuestion) SayOrderedCount(game, ordered);
    // A sticky list stays for the next command, rebuilt because the orders may have changed what
    // its lines should say. Any other list closes unless the command has kKeepListOpen.
    if (s.Enabled && s.StickyMode != 0) {
        RebuildUnitListKeepSelection(game);
    } else if ((flags.Multi & kKeepListOpen) == 0) {
        CloseSelectBox(game);
        if (game.Movement.AutoMove != 0 && (flags.Multi & kNoMovementTick) == 0)
            game.Movement.MovementTickRequested = -1;
    }
}

void RunCommand(Game& game, SelectListHost& host, int16_t keyCode, int16_t shift,
                SelectListCommandFlags flags) {
    SelectListModel& s = SelectListOf(game);
    // Saved before any line is looked at, since the run functions overwrite both.
    const int16_t savedUnit = game.SelectedUnit;
    const CellCoord savedCursor = game.MapCursor;
    // Check marks count only for commands with kApplyToMarked; any other command runs on the
    // current line even when lines are marked.
    int marked = (flags.Multi & kApplyToMarked) != 0 ? s.CheckedCount() : 0;
    // A single mark is treated as if the player stood on that line. T is left out because it needs
    // both: the marked line says who goes and the current line says where, so making the marked
    // line current would lose the destination.
    if (flags.CommandValue != kTargetKey && marked == 1) {
        for (int i = 0; i < LineCount(s); ++i)
            if (s.Rows[static_cast<size_t>(i)].Checked) s.Current = i;
        marked = 0;
    }
    const int16_t v = flags.CommandValue;
    if (marked > 0 && (v == kTargetKey || v == kPathKey || v == kFollowKey || v == kFlightPathKey))
        RunGroupOrder(game, host, v, flags.Single, savedUnit, savedCursor);
    else if (marked > 0)
        RunOnMarkedLines(game, host, keyCode, shift, flags, savedUnit, savedCursor);
    else
        RunOnCurrentLine(game, host, v, flags.Single, savedUnit, savedCursor);
}

void UnitListKey(Game& game, SelectListHost& host, int16_t& keyCode, int16_t shift,
                 const SelectListCommandFlags& flags) {
    SelectListModel& s = SelectListOf(game);
    const int n = LineCount(s);
    const int i = s.Current;
    // An empty list has nothing to act on, so it closes and the key goes to the game as if pressed
    // on the map.
    if (n == 0) {
        CloseSelectBox(game);
        PassToGame(game, host, keyCode, shift);
        return;
    }
    if (keyCode == kEscape) return LeaveListForTheMap(game);
    if (flags.CommandValue == kStickyCommand) {
        s.StickyMode = -1;
        game.services.Say("Sticky mode", 0);
        return;
    }
    if (shift == kShift && (keyCode == kUp || keyCode == kDown)) {
        const bool canMove = keyCode == kUp ? i > 0 : (i >= 0 && i < n - 1);
        if (!canMove) {
            PlayErrorSound(game);
            keyCode = 0;
            return;
        }
        s.CheckStateAnnounce = 0;
        if (s.RangeStart < 0) s.RangeStart = static_cast<int16_t>(i);
        s.RangeEnd = static_cast<int16_t>(keyCode == kUp ? i - 1 : i + 1);
        return;
    }
    if (shift == 0 && (keyCode == kUp || keyCode == kDown || keyCode == kHome || keyCode == kEnd ||
                       keyCode == kSpace)) {
        s.CheckStateAnnounce = -1;
        if (keyCode == kSpace) {
            // On a line that stands for several units, Space opens them as a list. On a line
            // without such units keyCode is kept, and MoveCurrentLine toggles the check mark.
            const std::vector<int16_t> units = SummaryLineUnits(game, i);
            if (!units.empty()) {
                game.Reports.UnitList.ExpandedUnits = units;
                game.Reports.List.ListAnchor = game.Units.Position[units.front()];
                const UnitListCriteria& c = game.Reports.List;
                ShowUnitList(game, c.ListUnitType, c.ListScope, c.ListSide,
                             game.Options.UnitListFlags, -1, 1000);
                keyCode = 0;
            }
        }
        return;
    }
    if (shift == kCtrl && keyCode == kLetterA) {
        CheckLines(s, 0, n - 1);
        SayCheckedCount(game);
        keyCode = 0;
        return;
    }
    if (shift == kShift && (keyCode == kHome || keyCode == kEnd)) {
        s.CheckStateAnnounce = 0;
        if (keyCode == kHome)
            CheckLines(s, 0, i);
        else
            CheckLines(s, i, n - 1);
        SayCheckedCount(game);
        keyCode = 0;
        return;
    }
    if (keyCode == kLeft || keyCode == kBackspace) {
        keyCode = 0;
        OneLevelUp(game);
        return;
    }
    // Stepping into a unit also drops kListAnchorCellOnly from the player's list options, and it
    // is not restored afterwards. A line that is no unit gives 0 and the error sound.
    if (keyCode == kRight && shift == 0) {
        keyCode = 0;
        game.Options.UnitListFlags =
            static_cast<int16_t>(game.Options.UnitListFlags & ~kListAnchorCellOnly);
        const int32_t v = CurrentValue(s);
        int16_t& within = game.Reports.UnitList.WithinUnit;
        within = v >= 1 && v <= game.Units.UnitCount ? static_cast<int16_t>(v) : int16_t{0};
        if (within != 0)
            ShowRelatedList(game);
        else
            PlayErrorSound(game);
        return;
    }
    // Left with its code intact: MoveCurrentLine ignores keys held with Control, so the code
    // reaches the caller unchanged.
    if (keyCode == kEnter && shift == kCtrl) return;
    if (keyCode == kEnter) {
        keyCode = 0;
        const int16_t u = UnitOnLine(game, i);
        const int32_t v = CurrentValue(s);
        if (v >= 1 && v <= kCellLineOffset && u == 0) { // the unit has gone
            s.Rows.erase(s.Rows.begin() + i);
            s.Current = std::min(i, LineCount(s) - 1);
            s.Changed();
            PlayErrorSound(game);
            return;
        }
        ChooseLine(game);
        return;
    }
    RunCommand(game, host, keyCode, shift, flags);
    keyCode = 0;
}

bool IsCommandLetterOrDigit(int16_t keyCode) {
    return (keyCode >= kLetterA && keyCode <= kLetterZ) ||
           (keyCode >= kDigit0 && keyCode <= kDigit9);
}

// Keys in the unit counts. A line's item value is 100 * side + unit type, so 305 is side 3, type
// 5. Enter or Right opens the units behind the line, within the region or the map according to
// which counts are shown.
void CountsKey(Game& game, SelectListHost& host, int16_t& keyCode, int16_t shift, int16_t value) {
    SelectListModel& s = SelectListOf(game);
    game.Options.UnitListFlags =
        static_cast<int16_t>(game.Options.UnitListFlags & ~kListAnchorCellOnly);
    if (keyCode == kEscape) {
        LeaveListForTheMap(game);
        if (game.Movement.AutoMove != 0) game.Movement.MovementTickRequested = -1;
    } else if (keyCode == kLeft || keyCode == kBackspace || value == kRegionSummaryKey) {
        // The region summary's own key, pressed in the counts it led to, goes back to it as
        // Left does, instead of doing nothing.
        keyCode = 0;
        host.FormKeyDown(kRegionSummaryKey, 0);
    } else if (shift == 0 &&
               (keyCode == kUp || keyCode == kDown || keyCode == kHome || keyCode == kEnd)) {
        s.CheckStateAnnounce = -1;
    } else if (keyCode == kEnter || keyCode == kRight) {
        keyCode = 0;
        // The counts open with their first line said but none chosen: Enter takes that line.
        if (s.Current < 0 && !s.Rows.empty()) s.Current = 0;
        if (s.Current < 0 || s.Rows[static_cast<size_t>(s.Current)].Text.empty()) return;
        const int32_t v = CurrentValue(s);
        const int16_t t = static_cast<int16_t>(v % 100), side = static_cast<int16_t>(v / 100);
        UnitListCriteria& c = game.Reports.List;
        // A copy, because c refers to the live criteria. Side, scope and type are put back at the
        // end, so opening a line doesn't change the criteria the counts work with; the anchor is
        // not restored.
        const UnitListCriteria saved = c;
        const int16_t scope = s.ListMode == kListCountsInRegion ? 2 : 1;
        const int16_t flags = game.Options.UnitListFlags;
        // The number just past the last unit type is a line of its own: with 30 types it is 31.
        // Its list is asked for with fixed values in place of the line's type and side.
        if (t == game.Rules.UnitTypeCount + 1)
            ShowUnitList(game, 100, scope, 4, flags, 0, 1000);
        else if (game.Rules.IsType(t))
            ShowUnitList(game, t, scope, side, flags, -1, 1000);
        else
            return;
        if (s.ListMode == kListUnits && !s.Rows.empty()) {
            // A sticky list (as the counts make it) has already made its first line current
            // and said it: the line is said once.
            if (s.Current != 0) {
                s.Current = 0;
                s.Changed();
                game.services.Say(s.Rows[0].Text, 0);
            }
        } else if (s.ListMode != kListUnits) {
            // None of the line's units can be listed now (the error sound said so): the
            // counts stay, and the word says why nothing opened.
            game.services.Say("Empty", 0);
        }
        c.ListSide = saved.ListSide;
        c.ListScope = saved.ListScope;
        c.ListUnitType = saved.ListUnitType;
    } else if (IsCommandLetterOrDigit(keyCode)) {
        // A line of counts stands for no unit to give an order to: the key is refused aloud.
        PlayErrorSound(game);
        keyCode = 0;
    }
}

// Turns a region line's value into a cell, ignoring both its sign and the 20000 offset: -21234,
// 21234 and 1234 all give 12, 34. Coordinates outside 1 to 99, as from the value 0, give the cell
// 1, 1 so that the cursor never gets a zero coordinate.
CellCoord RegionLineCell(int32_t v) {
    if (v < -kCellLineOffset)
        v += kCellLineOffset;
    else if (v > kCellLineOffset)
        v -= kCellLineOffset;
    v = std::abs(v);
    const int32_t x = v / 100, y = v % 100;
    if (x < 1 || x > 99 || y < 1 || y > 99) return {1, 1};
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void RegionKey(Game& game, SelectListHost& host, int16_t& keyCode, int16_t shift, int16_t value) {
    SelectListModel& s = SelectListOf(game);
    UnitListCriteria& c = game.Reports.List;
    if (keyCode == kEscape) {
        LeaveListForTheMap(game);
        if (game.Movement.AutoMove != 0) game.Movement.MovementTickRequested = -1;
    } else if (shift == 0 &&
               (keyCode == kUp || keyCode == kDown || keyCode == kHome || keyCode == kEnd)) {
        s.CheckStateAnnounce = -1;
    } else if (keyCode == kEnter || keyCode == kRight) {
        keyCode = 0;
        const int32_t v = CurrentValue(s);
        // The whole-map line has no cell, so the cursor and the anchor stay put. A region line
        // moves both into the region first, because the counts with scope 2 are taken from there.
        if (v == 0) {
            c.ListScope = 1;
            ListUnitCountsByType(game, 1, -1);
        } else {
            SetCursor(game, RegionLineCell(v));
            c.ListAnchor = game.MapCursor;
            c.ListScope = 2;
            ListUnitCountsByType(game, 2, -1);
        }
    } else if (value == kTab) {
        if (game.MapBuilderActive == 0) {
            SetCursor(game, RegionLineCell(CurrentValue(s)));
            c.ListAnchor = game.MapCursor;
            host.FormKeyDown(kWhereAmIKey, 0);
        } else {
            PassToGame(game, host, kWhereAmIKey, 0);
        }
    } else {
        CloseSelectBox(game);
        PassToGame(game, host, keyCode, shift);
        keyCode = 0;
    }
}

// The list box's own reaction to the keys the handler leaves: moving the current line,
// and Space toggling its check mark.
void MoveCurrentLine(Game& game, int16_t keyCode, int16_t shift) {
    SelectListModel& s = SelectListOf(game);
    // Shift is allowed, so that extending a range also moves the line. A key with Control, Alt or
    // the VLR bit does nothing here.
    if (!s.IsOpen() || s.Rows.empty() || (shift & ~kShift) != 0) return;
    const int last = LineCount(s) - 1;
    if (const std::optional<int> edge = dialogs::EdgeLineOfKey(keyCode, shift, last + 1)) {
        // Home and End say the line even when the list already stands on it.
        if (*edge != s.Current) return SetSelectListCurrent(game, *edge);
        return SelectList_Click(game);
    }
    int to = s.Current;
    switch (keyCode) {
    case kUp:
        to = std::max(0, s.Current - 1);
        break;
    case kDown:
        to = std::min(last, s.Current + 1);
        break;
    case kSpace:
        if (shift == 0 && s.Current >= 0) {
            s.Rows[static_cast<size_t>(s.Current)].Checked =
                !s.Rows[static_cast<size_t>(s.Current)].Checked;
            s.Changed();
            SelectList_Click(game);
        }
        return;
    default:
        return;
    }
    if (to != s.Current)
        SetSelectListCurrent(game, to);
    else if (last == 0 && (keyCode == kUp || keyCode == kDown))
        SelectList_Click(game); // a list of one line: beside the edge cue, its line again
}

} // namespace

// The order of the tests matters. Keyboard-wide states come before anything that touches the list,
// a pending range is marked before the key's command is looked up, and the list's own movement
// comes last. On return keyCode may be 0 and shift may have gained the VLR bit or been replaced by
// the modifiers of a command value.
void SelectList_KeyDown(Game& game, SelectListHost& host, int16_t& keyCode, int16_t& shift) {
    SelectListModel& s = SelectListOf(game);
    KeyboardState& keys = host.Keys();
    if (shift == kAlt && keyCode == kF4 && keys.Hooks.Quit) keys.Hooks.Quit();
    keys.LastKeyCode = keyCode;
    if (keys.KeyWaitActive != 0) return;
    // Key review describes every key, wherever the focus is, until Control-F1 ends it.
    if (keys.KeyReviewMode != 0) return host.FormKeyDown(keyCode, shift);
    s.CheckStateAnnounce = 0;
    // Escape first takes back a waiting VLR key, and the list stays open; a second Escape is
    // needed to leave it.
    if (keyCode == kEscape && keys.VlrKeyLatch != 0) {
        keys.VlrKeyLatch = 0;
        game.services.Say("VLR off", 0);
        return;
    }
    if (keyCode == host.VlrKey() && shift == 0 && host.VlrKey() != kAltKey) {
        keys.VlrKeyLatch = -1;
        game.services.PlaySound("VLRKey.wav", 0, -1, 0, 0, 0);
        return;
    }
    s.LastListKey = keyCode;
    s.LastListShift = shift;
    const bool modifierAlone = keyCode >= kShiftKey && keyCode <= kAltKey;
    if (game.Options.SpeechSystem == kSapiVoice && !modifierAlone && keys.Hooks.StopSpeech)
        keys.Hooks.StopSpeech(); // a key press cuts the current speech
    // Returns before the latch is used, so VLR followed by Shift and a letter still works: the VLR
    // bit is added to the letter and not spent on Shift.
    if (modifierAlone) return;
    if (keys.VlrKeyLatch != 0) {
        shift = static_cast<int16_t>(shift | kVlr);
        keys.VlrKeyLatch = 0;
    }
    const int16_t mode = s.ListMode;
    const bool browseMode = mode == kListUnits || mode == kListRegions ||
                            mode == kListCountsInRegion || mode == kListCountsOnMap;
    if (browseMode && shift == kAlt && keyCode == kLetterO) {
        s.StickyMode = -1;
        game.services.Say("Sticky Mode", 0);
        return;
    }
    const int n = LineCount(s);
    // The edge is judged on the line before the key moves it, so the sound comes when the player
    // tries to go past the end, not when he arrives there. A one-line list gives it for both
    // arrows.
    if (shift == 0 &&
        ((keyCode == kUp && s.Current == 0) || (keyCode == kDown && s.Current + 1 == n)))
        PlayErrorBoop(game);
    if (mode == kListSoundReview || mode == kListHistory) {
        ReviewOrHistoryKey(game, host, keyCode);
        if (keyCode != 0) MoveCurrentLine(game, keyCode, shift);
        return;
    }
    if (mode == kListOptions) {
        OptionsKey(game, host, keyCode);
        if (keyCode != 0) MoveCurrentLine(game, keyCode, shift);
        return;
    }
    // Any key but Shift+Up or Shift+Down ends the range and turns it into check marks now, so a
    // command on this same key already finds the lines marked.
    if (mode == kListUnits && s.RangeStart >= 0 &&
        !(shift == kShift && (keyCode == kUp || keyCode == kDown))) {
        // The list may have become shorter since the range was begun. The range is then dropped
        // and the key goes no further, so that no command runs on marks the player didn't get.
        if (s.RangeEnd + 1 > n || s.RangeStart + 1 > n) {
            s.RangeStart = s.RangeEnd = -1;
            PlayErrorBoop(game);
            return;
        }
        // Extending upwards leaves the end below the start: 5 and 3 become 3 and 5, the order
        // CheckLines needs.
        if (s.RangeEnd < s.RangeStart) std::swap(s.RangeStart, s.RangeEnd);
        CheckLines(s, s.RangeStart, s.RangeEnd);
        SayCheckedCount(game);
        s.RangeStart = s.RangeEnd = -1;
    }
    SelectListCommandFlags flags;
    // An ordinary key is looked up, which also fills in its Single and Multi bits. A larger number
    // is already a command value and is split instead: 1009 gives shift 1 and key 9, with both
    // sets of bits left at 0.
    if (keyCode <= 1000) {
        flags.CommandValue = host.LookupKeyValue(keyCode, shift, flags.Single, flags.Multi);
    } else {
        flags.CommandValue = keyCode;
        shift = static_cast<int16_t>(keyCode / 1000);
        keyCode = static_cast<int16_t>(keyCode % 1000);
    }
    flags.AsksQuestion = AsksQuestion(flags.CommandValue);
    switch (mode) {
    case kListCountsInRegion:
    case kListCountsOnMap:
        CountsKey(game, host, keyCode, shift, flags.CommandValue);
        break;
    case kListRegions:
        RegionKey(game, host, keyCode, shift, flags.CommandValue);
        break;
    case kListUnits:
        UnitListKey(game, host, keyCode, shift, flags);
        break;
    default:
        return;
    }
    if (keyCode != 0) MoveCurrentLine(game, keyCode, shift);
}

} // namespace vellumar
