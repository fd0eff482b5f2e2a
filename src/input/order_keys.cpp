// The keys that start a standing order needing a target cell: a path (F), a flight path
// for the aircraft landing in a host (Shift+F), a follow order (Ctrl+F) and a patrol
// (Ctrl+P). Each names the unit and the kind in the pending order that T completes; Ctrl+T
// chooses the target first, Ctrl+H sends a unit back to refuel.
#include <array>

#include "app/program.h"
#include "audio/announce.h"
#include "audio/cues.h"
#include "input/key_commands.h"
#include "input/order_key_common.h"
#include "movement/order_commands.h"
#include "movement/path_orders.h"
#include "movement/status_flags.h"

namespace vellumar {
namespace {

constexpr int16_t kSetPath = 70;
constexpr int16_t kFlightPath = 1070;
constexpr int16_t kFollow = 2070;
constexpr int16_t kPatrol = 2080;
constexpr int16_t kRefuel = 2072;
constexpr int16_t kPresetTarget = 2084;

// What the guarded commands (Shift+F, Ctrl+F, Ctrl+P) differ in.
struct GuardedOrder {
    int16_t value;
    int16_t kind;
    bool speaksForeignOwner; // a foreign unit is named before the error sound
    bool testsProduction;    // a unit busy producing is refused
    int16_t UnitTypeDefinition::*ability;
    std::string_view refusal; // said when the type lacks the ability
};

constexpr std::array<GuardedOrder, 3> kGuardedOrders{{
    {kFlightPath, kPathKindFlightPath, false, false, &UnitTypeDefinition::CanImpartFlightPath,
     "You can not set a flight path for this unit."},
    {kFollow, kPathKindFollow, true, true, &UnitTypeDefinition::CanFollow,
     "You may not follow using this unit"},
    {kPatrol, kPathKindPatrol, true, true, &UnitTypeDefinition::CanPatrol,
     "You may not patrol using this unit"},
}};

const GuardedOrder* GuardedOrderOf(int16_t value) {
    for (const GuardedOrder& order : kGuardedOrders) {
        if (order.value == value) return &order;
    }
    return nullptr;
}

void BeginPending(Game& game, int16_t unit, int16_t kind) {
    game.OrderKeys.PathSettingUnit = unit;
    game.OrderKeys.PathSettingKind = kind;
}

// F and Shift+F: with a target chosen first the cursor goes there and T completes the
// order at once; otherwise the player is asked for the target.
void TargetStep(Program& program, Game& game) {
    OrderKeyState& orders = game.OrderKeys;
    if (orders.PresetTarget == 0) return SayText(game, "Move to desired destination and press T.");
    if (game.Map.OnMap(orders.PresetTargetCell.x, orders.PresetTargetCell.y))
        game.MapCursor = orders.PresetTargetCell;
    orders.PresetTarget = 0;
    FeedConfirmKey(program, game);
}

// The checks of Shift+F, Ctrl+F and Ctrl+P, in order. The unit, or 0 after a refusal.
int16_t PassGuards(Game& game, const GuardedOrder& order) {
    const int16_t unit = UnitAtHand(game);
    if (!game.Units.IsUnit(unit)) {
        PlayErrorSound(game);
        return 0;
    }
    if (game.Units.Owner[unit] != game.LocalPlayer) {
        if (order.speaksForeignOwner) SayText(game, UnitName(game, unit) + " is not your unit.");
        PlayErrorSound(game);
        return 0;
    }
    if (order.testsProduction && game.Units.Production[unit] != 0) {
        AnnounceMessage(game, kCancelProductionFirst, -1);
        return 0;
    }
    if (game.TypeOf(unit).*order.ability == 0) {
        SayText(game, order.refusal);
        PlayErrorSound(game);
        return 0;
    }
    return unit;
}

void StartGuardedOrder(Program& program, Game& game, const GuardedOrder& order) {
    const int16_t unit = PassGuards(game, order);
    if (unit == 0) return;
    BeginPending(game, unit, order.kind);
    auto& units = game.Units;
    switch (order.kind) {
    case kPathKindFlightPath:
        SayText(game,
                "Setting Flight Path for aircraft landing in " + game.TypeOf(unit).Name + ".  ");
        game.OrderKeys.PathSettingMode = -1;
        return TargetStep(program, game);
    case kPathKindFollow:
        SayText(game, "Setting unit which will follow.");
        game.OrderKeys.PathSettingMode = -1;
        return SayText(game, "Now move to unit to be followed and press T.");
    default: // patrol: the points of an earlier patrol are forgotten
        units.Destination[unit] = {};
        units.TargetUnit[unit] = 0;
        units.Status[unit] &= ~BombardSelected;
        units.PatrolEnd[unit] = {};
        SayText(game, "Setting unit which will be put on patrol.");
        game.OrderKeys.PathSettingMode = -1;
        return SayText(game, "Now move to first point of patrol and press T.");
    }
}

// F: a path for the unit, or for what a city produces. A foreign unit or an empty cell
// makes it do nothing and say nothing.
void SetPathCommand(Program& program, Game& game) {
    OrderKeyState& orders = game.OrderKeys;
    auto& units = game.Units;
    if (game.UnitsOnMap.DebugSwitch != 0) {
        orders.DebugPickedUnit = UnitShownAtCursor(game);
        if (units.IsUnit(orders.PathSettingUnit)) {
            units.Status[orders.PathSettingUnit] &= ~BombardSelected;
            units.TargetUnit[orders.PathSettingUnit] = 0;
        }
    }
    if (game.Movement.MoveLock != 0) return;
    int16_t unit = game.SelectedUnit;
    if (unit == 0) {
        unit = UnitShownAtCursor(game);
        if (IsOwnUnit(game, unit)) game.SelectedUnit = unit;
    }
    if (!IsOwnUnit(game, unit)) return;
    const UnitTypeDefinition& type = game.TypeOf(unit);
    if (units.Production[unit] != 0 && type.Moves > 0)
        return AnnounceMessage(game, kCancelProductionFirst, -1);
    BeginPending(game, unit, kPathKindPath);
    if (type.CityType != 0)
        SayText(game,
                "Setting Path for items produced in this " + game.Rules.General.CityName + ".");
    orders.PathSettingMode = -1;
    TargetStep(program, game);
}

void PresetTargetCommand(Game& game) {
    if (game.Movement.MoveLock != 0) return;
    game.OrderKeys.PresetTargetCell = game.MapCursor;
    game.OrderKeys.PresetTarget = -1;
    SayText(game,
            "Select the unit or " + game.Rules.General.CityName + " and press an F type command");
}

} // namespace

void RunPathKey(Program& program, Game& game, int16_t value) {
    if (value == kPresetTarget) return PresetTargetCommand(game);
    if (game.Movement.MoveLock != 0) {
        // F still records the unit picked for the debug menu.
        if (value == kSetPath) SetPathCommand(program, game);
        return;
    }
    if (RefuseStaleSelection(game) || OrderKeysBusy(game)) return;
    OrderKeyGuard guard(game);
    if (value == kSetPath) return SetPathCommand(program, game);
    if (value == kRefuel) return OrderReturnToFuel(game);
    if (const GuardedOrder* order = GuardedOrderOf(value)) StartGuardedOrder(program, game, *order);
}

} // namespace vellumar
