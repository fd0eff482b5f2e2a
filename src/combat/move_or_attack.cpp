/*
 * Carries out a unit's order against a cell held by someone else, as a melee or a bombardment.
 * MoveOrAttack filters out own, allied and busy cases, rolls for terrain, and creates an Action
 * whose lifetime marks the attack as running. In a network game TakeNetworkLock must then win the
 * cells before anything is fought. The main loop picks a target and fights until the cell is
 * settled, and CommonEnd sends the changed units. Returns that bypass CommonEnd rely on Action's
 * destructor to give the lock back.
 */
#include "combat/move_or_attack.h"

#include <cmath>
#include <string>
#include <string_view>

#include "audio/announce.h"
#include "audio/cues.h"
#include "combat/bombard.h"
#include "combat/combat_steps.h"
#include "combat/melee.h"
#include "combat/queued_events.h"
#include "combat/target_choice.h"
#include "movement/complete_move.h"
#include "movement/move_queue.h"
#include "movement/path_pool.h"
#include "movement/status_flags.h"
#include "world/cell_occupants.h"
#include "world/game.h"
#include "world/terrain_rules.h"
#include "world/unit_creation.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr std::string_view kAlliesText = "It is not nice to attack your allies";
constexpr std::string_view kNotReady = "not ready";
constexpr std::string_view kMovingSlowly = "Moving slowly here, didn't make next cell yet";
constexpr std::string_view kNoShotsLeft = "No shots left for this unit this turn.";
constexpr std::string_view kCannotAttack = "You can not attack this unit.";
constexpr int16_t kLockWaitSeconds = 10;
constexpr int16_t kConnected = 1;
constexpr int16_t kConnectedToo = 8; // set only by the network layer; counts as connected

// Player 0 and codes outside the player table count as not being a computer.
bool IsComputer(const Game& game, int16_t player) {
    return IsPlayerIndex(player) && player > 0 && game.Players[player].IsComputer != 0;
}

// One call's action state. Whatever way the call ends, the action flag is cleared, and an
// action that took the network cell lock but ends before the common end still releases the
// lock and stops queueing notices.
class Action {
  public:
    explicit Action(Game& game) : game_(game) { game_.Combat.AttackInProgress = -1; }
    ~Action() {
        game_.Combat.AttackInProgress = 0;
        // CommonEnd does this work itself, so it is not repeated. Without a lock there is nothing
        // to release.
        if (!lockHeld || commonEndRun) return;
        game_.Announcements.NoticeQueueMode = 0;
        SendQueuedEvents(game_);
    }
    // A copy's destructor would clear the attack flag while the action still runs.
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    bool lockHeld = false;
    bool commonEndRun = false;
    int16_t actorOwner = 0;
    int16_t defenderOwner = 0;

  private:
    Game& game_;
};

void Say(Game& game, std::string_view text) {
    game.services.Say(text, 0);
}

// The local player's units round a cell of his that is attacked come up first.
void BringDefendersForward(Game& game, int16_t x, int16_t y) {
    const UnitTable& units = game.Units;
    // Starts after the cities' slots. The test for i above 0 ends the loop if the 16-bit counter
    // wraps after 32767.
    for (int16_t i = units.CityCount + 1; i <= units.UnitCount && i > 0; ++i) {
        if (units.UnitType[i] <= 0 || units.Owner[i] != game.LocalPlayer) continue;
        // A distance of at most 1 takes in the attacked cell itself and its neighbours.
        if (CellDistance(units.Position[i], {x, y}) <= 1) QueueUnitFirst(game, i);
    }
}

// The network step: the retaliation delay, the offline defender, the cell lock. False when
// the call ends here with `result`.
bool TakeNetworkLock(Game& game, Action& action, int16_t player, int16_t unit, int16_t x, int16_t y,
                     int16_t& result) {
    CombatState& state = game.Combat;
    const int16_t d = action.defenderOwner;
    const bool humanDefender = d > 0 && IsPlayerIndex(d) && !IsComputer(game, d);
    // Both the delay and the offline refusal apply only to a human defender who has not finished
    // his turn, and only when the game uses retaliation delays.
    if (humanDefender && state.TurnFinishedFlags[d] == 0 && state.RetaliationDelays != 0) {
        // The delay is drawn once for a unit, so a repeated try by the same unit does not start it
        // again. A draw of 0.7 gives 13.5, rounded to 14 seconds; the range is 10 to 15.
        if (state.DelayedUnit != unit) {
            game.Movement.DelaySecondsLeft =
                static_cast<int16_t>(std::nearbyint(10.0 + 5.0 * game.Rnd()));
            state.DelayedUnit = unit;
        }
        const int16_t link = state.PlayerConnectionState[d];
        if (link != kConnected && link != kConnectedToo) {
            // A human's unit loses its path and orders, so it does not keep trying the same
            // attack. A computer player is refused without a notice.
            if (!IsComputer(game, player)) {
                FreeUnitPath(game, unit);
                ClearUnitOrders(game, unit);
                AnnounceMessage(game,
                                "You may not attack " + game.Players[d].DisplayName +
                                    " while they are offline",
                                -1);
            }
            result = kMoveOrAttackRefused;
            return false;
        }
    }
    const int16_t answer = game.Movement.HandOvers.LockMoveCells(
        game, kLockWaitSeconds, game.Units.Position[unit], PackCell(x, y));
    // A negative answer refuses the move and a positive one ends the call with result 0; only 0
    // goes on with the lock held.
    if (answer < 0) {
        if (!IsComputer(game, player)) KeepTickSoundPlaying(game);
        // The refused unit's delay is dropped, so its next try draws a new one. Another unit's
        // delay is left alone.
        if (state.DelayedUnit == unit) {
            state.DelayedUnit = 0;
            game.Movement.DelaySecondsLeft = 0;
        }
        result = kMoveOrAttackRefused;
        return false;
    }
    if (answer > 0) {
        result = 0;
        return false;
    }
    // Old marks go before the fight, so CommonEnd sends only the units changed during this action.
    ClearChangedUnitMarks(game);
    game.Announcements.NoticeQueueMode = 2;
    // Set only once the lock is held; from here Action's destructor answers for releasing it.
    action.lockHeld = true;
    return true;
}

// A shot at an empty cell: heard, and it costs a bombard; no range test.
void ProbingShot(Game& game, int16_t unit) {
    PlaySoundFileAndWait(game, game.TypeOf(unit).BombardSound, 0, -1, 0, true);
    ++game.Units.BombardsUsed[unit];
}

void CommonEnd(Game& game, Action& action) {
    const UnitTable& units = game.Units;
    // Set first, so the destructor does not send the queued events a second time.
    action.commonEndRun = true;
    // When the selected unit did not survive, a movement tick is requested.
    if (!units.IsUnit(game.SelectedUnit)) game.Movement.MovementTickRequested = -1;
    game.Announcements.NoticeQueueMode = 0;
    if (game.Announcements.RemoteGame == 0) return;
    const auto& marks = game.Combat.ChangedUnitMarks;
    for (int16_t u = 1; u <= units.UnitCount && u > 0; ++u) {
        // The mark list can be shorter than the unit table; units beyond its end have no mark to
        // read.
        if (static_cast<size_t>(u) >= marks.size()) break;
        // Slots emptied during the fight are skipped, so only units that still exist have their
        // state sent.
        if (marks[u] != 0 && units.UnitType[u] != 0)
            QueueUnitStateUpdate(game, u, action.actorOwner, action.defenderOwner);
    }
    SendQueuedEvents(game);
}

} // namespace

int16_t MoveOrAttack(Game& game, int16_t player, int16_t unit, int16_t x, int16_t y,
                     int16_t bombardFlag) {
    UnitTable& units = game.Units;
    CombatState& state = game.Combat;
    const bool local = player == game.LocalPlayer;
    const MapCell* cell = game.Map.Find(x, y);
    if (!units.IsUnit(unit) || cell == nullptr || !game.Map.OnMap(x, y))
        return kMoveOrAttackRefused;

    const int16_t top = cell->TopUnit;
    // An empty cell gives owner 0, and the slot test keeps an invalid number from indexing the
    // table.
    const int16_t topOwner = units.IsValidSlot(top) ? units.Owner[top] : int16_t{0};
    if (topOwner == units.Owner[unit]) return 0;
    if (PlayersAreEnemies(game, units.Owner[unit], topOwner) == 0) {
        if (local) {
            Say(game, kAlliesText);
            state.BombardingUnit = 0;
            // The local player's pending move and the unit's target are dropped along with the
            // refusal, so the order against the ally does not stay set.
            game.Movement.PendingMove.Unit = 0;
            units.TargetUnit[unit] = 0;
        }
        return 0;
    }
    // One attack runs at a time. The test has to come before Action is created, because its
    // constructor sets this same flag.
    if (state.AttackInProgress != 0) {
        if (local && game.Announcements.RemoteGame != 0) Say(game, kNotReady);
        return 0;
    }
    if (local) {
        game.Movement.PendingMove.Key = 0;
        game.Movement.PendingMove.Target = {};
    }
    if (topOwner == game.LocalPlayer) BringDefendersForward(game, x, y);
    // Only a move rolls against the terrain; a bombarding unit stays where it is and skips the
    // roll.
    if (bombardFlag == 0 && TerrainEntryRoll(game, unit, x, y) == 0) {
        // The step is finished without reaching the cell and counts, whoever moved.
        game.Movement.MoveOrigin = units.Position[unit];
        CompleteMoveOf(game, unit, 0);
        if (local) Say(game, kMovingSlowly);
        return kMoveOrAttackRefused;
    }

    // From here each return clears the attack flag through the destructor, including the early
    // ones in the network step and the loop.
    Action action(game);
    if (!local && units.Owner[unit] != game.LocalPlayer)
        for (const int16_t other : units.SlotsAt(units.Position[unit]))
            if (units.UnitType[other] > 0) units.AlertsOffTime[other] = 0;

    action.actorOwner = units.Owner[unit];
    action.defenderOwner = topOwner;
    if (game.Announcements.RemoteGame != 0) {
        int16_t result = 0;
        if (!TakeNetworkLock(game, action, player, unit, x, y, result)) return result;
    }

    // A melee uses up the unit's path, while a bombarding unit keeps it. Without shots left the
    // call ends here, and a network lock already taken is released by the destructor.
    if (bombardFlag == 0) {
        FreeUnitPath(game, unit);
    } else if (UnitBombardsLeft(game, unit) == 0) {
        if (!IsComputer(game, player)) Say(game, kNoShotsLeft);
        return 0;
    }

    // A melee victory with units left in the cell fights on; each pass removes or takes a
    // unit, so the passes are bounded by the table's size.
    int16_t result = 0;
    // With 50 units the loop makes at most 52 passes.
    for (int pass = 0; pass <= units.UnitCount + 1; ++pass) {
        // Read again on each pass, because the previous fight may have removed or changed the top
        // unit.
        const int16_t topNow = game.Map.At(x, y).TopUnit;
        // The first pass was already checked above. Later passes leave by break, not return, so
        // the changes from the fights already won still reach CommonEnd.
        if (pass > 0 && units.IsUnit(topNow) &&
            PlayersAreEnemies(game, units.Owner[unit], units.Owner[topNow]) == 0)
            break; // what is left there is not the attacker's enemy
        if (bombardFlag != 0 && topNow == 0) {
            ProbingShot(game, unit);
            TurnAlternationStep(game);
            return 0;
        }
        if (!units.IsUnit(topNow) || !units.IsUnit(unit)) break;
        const UnitTypeDefinition& topType = game.TypeOf(topNow);
        int16_t target = topNow;
        // Only a bombardment of a loaded top unit whose ContainerHit is 4 goes straight at that
        // unit; other attacks have their target chosen, and 0 means none can be attacked.
        if (bombardFlag == 0 || topType.ContainList.empty() || topType.ContainerHit != 4) {
            target = ChooseAttackTarget(game, player, unit, topNow, bombardFlag);
            if (target == 0) {
                if (local) Say(game, kCannotAttack);
                return kMoveOrAttackRefused;
            }
        }
        // The flag counts only for a type that has bombards, while a unit with BombardSelected
        // bombards even when the flag is 0.
        const bool bombard = (bombardFlag != 0 && game.TypeOf(unit).MaxBombards > 0) ||
                             HasStatus(units.Status[unit], BombardSelected);
        const ActionStep step = bombard ? FireBombard(game, player, unit, target, topNow, x, y)
                                        : FightMelee(game, player, unit, target, x, y);
        if (step.end == ActionEnd::NextInCell) continue;
        // This return skips CommonEnd, so changed units are not queued here; the destructor still
        // sends what is already queued and frees a held lock.
        if (step.end == ActionEnd::Stop) {
            if (step.alternate) TurnAlternationStep(game);
            return step.result;
        }
        result = step.result;
        break;
    }

    // The results are sent before the turn alternates, while the action still counts as running.
    CommonEnd(game, action);
    TurnAlternationStep(game);
    return result;
}

} // namespace vellumar
