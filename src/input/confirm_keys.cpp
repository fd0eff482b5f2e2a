// The confirm key T: completes the pending two-step order at the cursor (a patrol point, a
// group order from the unit list, a path, a follow order, a flight path), gives a quick
// path to the unit the cursor left when nothing is pending, and boards the unit standing
// on the target cell when the target is the unit's own cell.
#include <algorithm>
#include <string>

#include "app/program.h"
#include "audio/announce.h"
#include "audio/cues.h"
#include "input/key_commands.h"
#include "input/order_key_common.h"
#include "movement/order_commands.h"
#include "movement/path_orders.h"
#include "movement/status_flags.h"
#include "reports/unit_names.h"
#include "world/cell_occupants.h"
#include "world/path_search.h"

namespace vellumar {
namespace {

constexpr int16_t kYesNoBox = 4;
constexpr int16_t kAnswerYes = 6;
constexpr int16_t kAnswerNo = 7;

bool CursorOnUnitCell(const Game& game, int16_t unit) {
    return CellDistance(game.MapCursor, game.Units.Position[unit]) == 0;
}

// A pending unit destroyed or taken since the order began: the order ends, said.
bool RefuseStalePendingUnit(Game& game, int16_t unit) {
    if (IsOwnUnit(game, unit)) return false;
    game.OrderKeys.PathSettingMode = 0;
    game.OrderKeys.PathSettingUnit = 0;
    SayText(game, kStaleUnitText);
    PlayErrorSound(game);
    return true;
}

// Ends a patrol order and forgets its points.
void DropPatrol(Game& game, int16_t unit) {
    auto& units = game.Units;
    units.Destination[unit] = {};
    units.PatrolEnd[unit] = {};
    units.TargetUnit[unit] = 0;
    units.Status[unit] &= ~BombardSelected;
    game.OrderKeys.PathSettingUnit = 0;
    game.OrderKeys.PathSettingMode = 0;
}

// The patrol's second point: the unit patrols between the two; standing on the first, it
// heads for the second point first.
void SetSecondPatrolPoint(Game& game, int16_t unit) {
    auto& units = game.Units;
    const CellCoord cursor = game.MapCursor;
    const CellCoord first = units.Destination[unit];
    if (CanReachCell(game, units.UnitType[unit], first.x, first.y, cursor.x, cursor.y) == 0) {
        PlayErrorSound(game);
        SayText(game, "You can not patrol between the two points given.");
        game.OrderKeys.PathSettingMode = 0;
        units.Destination[unit].x = 0;
        units.TargetUnit[unit] = 0;
        units.Status[unit] &= ~BombardSelected;
        return;
    }
    if (units.Position[unit] == first) {
        units.PatrolEnd[unit] = first;
        units.Destination[unit] = cursor;
    } else {
        units.PatrolEnd[unit] = cursor;
    }
    game.SelectedUnit = unit;
    PlaySuccessCue(game, kOrderKeyCueVolume);
    units.Status[unit] |= Patrolling;
    AnnounceMessage(game,
                    "Patrol set with start" + FormatAtCoordinates(units.Destination[unit], -1, 0) +
                        " second point " + FormatAtCoordinates(units.PatrolEnd[unit], -1, 0) + ".",
                    -1);
    game.OrderKeys.PathSettingKind = kPathKindPath;
    game.OrderKeys.PathSettingMode = 0;
}

void ConfirmPatrolPoint(Game& game) {
    const int16_t unit = game.OrderKeys.PathSettingUnit;
    if (RefuseStalePendingUnit(game, unit)) return;
    auto& units = game.Units;
    const CellCoord cursor = game.MapCursor;
    if (game.Map.At(cursor).Charted[game.LocalPlayer] == 0) {
        SayText(game, "This cell is uncharted and you may not use it for a patrol point.");
        SayText(game, "Setting patrol canceled.");
        return DropPatrol(game, unit);
    }
    if (units.Destination[unit].x != 0) return SetSecondPatrolPoint(game, unit);
    const CellCoord from = units.Position[unit];
    if (CanReachCell(game, units.UnitType[unit], from.x, from.y, cursor.x, cursor.y) != 0) {
        units.Destination[unit] = cursor;
        return SayText(game, "Move to the second point in the patrol and press T.");
    }
    PlayErrorSound(game);
    SayText(game, "No path for this unit to the point specified.");
}

// The pending unit on its own cell boards the focused unit, else the unit the cell shows.
void BoardUnitAtCursor(Game& game) {
    auto& units = game.Units;
    const int16_t unit = game.OrderKeys.PathSettingUnit;
    const int16_t carrier = UnitAtHand(game);
    if (!units.IsUnit(carrier) || !units.IsUnit(unit)) return PlayErrorSound(game);
    if (units.Carrier[unit] == carrier) return SayText(game, UnitName(game, unit) + " not moved.");
    if (TypeCanContain(game, units.UnitType[carrier], units.UnitType[unit]) == 0) return;
    const int16_t roomLeft = ComputeCarrierLoad(game, carrier, 0).CarrierRoomLeft;
    if (roomLeft < ComputeCarrierLoad(game, unit, 0).CarrierTotalSize)
        return SayText(game, "Insufficient space");
    const int16_t previous = units.Carrier[unit];
    if (previous > 0) SayText(game, UnitName(game, unit) + " exits " + UnitName(game, previous));
    units.Carrier[unit] = carrier;
    SayText(game, UnitName(game, unit) + " enters " + UnitName(game, carrier));
}

// A path given quietly (the group and the city's own units take it without a word).
int16_t SetPathQuietly(Game& game, int16_t unit) {
    int16_t& quiet = game.Announcements.QuietFlag;
    const int16_t before = quiet;
    quiet = -1;
    const int16_t result = SetUnitPath(game, unit, game.MapCursor.x, game.MapCursor.y);
    quiet = before;
    return result;
}

// The group picked in the unit list takes the order. False when a unit of the group may not
// take a path: the group then stays pending, to start again from its first unit.
bool RunGroupOrder(Game& game) {
    OrderKeyState& orders = game.OrderKeys;
    const CellCoord cursor = game.MapCursor;
    const int16_t count = std::min<int16_t>(
        orders.GroupOrderCount, static_cast<int16_t>(orders.GroupOrderUnits.size() - 1));
    for (int16_t n = 1; n <= count; ++n) {
        const int16_t unit = orders.GroupOrderUnits[n];
        if (!IsOwnUnit(game, unit)) continue; // lost since it was picked
        if (orders.PathSettingKind == kPathKindFollow) {
            OrderFollowUnit(game, unit, cursor.x, cursor.y);
            continue;
        }
        if (orders.PathSettingKind != kPathKindPath) continue;
        orders.PathSettingUnit = unit;
        if (CursorOnUnitCell(game, unit)) {
            BoardUnitAtCursor(game);
            orders.PathSettingUnit = 0;
        } else if (game.TypeOf(unit).CanSetPath == 0 && game.TypeOf(unit).CityType == 0) {
            SayText(game,
                    "This unit or " + game.Rules.General.CityName + " may not be set on a path");
            orders.PathSettingUnit = 0;
            return false;
        }
        SetPathQuietly(game, unit);
    }
    return true;
}

// A city's path offered to the units of its product already inside it: one question for
// them all, asked only when there is one.
void OfferPathToUnitsInside(Game& game, int16_t city) {
    auto& units = game.Units;
    if (units.Owner[city] != game.LocalPlayer) return;
    bool asked = false;
    for (int16_t i = units.CityCount + 1; i <= units.UnitCount; ++i) {
        if (!units.IsUnit(i) || UnitsShareCell(game, city, i) == 0) continue;
        if (units.UnitType[i] != units.Production[city]) continue;
        if (!asked) {
            asked = true;
            const std::string question = "Would you also like to set the same path for all other " +
                                         game.TypeOf(i).NamePlural + " found within this " +
                                         game.Rules.General.CityName + "?";
            if (game.services.MsgBox2(question, kYesNoBox, "Set Path", kAnswerNo) != kAnswerYes)
                return;
        }
        SetPathQuietly(game, i);
    }
}

void ConfirmPath(Game& game, int16_t unit) {
    OrderKeyState& orders = game.OrderKeys;
    if (CursorOnUnitCell(game, unit)) {
        BoardUnitAtCursor(game);
        orders.PathSettingUnit = 0;
        orders.PathSettingMode = 0;
        return;
    }
    // The mark B put on the order's target survives the new path's fresh orders.
    const int32_t bombardMark = game.Units.Status[unit] & BombardSelected;
    if (SetUnitPath(game, unit, game.MapCursor.x, game.MapCursor.y) == 0) return;
    if (game.Units.TargetUnit[unit] != 0) game.Units.Status[unit] |= bombardMark;
    if (game.TypeOf(unit).CityType != 0) OfferPathToUnitsInside(game, unit);
    orders.PathSettingMode = 0;
    RequestTickUnderAutoMove(game);
}

void ConfirmFollow(Game& game, int16_t unit) {
    if (OrderFollowUnit(game, unit, game.MapCursor.x, game.MapCursor.y) == 0) return;
    game.OrderKeys.PathSettingMode = 0;
    SayText(game, "Set.");
    RequestTickUnderAutoMove(game);
}

void ConfirmCommand(Program& program, Game& game);

// The other flight-path holders on the host's cell take a path to the same target,
// silently, as if T were pressed for each.
void PassFlightPathOn(Program& program, Game& game, int16_t host) {
    auto& units = game.Units;
    const CellCoord cell = units.Position[host];
    for (int16_t i = units.CityCount + 1; i <= units.UnitCount; ++i) {
        if (!IsOwnUnit(game, game.OrderKeys.PathSettingUnit)) return;
        if (i == host || !IsOwnUnit(game, i) || !(units.Position[i] == cell)) continue;
        if (game.TypeOf(i).CanImpartFlightPath == 0) continue;
        game.OrderKeys.PathSettingMode = -1;
        game.OrderKeys.PathSettingKind = kPathKindPath;
        game.OrderKeys.PathSettingUnit = i;
        int16_t& quiet = game.Announcements.QuietFlag;
        const int16_t before = quiet;
        quiet = -1;
        ConfirmCommand(program, game);
        quiet = before;
    }
}

void ConfirmFlightPath(Program& program, Game& game, int16_t unit) {
    auto& units = game.Units;
    if (CursorOnUnitCell(game, unit)) PlayErrorSound(game);
    if (game.TypeOf(unit).CanImpartFlightPath == 0)
        return SayText(game, "Can not set Flight Path for " + game.TypeOf(unit).Name);
    const CellCoord target = game.MapCursor;
    units.Status[unit] |= FlightPathSet;
    units.FlightPathTarget[unit] = target;
    PlaySuccessCue(game, kOrderKeyCueVolume);
    game.OrderKeys.PathSettingMode = 0;
    SayText(game, "Set.");
    AnnounceMessage(game,
                    "Flight path set to " + std::to_string(target.x) + ", " +
                        std::to_string(target.y) + ".",
                    -1);
    PassFlightPathOn(program, game, unit);
    RequestTickUnderAutoMove(game);
}

// T with nothing pending: a path for the unit the cursor last left.
bool StartQuickPath(Program& program, Game& game) {
    int16_t& last = program.Keyboard.LastSelectedUnit;
    if (last <= 0) return false;
    if (!IsOwnUnit(game, last)) {
        last = 0;
        SayText(game, kStaleUnitText);
        PlayErrorSound(game);
        return false;
    }
    OrderKeyState& orders = game.OrderKeys;
    orders.PathSettingMode = -1;
    orders.PathSettingKind = kPathKindPath;
    orders.PathSettingUnit = last;
    game.SelectedUnit = last;
    return true;
}

void ConfirmCommand(Program& program, Game& game) {
    OrderKeyState& orders = game.OrderKeys;
    if (game.Movement.MoveLock != 0) return;
    if (orders.PathSettingMode != 0 && orders.PathSettingKind == kPathKindPatrol)
        return ConfirmPatrolPoint(game);
    if (orders.GroupOrderCount > 0) {
        const bool pending = orders.PathSettingMode != 0;
        if (pending && !RunGroupOrder(game)) return;
        orders.PathSettingMode = 0;
        orders.GroupOrderCount = 0;
        if (pending) RequestTickUnderAutoMove(game);
        return;
    }
    if (orders.PathSettingMode == 0 && !StartQuickPath(program, game)) return;
    const int16_t unit = orders.PathSettingUnit;
    if (RefuseStalePendingUnit(game, unit)) return;
    switch (orders.PathSettingKind) {
    case kPathKindFlightPath:
        return ConfirmFlightPath(program, game, unit);
    case kPathKindFollow:
        return ConfirmFollow(game, unit);
    default:
        return ConfirmPath(game, unit);
    }
}

} // namespace

void RunConfirmKey(Program& program, Game& game, int16_t) {
    if (RefuseStaleSelection(game) || OrderKeysBusy(game)) return;
    OrderKeyGuard guard(game);
    ConfirmCommand(program, game);
}

} // namespace vellumar
