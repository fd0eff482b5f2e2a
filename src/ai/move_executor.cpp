/*
 * Carries a computer unit over one cell and settles what follows from it. The step first passes
 * the terrain roll, the distance test, the entry checks and, in a remote game, the cell lock; a
 * refusal at one of these leaves the position unchanged. After the position is written, the map
 * cells, sightings, mines, refuelling and cargo are handled in turn, each relying on the new
 * position. The old cell is kept in a local because several of these steps still need it.
 */
#include "ai/move_executor.h"

#include <string>

#include "ai/missions.h"
#include "audio/announce.h"
#include "audio/cues.h"
#include "combat/combat_events.h"
#include "movement/cell_entry.h"
#include "movement/load_carriers.h"
#include "movement/path_pool.h"
#include "movement/status_flags.h"
#include "reports/unit_names.h"
#include "world/alerts.h"
#include "world/cell_occupants.h"
#include "world/sightings.h"
#include "world/terrain_rules.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr int16_t kSyncAllPlayers = 0x3E; // SyncPending bits of players 1 to 5
constexpr int16_t kLockSeconds = 2;

void DebugLine(Game& game, const std::string& text) {
    if (game.Announcements.WriteDebugLog) game.Announcements.WriteDebugLog(text);
}

std::string Cell(CellCoord c) {
    return std::to_string(c.x) + ", " + std::to_string(c.y);
}

// Landing where an own unit can refuel it: its actions end, its fuel is full again.
void LandIfRefuelled(Game& game, int16_t u, CellCoord at) {
    const MapCell* cell = game.Map.Find(at.x, at.y);
    if (!cell || !game.Units.IsUnit(cell->TopUnit)) return;
    const int16_t top = cell->TopUnit;
    // The top unit of the cell decides alone: it must have the mover's owner and a type that can
    // fuel the mover's type. A fitting unit lower in the stack is not looked for.
    if (!TypeCanFuel(game, game.Units.UnitType[top], game.Units.UnitType[u]) ||
        game.Units.Owner[top] != game.Units.Owner[u])
        return;
    FreeUnitPath(game, u);
    UseUpUnitActions(game, u);
    game.Units.FuelUsed[u] = 0;
    SetUnitMission(game, u, kMissionNothing, "Landed in " + game.Rules.General.CityName);
    UseUpUnitActions(game, u);
}

} // namespace

void ExecuteComputerMove(Game& game, int16_t u, int16_t x, int16_t y) {
    UnitTable& units = game.Units;
    if (!units.IsUnit(u)) return;
    // A failed roll returns with the stored path intact, unlike the refusals by distance or by the
    // cell further down.
    if (!TerrainEntryRoll(game, u, x, y)) return;
    const CellCoord old = units.Position[u];
    const std::string name = "enemy " + game.TypeOf(u).Name + " " + std::to_string(u);
    const int16_t d = CellDistance(old.x, old.y, x, y);
    if (d > 1) {
        FreeUnitPath(game, u);
        return;
    }
    if (d == 0) {
        DebugLine(game, name + " spinning its wheels at " + Cell(old));
        return;
    }
    if (CheckEnterOccupiedCell(game, u, x, y) != 0 || !CheckCellEntrySilent(game, u, x, y)) {
        FreeUnitPath(game, u);
        return;
    }
    const CellCoord target{x, y};
    DebugLine(game, name + " moving from " + Cell(old) + " to " + Cell(target) + ".");
    // The lock is asked for before position and fuel change, so a nonzero answer can end the step
    // with nothing to undo. The path is kept here too.
    if (game.Announcements.RemoteGame != 0 && game.Movement.HandOvers.LockMoveCells &&
        game.Movement.HandOvers.LockMoveCells(game, kLockSeconds, old, PackCell(target)) != 0)
        return;
    units.SetPosition(u, target);
    if (game.Announcements.RemoteGame != 0 && game.Movement.HandOvers.SendUnitState)
        game.Movement.HandOvers.SendUnitState(game, u);
    units.SyncPending[u] |= kSyncAllPlayers;
    // The count stops at 32767, the top of int16_t, instead of wrapping to a negative value.
    if (units.FuelUsed[u] < 32767) ++units.FuelUsed[u];
    if (units.IsUnit(u) && game.Announcements.TraceUnitMove)
        game.Announcements.TraceUnitMove(u, "TT");
    if (game.Options.TurnMode != 0) AlertNearbySentries(game, u);
    if (units.Status[u] & RadarFitted) UpdateSightings(game, u, units.Owner[u]);
    // Both cells are refreshed only now, after SetPosition, since the unit has joined one and left
    // the other.
    RefreshCellOccupant(game, x, y, -1);
    RefreshCellOccupant(game, old.x, old.y, -1);
    if (IsPlayerIndex(game.LocalPlayer) && game.Combat.TurnFinishedFlags[game.LocalPlayer] == 0)
        game.Movement.ComputerWaitsForHuman = 1;
    ForgetUnitSightings(game, u);
    if (game.Movement.HandOvers.TriggerMineField) game.Movement.HandOvers.TriggerMineField(game, u);
    if (!units.IsUnit(u)) return; // the mine field destroyed it
    LandIfRefuelled(game, u, target);
    units.PreviousPosition[u] = old;
    // Position already names the new cell, so the cell that was left has to be passed explicitly.
    LoadCarrierFromCell(game, u, old.x, old.y);
    DebugLine(game, "***" + std::to_string(u) + " enemy " + std::to_string(units.Owner[u]) +
                        " move " + Cell(old) + " to " + Cell(target) + ".");
    if (game.Options.ContinuousTurns()) AnnounceComputerAdjacency(game, u);
    // Reached only by a completed move: a refused step, or a unit lost to the mine field, leaves
    // the flag as it was.
    game.Computer.ActedFlag = -1;
}

void AnnounceComputerAdjacency(Game& game, int16_t u) {
    const UnitTable& units = game.Units;
    if (!units.IsUnit(u) || game.GameWide.PlacementPhase != 0) return;
    if (!PlayersAreEnemies(game, units.Owner[u], game.LocalPlayer)) return;
    // Slots 1 to CityCount are passed over, so a city in them raises no notice. The loop returns
    // at the first match, which makes it the lowest-numbered unit and keeps it to one notice per
    // call.
    for (int16_t i = units.CityCount + 1; i <= units.UnitCount; ++i) {
        if (units.Owner[i] != game.LocalPlayer || units.UnitType[i] <= 0) continue;
        if (UnitDistance(game, u, i) != 1) continue;
        const CellCoord at = units.Position[u];
        const std::string text = "Note that " + UnitNameForPlayer(game, u, -1, 0) +
                                 FormatAtCoordinates(at, at.x, at.y) + " is adjacent to " +
                                 UnitNameForPlayer(game, i, -1, 0) + ".";
        AnnounceMessage(game, text, -1);
        RecordCombatEvent(game, i, u, at, text, 0, units.Position[i].x, units.Position[i].y);
        PlayEnemyNearCue(game);
        return;
    }
}

} // namespace vellumar
