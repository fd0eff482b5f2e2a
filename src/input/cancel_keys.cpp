// The cancel, alert, rest, defer, bring-forward and wake keys: small commands that end a
// pending keyboard mode, change the order in which the player's units come up for orders,
// wake sleeping units, and set a unit's alert and rest flags.
#include <string>
#include <string_view>

#include "app/program.h"
#include "audio/cues.h"
#include "input/key_commands.h"
#include "input/order_key_common.h"
#include "movement/move_queue.h"
#include "movement/order_commands.h"
#include "movement/status_flags.h"
#include "reports/cell_report.h"
#include "world/cell_occupants.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr int16_t kCancel = 27;
constexpr int16_t kAlertsSwitch = 2069;
constexpr int16_t kRest = 69;
constexpr int16_t kBringForward = 1068;
constexpr int16_t kDefer = 68;
constexpr int16_t kWake = 87;
constexpr int16_t kWakeCarried = 1087;
constexpr std::string_view kOwnAlertsOff = "unit will no longer be alerted";
constexpr std::string_view kOwnAlertsOn = "unit will again be alerted";

// Esc: each pending mode that is on is ended and said, in this order. With none on (a
// list the period closed meanwhile, say), the player hears where on the map he is, as
// Escape out of a list says it.
void CancelModes(Game& game) {
    bool cancelled = false;
    OrderKeyState& orders = game.OrderKeys;
    if (orders.PathSettingMode != 0) {
        SayText(game, "Path Setting mode cancelled.");
        orders.PathSettingMode = 0;
        cancelled = true;
    }
    MarkedBox& box = game.Reports.UnitList.Box;
    if (box.West != 0) {
        SayText(game, "Defining a box list cancelled.");
        box.West = 0;
        cancelled = true;
    }
    SelectionCondition& condition = game.Reports.Condition;
    if (condition.AwaitingConditionCell != 0) {
        condition.AwaitingConditionCell = 0;
        SayText(game, "Select destination off");
        cancelled = true;
    }
    if (!cancelled) SayCursorPlace(game);
}

// Ctrl+E: another player's unit on the cursor cell stops (or starts again) waking the
// player's units. An own unit (the focused one when it shares the cell) stops (or starts
// again) being alerted at all.
void SwitchAlerts(Game& game) {
    auto& units = game.Units;
    int16_t unit = UnitShownAtCursor(game);
    if (!units.IsUnit(unit)) return PlayErrorSound(game);
    const bool foreign = units.Owner[unit] != game.LocalPlayer;
    if (!foreign) {
        if (RefuseStaleSelection(game)) return;
        const int16_t selected = game.SelectedUnit;
        if (selected > 0 && UnitsShareCell(game, selected, unit) != 0) unit = selected;
    }
    int16_t& offTime = units.AlertsOffTime[unit];
    const bool wasCounting = offTime == 0;
    offTime = wasCounting ? static_cast<int16_t>(game.TurnNumber + 1) : 0;
    if (foreign)
        return SayText(game, wasCounting ? "unit will no longer awaken your units"
                                         : "unit will again awaken your unit");
    SayText(game, wasCounting ? kOwnAlertsOff : kOwnAlertsOn);
}

// E: the focused unit rests for the rest of the period.
void Rest(Game& game) {
    if (game.Movement.MoveLock != 0 || game.SelectedUnit == 0) return;
    if (RefuseStaleSelection(game) || OrderKeysBusy(game)) return;
    game.Units.SleepsThisTurn[game.SelectedUnit] = -1;
    PlaySuccessCue(game, kOrderKeyCueVolume); // nothing is said: the cue tells it is done
    RequestTickUnderAutoMove(game);
}

// The unit D and Shift+D act on: the focused unit, else the own non-city unit the cursor
// cell shows, which takes the focus. False (with the bump cue) when there is none.
bool ChooseQueueUnit(Game& game) {
    if (RefuseStaleSelection(game)) return false;
    if (game.SelectedUnit != 0) return true;
    const int16_t shown = UnitShownAtCursor(game);
    if (!IsOwnUnit(game, shown) || game.TypeOf(shown).CityType != 0) {
        PlayErrorBoop(game);
        return false;
    }
    game.SelectedUnit = shown;
    return true;
}

// The queue is built lazily by the movement tick; a key pressed before the first tick
// of a period finds it stale and builds it, so that the key is not lost.
void EnsureMoveQueue(Game& game) {
    if (game.Queue.MoveQueueCount < 0) BuildMoveQueue(game);
}

// Shift+D: the unit goes to the front of the move queue and is woken from sentry.
void BringForward(Game& game) {
    if (OrderKeysBusy(game) || !ChooseQueueUnit(game)) return;
    const int16_t unit = game.SelectedUnit;
    EnsureMoveQueue(game);
    if (QueueUnitFirst(game, unit) <= 0) return;
    if ((game.Units.Status[unit] & OnSentry) != 0) ClearUnitOrders(game, unit);
    PlaySuccessCue(game, kOrderKeyCueVolume);
    RequestTickUnderAutoMove(game);
}

// D: the unit goes to the back of the move queue; the unit now first takes the focus.
void Defer(Game& game) {
    if (OrderKeysBusy(game) || !ChooseQueueUnit(game)) return;
    EnsureMoveQueue(game);
    // Refused (the unit is not queued, or the queue has gone round too often with nothing
    // moving): the unit keeps the focus, and the bump says so.
    if (QueueUnitLast(game, game.SelectedUnit) < 0) return PlayErrorBoop(game);
    const MoveQueueState& queue = game.Queue;
    game.SelectedUnit = queue.MoveQueue[1];
    const int16_t deferred = queue.MoveQueue[queue.MoveQueueCount];
    SayText(game, UnitName(game, deferred) + " can be commanded later this turn");
    RequestTickUnderAutoMove(game);
}

void Wake(Game& game) {
    if (game.Movement.MoveLock != 0) return;
    if (RefuseStaleSelection(game) || OrderKeysBusy(game)) return;
    WakeUnitCommand(game, game.LocalPlayer);
}

// Shift+W: every own unit on sentry inside the cursor cell's carrier is woken.
void WakeCarriedUnits(Game& game) {
    if (game.Movement.MoveLock != 0 || OrderKeysBusy(game)) return;
    auto& units = game.Units;
    const int16_t holder = UnitShownAtCursor(game);
    if (!units.IsUnit(holder) || game.TypeOf(holder).ContainList.empty())
        return PlayErrorSound(game);
    int awakened = 0;
    for (int16_t u = units.CityCount + 1; u <= units.UnitCount; ++u) {
        if (!IsOwnUnit(game, u) || (units.Status[u] & OnSentry) == 0) continue;
        if (!(units.Position[u] == game.MapCursor) || UnitCanHoldUnit(game, holder, u) == 0)
            continue;
        PlaySuccessCue(game, kOrderKeyCueVolume);
        ++awakened;
        units.SleepsThisTurn[u] = 0;
        ClearUnitOrders(game, u);
    }
    if (awakened >= 1) SayText(game, std::to_string(awakened) + " units have been awakened");
}

} // namespace

void RunCancelDeferWakeKey(Program&, Game& game, int16_t value) {
    switch (value) {
    case kCancel:
        return CancelModes(game);
    case kAlertsSwitch:
        return SwitchAlerts(game);
    case kRest:
        return Rest(game);
    case kBringForward:
        return BringForward(game);
    case kDefer:
        return Defer(game);
    case kWake:
        return Wake(game);
    case kWakeCarried:
        return WakeCarriedUnits(game);
    default:
        return;
    }
}

} // namespace vellumar
