#include "app/fast_tick.h"

#include "world/game.h"

namespace vellumar {
namespace {

constexpr int kFadeEnd = -5000;
constexpr int kFadeStep = 100;
constexpr int kFadeDone = -10000;

void FadeEndOfPeriodSound(Game& game, const FastTickHost& host) {
    PeriodState& period = game.Period;
    if (period.EndOfPeriodSoundId <= 0 || period.EndOfPeriodVolume < kFadeEnd) return;
    if (host.SetInterval) host.SetInterval(kFastTickFadeMs);
    period.EndOfPeriodVolume = static_cast<int16_t>(period.EndOfPeriodVolume - kFadeStep);
    if (host.SetVolume) host.SetVolume(period.EndOfPeriodSoundId, period.EndOfPeriodVolume);
    if (period.EndOfPeriodVolume < kFadeEnd) period.EndOfPeriodVolume = kFadeDone;
}

// A queued move whose unit has gone is dropped without a word.
bool UnitStillThere(Game& game, PendingMoveRequest& request) {
    if (game.Units.IsUnit(request.Unit)) return true;
    request.Key = 0;
    request.Target.x = 0;
    return false;
}

void QueuedMove(Game& game, const FastTickHost& host) {
    if (game.Announcements.RemoteGame != 0 || game.Combat.AttackInProgress != 0) return;
    PendingMoveRequest& request = game.Movement.PendingMove;
    if (request.Target.x != 0) {
        game.SelectedUnit = request.Unit;
        if (UnitStillThere(game, request) && host.MoveOrAttack) {
            const PendingMoveRequest taken = request;
            request.Target = {};
            host.MoveOrAttack(taken.Unit, taken.Target.x, taken.Target.y);
        }
    }
    if (request.Key != 0 && UnitStillThere(game, request) && host.MoveUnitOneCell) {
        const int16_t key = request.Key;
        request.Key = 0;
        host.MoveUnitOneCell(key);
    }
}

// The host's "time is up" silenced this player while his units finish their orders; once
// his moves are done he hears again: the next period, and his own keys meanwhile.
void EndPeriodEndQuiet(Game& game) {
    const int16_t local = game.LocalPlayer;
    if (game.OrderKeys.PeriodEndQuiet == 0 || !IsPlayerIndex(local) ||
        game.Combat.TurnFinishedFlags[local] == 0)
        return;
    game.OrderKeys.PeriodEndQuiet = 0;
    game.Announcements.QuietFlag = 0;
}

void RunMovementTick(Game& game, const FastTickHost& host) {
    if (game.Movement.MovementTickRequested == 0 || host.ListOrderRunning) return;
    game.Movement.MovementTickRequested = 0;
    // The move that ended the game (its last enemy taken) asks for a tick as it returns;
    // with no game there is nothing to move, and the tick would close the menu the game
    // ended to.
    if (!host.MovementTick || game.Combat.GameInProgress == 0) return;
    int16_t& quiet = game.Announcements.QuietFlag;
    if (game.Movement.ForcedPeriodEnd == 0 || quiet != 0) {
        host.MovementTick();
        return EndPeriodEndQuiet(game);
    }
    quiet = -1;
    host.MovementTick();
    quiet = 0;
}

} // namespace

void FastTick(Game& game, FastTickState& state, const FastTickHost& host) {
    FadeEndOfPeriodSound(game, host);
    QueuedMove(game, host);
    if (state.EndTurnRequested != 0) {
        state.EndTurnRequested = 0;
        if (host.EndTurn) host.EndTurn();
    }
    RunMovementTick(game, host);
}

} // namespace vellumar
