// The computer unit driver: one slice of the computer players' units, each unit's steps
// running its reflexes, its class tactic, the driver's own corrections and its mission move.
#include <algorithm>

#include "ai/adjacent_attack.h"
#include "ai/aircraft_tactics.h"
#include "ai/computer_turns.h"
#include "ai/generic_tactics.h"
#include "ai/land_tactics.h"
#include "ai/mission_moves.h"
#include "ai/missions.h"
#include "ai/move_executor.h"
#include "ai/refuel.h"
#include "ai/run_away.h"
#include "ai/ship_tactics.h"
#include "ai/tactic_common.h"
#include "ai/threat_map.h"
#include "ai/transport_tactics.h"
#include "movement/path_pool.h"
#include "world/path_search.h"
#include "world/sightings.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

constexpr int16_t kNoCapture = 100;
constexpr int16_t kExtraSteps = 5;
constexpr int16_t kLargeSea = 100;
constexpr int kCheckAgainLimit = 8; // a mission move that keeps changing the mission gives up

// The range test comes first so that an odd owner number never indexes Players; slot 0, which owns
// the free cities, is no computer.
bool IsComputer(const Game& game, int16_t player) {
    return IsPlayerIndex(player) && player >= 1 && game.Players[player].IsComputer != 0;
}

// Every free city a computer player has seen goes to its nearest capture-capable unit that
// can reach it; a later, nearer city takes the unit away from an earlier one.
void AssignCityCaptures(Game& game) {
    UnitTable& units = game.Units;
    AiWorkArrays& work = game.Computer.Work;
    // Both arrays start at 0, which means no city held. They are indexed by unit number, so they
    // are sized anew from the present unit count.
    work.CaptureDistance.assign(units.UnitCount + 11, 0);
    work.CaptureCity.assign(units.UnitCount + 11, 0);
    for (int16_t p = 1; p <= game.PlayerCount && p < kPlayerSlots; ++p) {
        if (!IsComputer(game, p)) continue;
        for (int16_t c = 1; c <= units.CityCount; ++c) {
            // Only existing cities with owner 0 that player p has seen are handed out.
            if (units.UnitType[c] <= 0 || units.Owner[c] != 0 || units.LastSeenAt[c][p].x <= 0)
                continue;
            int16_t best = kNoCapture, bestUnit = 0;
            const CellCoord city = units.Position[c];
            for (int16_t u = units.CityCount + 1; u <= units.UnitCount; ++u) {
                if (units.Owner[u] != p || game.TypeOf(u).CanTakeCity == 0) continue;
                const CellCoord at = units.Position[u];
                if (CanReachCell(game, units.UnitType[u], at.x, at.y, city.x, city.y) == 0)
                    continue;
                const int16_t d = UnitDistance(game, c, u);
                const int16_t held = work.CaptureDistance[u];
                // A unit holding a city at distance 9 is given up for one at distance 4, but not
                // for another at 9. The earlier city is not offered again in this run.
                if (d < best && (held == 0 || held > d)) best = d, bestUnit = u;
            }
            // Still 100 means that no unit qualified; bestUnit is then 0 and must not be used as
            // an index.
            if (best >= kNoCapture) continue;
            work.CaptureDistance[bestUnit] = best;
            work.CaptureCity[bestUnit] = c;
        }
    }
}

// Counts the centre too, but the caller passes water cells, so the result is at most 8.
int16_t LandCellsAround(const Game& game, int16_t x, int16_t y) {
    int16_t count = 0;
    for (int16_t i = x - 1; i <= x + 1; ++i)
        for (int16_t j = y - 1; j <= y + 1; ++j)
            if (game.Map.OnMap(i, j) && game.Map.At(i, j).Land != 0) ++count;
    return count;
}

// SeekShore: to the water cell of the block with the most land around it (more than 1).
bool SeekShoreMove(Game& game, int16_t u) {
    const CellCoord at = game.Units.Position[u];
    int16_t best = -1;
    CellCoord target;
    for (int16_t x = at.x - 1; x <= at.x + 1; ++x)
        for (int16_t y = at.y - 1; y <= at.y + 1; ++y) {
            // The unit's own cell takes part as well, so the best place may be where it already
            // lies.
            if (!game.Map.OnMap(x, y) || game.Map.At(x, y).Land != 0) continue;
            const int16_t count = LandCellsAround(game, x, y);
            if (count > best) best = count, target = CellCoord{x, y};
        }
    // The mark is cleared before the outcome is known, so one mark gives one try; the tactic must
    // set it again for another.
    game.Units.Status[u] &= ~SeekShore;
    // Also covers a block without water, where best is still -1 and target was never set.
    if (best <= 1) return false;
    ExecuteComputerMove(game, u, target.x, target.y);
    return true;
}

// PutToSea: out of a city onto the first adjacent cell of a sea larger than 100 cells.
bool PutToSeaMove(Game& game, int16_t u) {
    // Cleared even if the unit turns out not to be in a city, so an outdated mark cannot move it
    // later.
    game.Units.Status[u] &= ~PutToSea;
    const CellCoord at = game.Units.Position[u];
    const int16_t top = game.Map.InGrid(at.x, at.y) ? game.Map.At(at.x, at.y).TopUnit : 0;
    if (top <= 0 || game.TypeOf(top).CityType == 0) return false;
    const int16_t owner = game.Units.Owner[u];
    for (int16_t x = at.x - 1; x <= at.x + 1; ++x)
        for (int16_t y = at.y - 1; y <= at.y + 1; ++y) {
            if (!game.Map.OnMap(x, y) || game.Map.At(x, y).Land != 0) continue;
            // The size is the true one, not the charted one, and exactly 100 cells is still too
            // small.
            if (OwnAreaTrueSize(game, owner, AreaOfCell(game, owner, x, y)) <= kLargeSea) continue;
            ExecuteComputerMove(game, u, x, y);
            return true;
        }
    return false;
}

// What a step means for VisitUnit: Count charges a move, NoCount goes on without charging one, and
// NextUnit ends the visit.
enum class StepEnd { Count, NoCount, NextUnit, Return };

// Step 22 items 2 to 4: whether the slice ends here.
bool SliceEnds(Game& game, int16_t u) {
    const bool hasMore = UnitMovesLeft(game, u) > 0 || UnitBombardsLeft(game, u) > 0;
    // The random number is drawn first, so each call uses one up even when the unit has nothing
    // left. A unit with moves goes on past the turn checks about half the time.
    if (game.Rnd() > 0.5F && hasMore) return false;
    MovementState& movement = game.Movement;
    const auto& finished = game.Combat.TurnFinishedFlags;
    // In continuous turns, once a computer unit has acted with fewer than two free turns and
    // player 1 is not finished, the slice stops and the human gets a chance to move.
    if (game.Options.ContinuousTurns() && game.Computer.ActedFlag != 0 &&
        game.Computer.ComputerFreeTurns < 2 && finished[1] == 0) {
        movement.ComputerWaitsForHuman = 1;
        return true;
    }
    const int16_t local = IsPlayerIndex(game.LocalPlayer) ? game.LocalPlayer : 1;
    // In turn mode 1 without a remote game the slice also stops while the computer waits for a
    // local player who has not finished.
    return game.Options.TurnMode == 1 && game.Announcements.RemoteGame == 0 &&
           finished[local] == 0 && movement.ComputerWaitsForHuman == 1;
}

// Steps 20 and 21: the flight check and the mission move, again while the mission changes.
StepEnd MissionStep(Game& game, int16_t u) {
    for (int tries = 0; tries < kCheckAgainLimit; ++tries) {
        // The flight check runs again on every try, because a changed mission calls for a new
        // look. An aircraft that need not flee and has no mission is set to DoingNothing before
        // the move.
        if (ComputerRunAway(game, u) == 0 && game.Units.Mission[u] == kMissionNothing &&
            game.TypeOf(u).ByAir != 0)
            game.Units.Mission[u] = kMissionDoingNothing;
        switch (ComputerMissionMove(game, u)) {
        case MissionMoveResult::CountMove:
            return StepEnd::Count;
        case MissionMoveResult::EndStep:
            return StepEnd::NoCount;
        case MissionMoveResult::NextUnit:
            return StepEnd::NextUnit;
        case MissionMoveResult::CheckAgain:
            break;
        }
    }
    // After eight changes of mission the unit is left for this visit, so two missions that call
    // each other cannot hang the driver.
    return StepEnd::NextUnit;
}

// One step of the unit (steps 10 to 21).
StepEnd UnitStep(Game& game, int16_t u) {
    UnitTable& units = game.Units;
    // A unit with bombards but no moves still gets its step; the moves are tested again further
    // down.
    if (UnitMovesLeft(game, u) <= 0 && UnitBombardsLeft(game, u) <= 0) return StepEnd::NextUnit;
    UpdateSightings(game, u, 0);
    units.PreviousPosition[u] = units.Position[u];
    // Stored before any action so that a change of cell caused by the adjacent attack can be
    // noticed below.
    game.Movement.MoveOrigin = units.Position[u];
    // Refuelling goes first: a unit on its way back skips both the attack and its class tactic.
    if (ComputerReturnToRefuel(game, u) != 0) return MissionStep(game, u);
    // Taken before the attack and the tactic, so a bombard in either of them shows in the later
    // comparison.
    const int16_t bombards = units.BombardsUsed[u];
    if (ComputerAttackAdjacent(game, u) != 0) {
        // Type 0 marks an empty slot: the unit was lost in the attack, and its other fields must
        // no longer be used. The same test follows the class tactic.
        if (units.UnitType[u] <= 0) return StepEnd::NextUnit;
        if (units.Position[u] != game.Movement.MoveOrigin)
            ExecuteComputerMove(game, u, units.Position[u].x, units.Position[u].y);
        if (units.Mission[u] == kMissionRunningAway) return MissionStep(game, u);
    }
    if (units.UnitType[u] <= 0) return StepEnd::NextUnit;
    RunClassTactic(game, u);
    if (units.UnitType[u] <= 0) return StepEnd::NextUnit;
    // Bombarding uses up this step: it counts as having acted, charges no move here and skips the
    // mission move.
    if (units.BombardsUsed[u] != bombards) {
        game.Computer.ActedFlag = -1;
        return StepEnd::NoCount;
    }
    const int16_t city = Entry(game.Computer.Work.CaptureCity, u);
    // The city must still be free, as another unit may have taken it since the assignment. If it
    // is, capturing it overrides whatever the class tactic chose.
    if (city > 0 && city <= units.CityCount && units.Owner[city] == 0) {
        units.Destination[u] = units.Position[city];
        units.Mission[u] = kMissionMovingToAttackCity;
    }
    // Arrived: the path is released and the goal removed, so the mission move starts without an
    // old target.
    if (units.Position[u] == units.Destination[u]) {
        FreeUnitPath(game, u);
        units.Mission[u] = kMissionNothing;
        units.Destination[u].x = 0;
    }
    if (UnitMovesLeft(game, u) <= 0) return StepEnd::NextUnit;
    // A transport mark comes before the mission move. When the marked move finds no fitting cell,
    // the step carries on to the mission.
    if ((units.Status[u] & SeekShore) != 0 && SeekShoreMove(game, u)) return StepEnd::Count;
    if ((units.Status[u] & PutToSea) != 0 && PutToSeaMove(game, u)) return StepEnd::Count;
    return MissionStep(game, u);
}

// A unit's visit: at most ActionsPerTurn + 5 steps. True when the slice ends.
bool VisitUnit(Game& game, int16_t u) {
    UnitTable& units = game.Units;
    // Flight lasts only for the visit in which it began; the next visit judges the danger afresh.
    if (units.Mission[u] == kMissionRunningAway) {
        SetUnitMission(game, u, kMissionNothing, "Reset running away");
        units.Destination[u] = CellCoord{0, 0};
    }
    const int16_t type = units.UnitType[u];
    // The spare steps leave room for steps that charge no move: 3 actions per turn allow 8 steps.
    // The limit also ends a visit whose moves never run out.
    const int limit = game.TypeCounters[type].ActionsPerTurn + kExtraSteps;
    for (int steps = 1; steps <= limit; ++steps) {
        const StepEnd end = UnitStep(game, u);
        // Tested before the charge, so that no move is booked on the slot of a lost unit.
        if (end == StepEnd::NextUnit || units.UnitType[u] <= 0) return false;
        if (end == StepEnd::Count) ++units.MovesUsed[u];
        // Comes after the charge, because SliceEnds looks at the moves left.
        if (SliceEnds(game, u)) return true;
    }
    return false;
}

void EndPass(Game& game) {
    game.Movement.ComputerPassDone = -1;
    game.Movement.ComputerWaitsForHuman = 1;
}

// Steps 3 to 23 of a slice.
void PlaySlice(Game& game) {
    UnitTable& units = game.Units;
    MovementState& movement = game.Movement;
    // Cities fill the first slots, so equal counts mean there is no unit to move and the pass is
    // over at once.
    if (units.CityCount >= units.UnitCount) return EndPass(game);
    if (game.Options.TurnMode == 1 && game.Announcements.RemoteGame == 0) {
        const int16_t local = IsPlayerIndex(game.LocalPlayer) ? game.LocalPlayer : 1;
        // A finished pass first turns into waiting and plays nothing; the computer starts again
        // after the local player has finished.
        if (movement.ComputerPassDone != 0 && movement.ComputerWaitsForHuman == 0) {
            movement.ComputerWaitsForHuman = 1;
            return;
        }
        if (game.Combat.TurnFinishedFlags[local] != 0 && movement.ComputerWaitsForHuman == 1)
            movement.ComputerWaitsForHuman = 0;
        else if (movement.ComputerWaitsForHuman == 1)
            return;
    }
    // A reference, because the value is used once and then cleared: an attacked unit goes first in
    // one slice only.
    int16_t& attacked = game.Computer.AttackedComputerUnit;
    int16_t start = 0;
    if (attacked > units.CityCount && attacked <= units.UnitCount && units.UnitType[attacked] > 0)
        start = attacked;
    attacked = 0;
    const int16_t span = static_cast<int16_t>(units.UnitCount - units.CityCount);
    if (start == 0)
        start = static_cast<int16_t>(static_cast<int>(game.Rnd() * span) + units.CityCount + 1);
    // Guards the ends of the range; a draw of exactly 1 would give 51 in that example and becomes
    // 50.
    start = std::clamp<int16_t>(start, static_cast<int16_t>(units.CityCount + 1), units.UnitCount);
    int16_t u = start;
    do {
        const int16_t type = units.UnitType[u];
        if (type > 0 && IsComputer(game, units.Owner[u]) && game.Rules.Type(type).CityType == 0 &&
            VisitUnit(game, u))
            return;
        // After the last unit the walk wraps round to the first slot behind the cities and stops
        // when it is back at the start.
        u = u >= units.UnitCount ? static_cast<int16_t>(units.CityCount + 1)
                                 : static_cast<int16_t>(u + 1);
    } while (u != start && u <= units.UnitCount);
    EndPass(game);
}

} // namespace

// Several class numbers share one tactic, and any number not listed falls to the generic one.
void RunClassTactic(Game& game, int16_t unit) {
    switch (game.TypeOf(unit).ComputerAI) {
    case 1:
    case 2:
        return ComputerMoveLandUnit(game, unit);
    case 3:
        return ComputerMoveAircraft(game, unit);
    case 4:
    case 5:
    case 7:
    case 8:
        return ComputerMoveShip(game, unit);
    case 6:
        return ComputerMoveTransport(game, unit);
    default:
        return ComputerMoveGenericUnit(game, unit);
    }
}

// Unit 0 stands for the planning call of each tactic, made outside the visits to single units.
void PlanComputerTactics(Game& game) {
    ComputerMoveAircraft(game, 0);
    ComputerMoveShip(game, 0);
    ComputerMoveLandUnit(game, 0);
    ComputerMoveTransport(game, 0);
    ComputerMoveGenericUnit(game, 0);
}

void MoveComputerUnits(Game& game) {
    // The driver runs only where the local player is number 1, so the computer units are moved in
    // one place, and not during placement.
    if (game.GameWide.HasComputerPlayers == 0 || game.LocalPlayer != 1 ||
        game.GameWide.PlacementPhase != 0)
        return;
    int16_t& running = game.Computer.DriverRunning;
    // Guards against being entered again while a slice is running, for instance from something a
    // move sets off. Every path after the flag is set must reach the reset at the end.
    if (running != 0) return;
    running = -1;
    game.Computer.ActedFlag = 0;
    // Without continuous turns both plans are renewed for each slice; with them, only when marked
    // stale. They must be ready before PlaySlice, whose steps read the capture assignments.
    if (game.Period.Computer.ComputerPlanStale != 0 || !game.Options.ContinuousTurns()) {
        BuildThreatMap(game);
        AssignCityCaptures(game);
    }
    PlaySlice(game);
    running = 0;
}

} // namespace vellumar
