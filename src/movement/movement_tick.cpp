#include "movement/movement_tick.h"

#include <string>

#include "ai/computer_turns.h"
#include "audio/announce.h"
#include "audio/cues.h"
#include "combat/attack_outcome.h"
#include "combat/queued_events.h"
#include "movement/complete_move.h"
#include "movement/move_queue.h"
#include "movement/order_step.h"
#include "movement/path_orders.h"
#include "movement/status_flags.h"
#include "movement/wake_units.h"
#include "reports/unit_names.h"
#include "world/cell_occupants.h"
#include "world/running_flag.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr int kCrashSoundVolume = -600;
constexpr int16_t kCrashSoundEvent = 2;
constexpr double kFinishedNoticeInterval = 60.0;
constexpr int16_t kUnlockKeysOperation = 26;
constexpr int16_t kSendToGameOperation = 1;
constexpr int16_t kSendToGamerOperation = 2;
constexpr int16_t kFinishedTurnGameOperation = 11;
constexpr int16_t kMessagingGameOperation = 16;
constexpr std::string_view kFinishedTurnText = " has finished their turn";
constexpr int kMostRestarts = 2; // order-to-refuel turns in a row before the player decides

// How one run of a unit ended, for the tick.
struct RunResult {
    bool moved = false;    // the unit changed cell at least once
    bool requeued = false; // sent to the back of the queue by a friendly unit in its way
    bool endTick = false;  // the focus hand-over or the by-unit-move exchange ends the tick
};

std::string Name(const Game& game, int16_t unit) {
    return UnitNameForPlayer(game, unit, -1, 0);
}
std::string At(const Game& game, int16_t unit) {
    return FormatAtCoordinates(game.Units.Position[unit], -1, -1);
}

bool NetworkGame(const Game& game) {
    return game.Announcements.RemoteGame != 0;
}
bool TimeIsUp(const Game& game) {
    return game.Movement.ForcedPeriodEnd != 0;
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Own riders whose cell has come to differ from their carrier's go back onto it (before
// the first period the link is dropped instead).
void PutRidersOnCarriers(Game& game) {
    auto& units = game.Units;
    for (int16_t i = 1; i <= units.UnitCount; ++i) {
        const int16_t carrier = units.Carrier[i];
        if (units.Owner[i] != game.LocalPlayer || units.UnitType[i] <= 0 || carrier <= 0) continue;
        if (!units.IsValidSlot(carrier) || UnitsShareCell(game, i, carrier) != 0) continue;
        if (game.TurnNumber == 0) {
            units.Carrier[i] = 0;
            continue;
        }
        const CellCoord old = units.Position[i];
        const CellCoord now = units.Position[carrier];
        units.SetPosition(i, now);
        RefreshCellOccupant(game, now.x, now.y, -1);
        RefreshCellOccupant(game, old.x, old.y, -1);
    }
}

// A unit that has used up its fuel: an aircraft crashes, anything else stands still.
void FuelExhausted(Game& game, int16_t unit) {
    auto& units = game.Units;
    const UnitTypeDefinition& type = game.TypeOf(unit);
    if (type.ByAir != 0) {
        AnnounceMessage(game, Name(game, unit) + At(game, unit) + " ran out of fuel and crashed.",
                        -1);
        if (game.Options.CombatSounds != 0)
            PlaySoundFileAndWait(game, type.NoFuelSound, kCrashSoundVolume, -1, 0, true);
        std::string text;
        ResolveAttackOutcome(game, game.LocalPlayer, unit, -1, text, kCrashSoundEvent);
        return;
    }
    units.MovesUsed[unit] = type.Moves;
    AnnounceMessage(game, Name(game, unit) + At(game, unit) + " is out of fuel", -1);
}

// The text of the focus hand-over (empty when the full report was spoken instead).
std::string FocusText(Game& game, int16_t unit) {
    auto& units = game.Units;
    const UnitTypeDefinition& type = game.TypeOf(unit);
    if (unit == game.Cues.LastAnnouncedUnit)
        return " " + std::to_string(type.Moves - units.MovesUsed[unit]) + " moves left";
    game.Cues.LastAnnouncedUnit = unit;
    if (game.Options.AnnounceFullUnit != 0) {
        game.Tick.HandOvers.SpeakCurrentUnit(game, 0);
        return {};
    }
    std::string text = Name(game, unit) + At(game, unit);
    const int16_t holder = CellOccupant(game, unit, -1);
    if (holder > 0 && UnitCanHoldUnit(game, holder, unit) != 0)
        text += " within " + UnitDisplayName(game, holder, 0, 1, -1, 0);
    if (type.UsesFuel != 0) text += " Fuel " + std::to_string(UnitFuelLeft(game, unit)) + ".";
    return text;
}

// The unit gets the keyboard focus and is announced.
void HandOverFocus(Game& game, int16_t unit) {
    auto& units = game.Units;
    TickState& tick = game.Tick;
    tick.StickyMode = 0;
    tick.HandOvers.CloseSelectBox(game);
    game.Movement.TickMoveInProgress = 0;
    game.SelectedUnit = unit;
    game.MapCursor = units.Position[unit];
    if (UnitBombardsLeft(game, unit) > 0) game.Combat.BombardingUnit = unit;

    std::string text = FocusText(game, unit);
    const std::string& refusal = game.UnitsOnMap.CellEntryRefusal;
    if (!refusal.empty()) text += " " + refusal;
    if (unit != tick.LastFocusUnit) {
        PlayFocusUnitCues(game, unit);
        PlayRadarContactCue(game, unit);
        tick.LastFocusUnit = unit;
    }
    game.services.SetCursor(game.MapCursor.x, game.MapCursor.y);
    tick.HandOvers.RememberLocation(game);
    units.Status[unit] &= ~AwakeHold;
    int16_t& spoken = game.UnitsOnMap.Alerts.SurroundingsSpoken;
    if (spoken == 0 && game.Options.AutoLookAround != 0) {
        game.Movement.HandOvers.SpeakSurroundings(game, unit, 0);
        spoken = 0;
    }
    const std::string said = Trim(text);
    if (!said.empty()) game.services.Say(said, 0);
}

// A unit that needs the player after his moves were declared finished (woken by a
// computer player's move meanwhile) keeps the period open like any other, and the game
// keys on, so that he can order it. Over the network the others have been told already.
void ReopenLocalMoves(Game& game) {
    const int16_t local = game.LocalPlayer;
    if (NetworkGame(game) || !IsPlayerIndex(local) || game.Combat.TurnFinishedFlags[local] == 0)
        return;
    game.Combat.TurnFinishedFlags[local] = 0;
    game.Combat.GameKeysActive = -1;
}

enum class NeedsPlayer { HandOver, RunEnds, LoopAgain };

// The unit needs the player: a low-fuel warning first (after the time-out the unit heads
// for fuel by itself), then the focus hand-over unless the period's time is up.
NeedsPlayer UnitNeedsPlayer(Game& game, int16_t unit) {
    auto& units = game.Units;
    const UnitTypeDefinition& type = game.TypeOf(unit);
    game.Tick.FinishedNoticeTime.reset();
    if (type.UsesFuel != 0 && UnitFuelLeft(game, unit) == type.ReturnOnFuel &&
        !HasStatus(units.Status[unit], kRoamOrRandomMask)) {
        AnnounceMessage(game, Name(game, unit) + " is low on fuel.", -1);
        if (TimeIsUp(game)) {
            // Without moves neither way below changes anything: the unit stays, and the
            // tick goes on with the next one instead of coming back here for ever.
            if (UnitMovesLeft(game, unit) <= 0) {
                UseUpUnitActions(game, unit);
                return NeedsPlayer::RunEnds;
            }
            game.SelectedUnit = unit;
            const CellCoord goal = units.Destination[unit];
            if (game.Map.OnMap(goal.x, goal.y) && CellDistance(units.Position[unit], goal) == 1) {
                game.Movement.MoveOrigin = units.Position[unit];
                units.SetPosition(unit, goal);
                CompleteUnitMove(game, 0);
            } else {
                OrderReturnToFuel(game);
                units.FuelUsed[unit] =
                    static_cast<int16_t>(units.FuelUsed[unit] - type.Moves + units.MovesUsed[unit]);
                units.MovesUsed[unit] = type.Moves;
            }
            return NeedsPlayer::LoopAgain;
        }
        ClearUnitOrders(game, unit);
        WakeUnit(game, unit);
    }
    if (TimeIsUp(game)) {
        UseUpUnitActions(game, unit);
        return NeedsPlayer::RunEnds; // nobody waits for the player after the time-out
    }
    ReopenLocalMoves(game);
    HandOverFocus(game, unit);
    return NeedsPlayer::HandOver;
}

// Completes a step the order step took (or tried). False when the run is to end.
bool CompleteOrderStep(Game& game, int16_t unit, RunResult& run) {
    auto& units = game.Units;
    MovementState& m = game.Movement;
    m.TickMoveInProgress = -1;
    game.SelectedUnit = unit;
    const bool moved = units.Position[unit] != m.MoveOrigin;
    if (moved) run.moved = true;
    const int16_t movesBefore = units.MovesUsed[unit];
    CompleteUnitMove(game, 0);
    // The network cell lock refused the step: the unit is back where it stood and nothing
    // was charged. A later tick tries again, so the run does not spin on a refusing lock.
    if (moved && units.IsUnit(unit) && units.Position[unit] == m.MoveOrigin &&
        units.MovesUsed[unit] == movesBefore)
        return false;
    if (!NetworkGame(game) && game.Options.TurnMode == 1 && m.ComputerWaitsForHuman == 0) {
        MoveComputerUnits(game); // one human step, then one computer move
        m.MovementTickRequested = -1;
        run.endTick = true;
        return false;
    }
    return UnitMovesLeft(game, unit) > 0;
}

// One run of a unit: spends its moves on its order until it has none, needs the player or
// must wait. `done` leaves SelectedUnit 0.
RunResult RunUnitSequence(Game& game, int16_t unit) {
    auto& units = game.Units;
    RunResult run;
    auto done = [&] {
        game.SelectedUnit = 0;
        return run;
    };
    if (unit <= 0 || !units.IsUnit(unit)) return done();
    const UnitTypeDefinition& type = game.TypeOf(unit);
    if (type.UsesFuel != 0 && UnitFuelLeft(game, unit) < 1) {
        FuelExhausted(game, unit);
        return done();
    }
    if (type.CityType != 0) return done();
    RefreshCellOccupant(game, units.Position[unit].x, units.Position[unit].y, -1);

    bool checkType = true; // step 5; a return to fuel comes back at step 6
    // An aircraft whose host cannot refuel it can turn from its order to a return to fuel
    // and back without a step between; after two such turns it is left to the player.
    int restartsWithoutStep = 0;
    for (;;) {
        if (checkType && units.UnitType[unit] < 1) return run;
        checkType = true;
        if (units.Skipped[unit] != 0) return done();
        if (!TimeIsUp(game)) ChooseUnitName(game, unit);
        if (UnitMovesLeft(game, unit) <= 0 && UnitBombardsLeft(game, unit) <= 0) return done();
        if (units.Production[unit] != 0) {
            UseUpUnitActions(game, unit);
            return run;
        }
        game.UnitsOnMap.CellEntryRefusal.clear();
        game.Movement.MoveOrigin = units.Position[unit];
        const int32_t status = units.Status[unit];
        if (HasStatus(status, OnSentry)) {
            if (HasStatus(status, TimedSentry) && game.TurnNumber >= units.OrderTime[unit])
                ClearUnitOrders(game, unit);
            return run;
        }

        OrderStepOutcome outcome = OrderStepOutcome::Attention;
        if (!HasStatus(status, AwakeHold) && HasStatus(status, kTickOrderMask))
            outcome = RunOrderStep(game, unit);
        if (outcome == OrderStepOutcome::Restart && ++restartsWithoutStep > kMostRestarts)
            outcome = OrderStepOutcome::Attention;
        if (outcome == OrderStepOutcome::Step) restartsWithoutStep = 0;
        switch (outcome) {
        case OrderStepOutcome::Done:
            return done();
        case OrderStepOutcome::Requeue:
            run.requeued = true;
            return run;
        case OrderStepOutcome::Restart:
            game.SelectedUnit = unit;
            checkType = false;
            continue;
        case OrderStepOutcome::Step:
            if (!CompleteOrderStep(game, unit, run)) return run;
            continue;
        case OrderStepOutcome::Attention:
            // A unit the player has rested for the period (E) is not asked about again
            // until the period ends: without this the tick handed it straight back.
            if (units.SleepsThisTurn[unit] != 0 && !TimeIsUp(game)) return done();
            switch (UnitNeedsPlayer(game, unit)) {
            case NeedsPlayer::HandOver:
                run.endTick = true;
                return run;
            case NeedsPlayer::RunEnds:
                return run;
            case NeedsPlayer::LoopAgain:
                continue;
            }
        }
    }
}

// The local player's moves are finished: in a network game the server and the other
// players are told. Finished-turn notices go out at most once a minute by the monotonic
// clock, at once after a tick in which a unit needed the player, and at once in a new
// period (see MovementTick).
void NetworkEndOfMoves(Game& game) {
    Services& services = game.services;
    TickState& tick = game.Tick;
    services.QueueServerMessage(kUnlockKeysOperation, PackInteger(1, 1), true);
    services.Say("OK", 0);
    tick.CellLockKeys.assign(1, 0);
    tick.PeriodEnding = 0;

    const double now = services.MonotonicSeconds();
    const bool due =
        !tick.FinishedNoticeTime || now > *tick.FinishedNoticeTime + kFinishedNoticeInterval;
    const std::string& gameName = game.UnitsOnMap.NetworkGameName;
    if (game.LocalPlayer == 1) {
        const std::string notice = AnnounceItem(game.Players[game.LocalPlayer].DisplayName +
                                                std::string(kFinishedTurnText));
        std::string names;
        for (int16_t i = 1; i <= game.PlayerCount && i <= kMaxPlayers; ++i) {
            const PlayerRecord& player = game.Players[i];
            if (player.GamerHandle.empty() || game.Combat.PlayerConnectionState[i] != 1 ||
                game.Combat.TurnFinishedFlags[i] != 0)
                continue;
            if (due)
                services.SendGameMessage(kSendToGamerOperation, kMessagingGameOperation,
                                         player.GamerHandle, "", notice);
            names += player.DisplayName + " ";
        }
        if (due && !names.empty()) {
            services.Say(" waiting for " + names, 0);
            tick.FinishedNoticeTime = now;
        }
        return;
    }
    SendQueuedEvents(game);
    services.SendGameMessage(kSendToGameOperation, kFinishedTurnGameOperation, gameName, "", "");
    if (due) {
        tick.FinishedNoticeTime = now;
        services.SendGameMessage(kSendToGameOperation, kMessagingGameOperation, gameName, "",
                                 AnnounceItem(game.Players[game.LocalPlayer].PlayerName +
                                              std::string(kFinishedTurnText)));
    }
}

// Nothing moved and nobody needs the player: the period's moves are over for this player.
void EndOfLocalMoves(Game& game) {
    MovementState& m = game.Movement;
    if (game.LocalPlayer == 1 && game.GameWide.HasComputerPlayers != 0 && m.ComputerPassDone == 0) {
        m.ComputerWaitsForHuman = 0;
        MoveComputerUnits(game);
    }
    if (!NetworkGame(game) && game.Options.TurnMode == 0) game.Combat.GameKeysActive = 0;
    if (IsPlayerIndex(game.LocalPlayer)) game.Combat.TurnFinishedFlags[game.LocalPlayer] = -1;
    game.Period.Computer.ComputerSliceSeconds = 0;
    if (NetworkGame(game)) NetworkEndOfMoves(game);
}

} // namespace

void MovementTick(Game& game) {
    TickState& tick = game.Tick;
    MovementState& m = game.Movement;
    // The running tick's waits let timers fire; so do those of the end of a period, whose
    // new units are not in the queue yet: a tick then could declare the player's moves
    // finished before the period has opened. Either way the tick comes back later.
    if (tick.TickRunning != 0 || game.Period.EndTurnRunning != 0) {
        m.MovementTickRequested = -1;
        return;
    }
    if (game.MapBuilderMode != 0 || m.MoveLock != 0 || game.GameWide.PlacementPhase != 0) return;
    const RunningFlag guard(tick.TickRunning);
    tick.NextCell = {};

    MoveQueueState& queue = game.Queue;
    if (queue.MoveQueueCount == -1) {
        BuildMoveQueue(game);
        PutRidersOnCarriers(game);
        // A new period (or the player's switch of AutoMove): his finish is news again. The
        // minute keeps his later ticks of one period from repeating it, never a new
        // period's from the others, who would hear it only when the time runs out.
        tick.FinishedNoticeTime.reset();
    }

    // A move may end the game (its last enemy gone, its own last unit lost): the ended
    // game's other units are not moved, spoken or queued after it.
    const bool playing = game.Combat.GameInProgress != 0;
    const auto ended = [&game, playing] { return playing && game.Combat.GameInProgress == 0; };
    bool anyMoved = false;
    while (game.SelectedUnit > 0) {
        const int16_t unit = game.SelectedUnit;
        game.Combat.BombardingUnit = unit;
        const RunResult run = RunUnitSequence(game, unit);
        if (run.endTick || ended()) return;
        anyMoved = anyMoved || run.moved || run.requeued;
        if (!run.moved && !run.requeued) break;
    }

    tick.HandOvers.CloseListBox(game);
    for (int q = 1; q <= queue.MoveQueueCount && q < static_cast<int>(queue.MoveQueue.size());
         ++q) {
        const int16_t unit = queue.MoveQueue[q];
        if (!game.Units.IsValidSlot(unit) || game.Units.Owner[unit] != game.LocalPlayer) continue;
        game.UnitsOnMap.Alerts.SurroundingsSpoken = 0;
        const RunResult run = RunUnitSequence(game, unit);
        if (run.endTick || ended()) return;
        anyMoved = anyMoved || run.moved || run.requeued;
        if (run.requeued) --q; // the next unit has slid into this place
    }

    if (anyMoved) {
        m.MovementTickRequested = -1;
        return;
    }
    EndOfLocalMoves(game);
}

} // namespace vellumar
