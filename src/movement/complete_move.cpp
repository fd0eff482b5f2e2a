#include "movement/complete_move.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "audio/announce.h"
#include "audio/cues.h"
#include "movement/load_carriers.h"
#include "movement/move_queue.h"
#include "movement/path_pool.h"
#include "movement/status_flags.h"
#include "movement/wake_units.h"
#include "reports/unit_names.h"
#include "world/alerts.h"
#include "world/cell_occupants.h"
#include "world/sightings.h"
#include "world/unit_creation.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr int16_t kLockWaitSeconds = 2;
constexpr int kMoveSoundVolume = -600;
constexpr double kMoveSoundPause = 0.05;
constexpr std::string_view kOnceMarker = "{1}"; // play only after the last move sound ended

void Refresh(Game& game, CellCoord cell) {
    RefreshCellOccupant(game, cell.x, cell.y, -1);
}

int16_t AddClamped(int16_t value, int add) {
    return static_cast<int16_t>(std::min<int>(value + add, std::numeric_limits<int16_t>::max()));
}

// The end every completion passes unless the game ended: another tick when orders run by
// themselves, and the turn goes back to the computer in turns by unit move.
void FinishStep(Game& game) {
    MovementState& m = game.Movement;
    if (m.TickMoveInProgress == 0 && m.AutoMove != 0) m.MovementTickRequested = -1;
    if (m.ComputerPassDone == 0) m.ComputerWaitsForHuman = 0;
}

// Asks for the network lock of the two cells; on refusal puts the unit back. True when the
// step stands.
bool LockStepCells(Game& game, int16_t unit) {
    auto& units = game.Units;
    const CellCoord origin = game.Movement.MoveOrigin;
    const CellCoord reached = units.Position[unit];
    const int16_t answer =
        game.Movement.HandOvers.LockMoveCells(game, kLockWaitSeconds, reached, PackCell(origin));
    if (answer == 0) return true;
    if (answer < 0) KeepTickSoundPlaying(game);
    units.SetPosition(unit, origin);
    Refresh(game, origin);
    Refresh(game, reached);
    ForgetUnitSightings(game, unit);
    return false;
}

// Whether the unit stands on its owner's goal cell; (0, 0) is no goal.
bool ReachedOwnersGoal(const Game& game, int16_t unit) {
    const int16_t owner = game.Units.Owner[unit];
    if (owner < 1 || !IsPlayerIndex(owner)) return false;
    const CellCoord goal = game.Players[owner].GoalCell;
    if (goal.x == 0) return false;
    return game.Units.Position[unit] == goal;
}

void ShowGoalReached(Game& game, int16_t unit) {
    const int16_t owner = game.Units.Owner[unit];
    const std::string tail = game.Players[owner].PlayerName + " has reached goal " +
                             FormatAtCoordinates(game.Units.Position[unit], -1, -1);
    game.Movement.HandOvers.ShowGameResult(game, owner, "Congratulations! " + tail,
                                           "Sorry you lose! " + tail);
}

// The unit rides in whatever its cell shows when that can hold its type, whoever owns it.
void LinkToCarrier(Game& game, int16_t unit) {
    auto& units = game.Units;
    units.Carrier[unit] = 0;
    const int16_t top = CellOccupant(game, unit, -1);
    if (top > 0 && top != unit &&
        TypeCanContain(game, units.UnitType[top], units.UnitType[unit]) != 0)
        units.Carrier[unit] = top;
}

void WriteMoveLog(Game& game, int16_t unit, CellCoord from, CellCoord to) {
    if (!game.Announcements.WriteDebugLog) return;
    game.Announcements.WriteDebugLog(
        "***" + std::to_string(unit) + " pcplayer " + std::to_string(game.LocalPlayer) + " move " +
        std::to_string(from.x) + ", " + std::to_string(from.y) + " to " + std::to_string(to.x) +
        ", " + std::to_string(to.y) + ".");
}

// An own city: aircraft on roaming or random orders go on with them from here (every
// other order dropped); other units are put on sentry by a city on auto sentry.
void ApplyOwnCityRules(Game& game, int16_t unit) {
    auto& units = game.Units;
    const int16_t city = CellOccupant(game, unit, -1);
    if (city <= 0 || city == unit || units.Owner[city] != units.Owner[unit]) return;
    if (game.TypeOf(city).CityType == 0) return;
    int32_t& status = units.Status[unit];
    if (HasStatus(status, RoamingAircraft)) {
        ClearUnitOrders(game, unit);
        status |= Roaming | RoamingAircraft;
        FreeUnitPath(game, unit);
    } else if (HasStatus(status, RandomAircraft)) {
        ClearUnitOrders(game, unit);
        status |= RandomMoveOrder | RandomAircraft;
        FreeUnitPath(game, unit);
    } else if (HasStatus(units.Status[city], OnSentry) && !HasStatus(status, OnSentry) &&
               game.TypeOf(unit).AffectedByCitySentry != 0) {
        ClearUnitOrders(game, unit);
        status |= OnSentry;
        AnnounceMessage(game,
                        UnitNameForPlayer(game, unit) + " was put on sentry in " +
                            UnitNameForPlayer(game, city),
                        -1);
    }
}

// The click of a completed move. A sound name holding "{1}" after its first character is
// played (without the marker) only once the previous move sound has ended. The short pause
// after it lets events run, so the window never freezes.
void PlayMoveSound(Game& game) {
    MovementState& m = game.Movement;
    if (m.ForcedPeriodEnd != 0 || game.Options.UnitMoveSoundOn == 0) return;
    std::string name = game.Rules.General.Sound(SoundRole::UnitMoveSound);
    const size_t marker = name.find(kOnceMarker);
    if (marker == std::string::npos || marker == 0) {
        m.LastMoveSoundId = game.services.PlaySound(name, kMoveSoundVolume, -1, 0, 0, 0);
    } else if (!game.services.IsPlaying(m.LastMoveSoundId)) {
        name.erase(marker, kOnceMarker.size());
        m.LastMoveSoundId = game.services.PlaySound(name, kMoveSoundVolume, -1, 0, 0, 0);
    }
    if (game.Announcements.QuietFlag == 0 && game.Options.SoundOn != 0)
        game.services.PauseWithInterrupt(kMoveSoundPause, true, false, false);
}

// Moves and fuel: a step costs a move and a unit of fuel; every own unit on the cell that
// can fuel it fills it up and costs one more move while moves remain.
void CountMoveAndFuel(Game& game, int16_t unit) {
    auto& units = game.Units;
    const UnitTypeDefinition& type = game.TypeOf(unit);
    units.MovesUsed[unit] = AddClamped(units.MovesUsed[unit], 1);
    if (type.UsesFuel != 0) units.FuelUsed[unit] = AddClamped(units.FuelUsed[unit], 1);
    const auto slots = units.SlotsAt(units.Position[unit]);
    for (int16_t other : std::vector<int16_t>(slots.begin(), slots.end())) {
        if (other == unit || units.UnitType[other] <= 0) continue;
        if (units.Owner[other] != units.Owner[unit] || UnitsShareCell(game, other, unit) == 0)
            continue;
        if (TypeCanFuel(game, units.UnitType[other], units.UnitType[unit]) == 0) continue;
        units.FuelUsed[unit] = 0;
        if (units.MovesUsed[unit] < type.Moves) ++units.MovesUsed[unit];
    }
}

bool IsLand(const Game& game, int x, int y) {
    const MapCell* cell = game.Map.Find(x, y);
    return cell && cell->Land != 0;
}

// A land cell round (x, y) that the player knows, by chart or by area number.
bool NextToKnownLand(const Game& game, int x, int y, int player) {
    for (int i = x - 1; i <= x + 1; ++i)
        for (int j = y - 1; j <= y + 1; ++j) {
            if (!game.Map.OnMap(i, j)) continue;
            const MapCell& cell = game.Map.At(i, j);
            if (cell.Land != 0 && (cell.Charted[player] != 0 || cell.AreaNumber[player] > 0))
                return true;
        }
    return false;
}

} // namespace

void CompleteUnitMove(Game& game, int16_t announce) {
    CompleteMoveOf(game, game.SelectedUnit, announce);
}

void CompleteMoveOf(Game& game, int16_t u, int16_t announce) {
    auto& units = game.Units;
    if (!units.IsUnit(u)) return FinishStep(game);
    // The cursor follows only the unit in focus; the local player hears only of his own.
    const bool inFocus = u == game.SelectedUnit;
    const bool own = units.Owner[u] == game.LocalPlayer;
    if (!LockStepCells(game, u)) return FinishStep(game);
    if (ReachedOwnersGoal(game, u)) return ShowGoalReached(game, u);

    const CellCoord origin = game.Movement.MoveOrigin;
    LinkToCarrier(game, u);
    if (announce != 0) ScanAfterMove(game, u, announce);
    LoadCarrierFromCell(game, u, origin.x, origin.y);
    if (inFocus || own) ReportNewTerrainSpotted(game, u);
    Refresh(game, origin);
    Refresh(game, units.Position[u]);
    units.PreviousPosition[u] = origin;
    ForgetUnitSightings(game, u);
    game.Queue.DeferCount = 0;
    WriteMoveLog(game, u, origin, units.Position[u]);

    if (units.Position[u] != origin) {
        game.Movement.HandOvers.TriggerMineField(game, u);
        if (units.UnitType[u] == 0) return FinishStep(game);
        UpdateSightings(game, u, 0);
        if (game.Announcements.RemoteGame != 0) {
            if (game.Movement.ForcedPeriodEnd != 0)
                QueueUnitStateUpdate(game, u, units.Owner[u], 0);
            else
                game.Movement.HandOvers.SendUnitState(game, u);
        }
        ApplyOwnCityRules(game, u);
        PlayMoveSound(game);
    }

    units.Status[u] &= ~AwakeHold;
    if (game.Announcements.TraceUnitMove) game.Announcements.TraceUnitMove(u, "TT");
    CountMoveAndFuel(game, u);
    game.Movement.HandOvers.AcquireFlightPathOnArrival(game, u);

    if (inFocus) {
        const CellCoord cell = units.Position[u];
        game.MapCursor = cell;
        game.services.SetCursor(cell.x, cell.y);
        game.Movement.HandOvers.AnchorUnitList(game, cell);
        if (UnitBombardsLeft(game, u) <= 0 && UnitMovesLeft(game, u) <= 0) game.SelectedUnit = 0;
    }
    FinishStep(game);
}

void ReportNewTerrainSpotted(Game& game, int16_t unit) {
    if (!game.Units.IsUnit(unit) || !IsPlayerIndex(game.LocalPlayer)) return;
    const CellCoord at = game.Units.Position[unit];
    if (!game.Map.InGrid(at.x, at.y) || game.Map.At(at).Land != 0) return; // only from water
    const int player = game.LocalPlayer;
    for (int i = at.x - 1; i <= at.x + 1; ++i)
        for (int j = at.y - 1; j <= at.y + 1; ++j) {
            if (!game.Map.OnMap(i, j) || game.Map.At(i, j).Charted[player] != 0) continue;
            if (!IsLand(game, i, j) || NextToKnownLand(game, i, j, player)) continue;
            ClearUnitOrders(game, unit);
            WakeUnit(game, unit);
            const CellCoord spotted{static_cast<int16_t>(i), static_cast<int16_t>(j)};
            AnnounceMessage(game,
                            UnitNameForPlayer(game, unit) + " has spotted new " +
                                game.Rules.General.LandName + FormatAtCoordinates(spotted, -1, -1),
                            -1);
            return;
        }
}

} // namespace vellumar
