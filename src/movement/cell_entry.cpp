/*
 * Judges a step in two stages. CheckCellEntry and its silent twin share one body that looks at the
 * map edge, terrain, boarding, medium, shore and mine fields, and answers -1 or 0.
 * CheckEnterOccupiedCell then looks at threats and at the unit shown on the cell, and answers with
 * a code. Both stages write to the one CellEntryRefusal, but only the first empties it, so calling
 * them in this order keeps an old sentence from being taken for a new one.
 */
#include "movement/cell_entry.h"

#include <string>

#include "ai/threat_map.h"
#include "movement/move_queue.h"
#include "movement/status_flags.h"
#include "world/cell_occupants.h"
#include "world/mine_fields.h"
#include "world/path_search.h"
#include "world/terrain_rules.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

constexpr int32_t kLayMineFieldCode = -3; // the ProductionCode of laying a mine field

std::string BlockedBy(const Game& game, std::string_view lead, int16_t occupant) {
    return std::string(lead) + UnitNameForPlayer(game, occupant, -1, 0) + ".";
}

// The index test comes first because it guards the access to Players.
bool IsComputerPlayer(const Game& game, int16_t player) {
    return IsPlayerIndex(player) && game.Players[player].IsComputer != 0;
}

// Rule 6: a unit that must stay near land needs land among the nine cells round the
// target. Cells beyond the grid are simply not there.
bool LandWithinOne(const Game& game, int16_t x, int16_t y) {
    // The target is one of the nine cells. For a target of (5, 5) land at (6, 4) is enough, while
    // land at (7, 5) is too far.
    for (int cx = x - 1; cx <= x + 1; ++cx)
        for (int cy = y - 1; cy <= y + 1; ++cy) {
            const MapCell* cell = game.Map.Find(cx, cy);
            if (cell && cell->Land != 0) return true;
        }
    return false;
}

// Rule 7: a known mine field. With `ask` the local player is asked; without, the answer
// is the dialog's own default, No.
bool MineFieldRefuses(Game& game, int16_t unit, int16_t x, int16_t y, bool ask) {
    const auto& units = game.Units;
    const int16_t owner = units.Owner[unit];
    // A type that can lay mine fields is never refused by one, whoever owns it.
    if (TypeCanBuild(game, units.UnitType[unit], kLayMineFieldCode) != 0) return false;
    if (owner == game.LocalPlayer) {
        if (MineFieldKnownTo(game, owner, x, y) == 0) return false;
        if (!ask) return true;
        const std::string question = "Are you sure you would like to enter mine field with " +
                                     UnitNameForPlayer(game, unit, -1, 0) + "?";
        // Any answer but Yes refuses the step.
        return game.services.MsgBox2(question, kMsgBoxYesNo, "Known Mine Field", kAnswerNo) !=
               kAnswerYes;
    }
    // Owners who are neither the local player nor a computer player are not held back here.
    return IsComputerPlayer(game, owner) && MineFieldKnownTo(game, owner, x, y) != 0;
}

int16_t CheckCellEntryImpl(Game& game, int16_t unit, int16_t x, int16_t y, bool ask) {
    std::string& refusal = game.UnitsOnMap.CellEntryRefusal;
    refusal.clear();
    if (!game.Units.IsUnit(unit)) return 0;
    // Must come before Map.At below, which is asked for the cell itself.
    if (IsOffMap(game, x, y)) {
        refusal = "Reached edge of map.";
        return 0;
    }
    const auto& units = game.Units;
    const auto& type = game.TypeOf(unit);
    // The first test binds only types with ByLand, the second every unit. Both come before
    // boarding, so a carrier on impassable terrain cannot be entered either.
    if ((TerrainBlocksLandUnit(game, unit, x, y) != 0 && type.ByLand != 0) ||
        TerrainImpassable(game, x, y) != 0) {
        refusal = "Terrain is impassable.";
        return 0;
    }
    const MapCell& cell = game.Map.At(x, y);
    const int16_t top = cell.TopUnit;
    // Tested before the medium rules so that a land unit can step onto a ship lying on water. A
    // holder with NoAllegiance takes units of any owner.
    if (units.IsUnit(top) &&
        (units.Owner[top] == units.Owner[unit] || game.TypeOf(top).NoAllegiance != 0) &&
        UnitCanHoldUnit(game, top, unit) != 0)
        return -1; // boarding: no medium, shore or mine-field rule
    const auto& general = game.Rules.General;
    // ByAir is not looked at here or below: a type that may cross both land and water needs ByLand
    // and BySea set.
    if (cell.Land != 0 && type.ByLand == 0) {
        refusal = "Blocked by " + general.LandName + ".";
        return 0;
    }
    if (cell.Land == 0 && type.BySea == 0) {
        refusal = "Blocked by " + general.WaterName + ".";
        return 0;
    }
    if (type.MustStayNearLand != 0) {
        if (LandWithinOne(game, x, y)) return -1;
        refusal = "Too far from shore";
        return 0;
    }
    return MineFieldRefuses(game, unit, x, y, ask) ? 0 : -1;
}

} // namespace

// Can open a question and wait for the answer, so a caller that tries several cells may ask more
// than once.
int16_t CheckCellEntry(Game& game, int16_t unit, int16_t x, int16_t y) {
    return CheckCellEntryImpl(game, unit, x, y, true);
}

int16_t CheckCellEntrySilent(Game& game, int16_t unit, int16_t x, int16_t y) {
    return CheckCellEntryImpl(game, unit, x, y, false);
}

int16_t CheckEnterOccupiedCell(Game& game, int16_t unit, int16_t x, int16_t y) {
    auto& units = game.Units;
    if (!units.IsUnit(unit)) return kCellFree;
    const int16_t owner = units.Owner[unit];
    const int16_t type = units.UnitType[unit];
    const CellCoord here = units.Position[unit];
    // Only a step from an unthreatened cell into a threatened one is refused. A computer unit
    // already under threat may cross other threatened cells, or it could be stuck where it stands.
    if (IsComputerPlayer(game, owner) && IsCellThreatened(game, owner, type, x, y) != 0 &&
        IsCellThreatened(game, owner, type, here.x, here.y) == 0)
        return kCellThreatened;
    // Off the map there is no occupant to judge, so the answer is free; refusing the edge is left
    // to CheckCellEntry.
    if (IsOffMap(game, x, y)) return kCellFree;
    const int16_t occupant = game.Map.At(x, y).TopUnit;
    if (occupant <= 0 || occupant == unit || !units.IsValidSlot(occupant)) return kCellFree;

    std::string& refusal = game.UnitsOnMap.CellEntryRefusal;
    const auto& occupantType = game.TypeOf(occupant);
    const auto& ownType = game.TypeOf(unit);
    if (units.Owner[occupant] != owner && occupantType.NoAllegiance == 0) {
        // A city the unit cannot take counts as an enemy even when its owner is not one, so
        // kCellAlly is left for owners who are not enemies.
        const bool enemy = PlayersAreEnemies(game, owner, units.Owner[occupant]) != 0 ||
                           (occupantType.CityType != 0 && ownType.CanTakeCity == 0);
        refusal = BlockedBy(game, "Blocked by ", occupant);
        return enemy ? kCellEnemy : kCellAlly;
    }
    if (UnitCanHoldUnit(game, occupant, unit) != 0) {
        // Room is read from the occupant and size from the unit that wants in. With room 3 a size
        // of 3 still fits, and a size of 4 gets kCellCarrierFull.
        const int16_t room = ComputeCarrierLoad(game, occupant, 0).CarrierRoomLeft;
        const int16_t size = ComputeCarrierLoad(game, unit, 0).CarrierTotalSize;
        if (size <= room) return kCellFree;
        units.Status[occupant] &= ~OnSentry; // the full carrier is woken
        refusal = "unit is full.";
        return kCellCarrierFull;
    }
    // One of the two types being able to share is enough.
    if (occupantType.CanShareCell != 0 || ownType.CanShareCell != 0) return kCellFree;
    // A blocker on sentry is named in the refusal and the mover keeps its place in the queue.
    if (HasStatus(units.Status[occupant], OnSentry)) {
        refusal = BlockedBy(game, "blocked by ", occupant);
        return kCellFriendInWay;
    }
    // With a blocker not on sentry the mover goes to the back of the queue instead, and no refusal
    // is written. When QueueUnitLast gives 0 or less the blocker is simply reported as in the way.
    return QueueUnitLast(game, unit) > 0 ? kCellUnitSentToBack : kCellFriendInWay;
}

} // namespace vellumar
