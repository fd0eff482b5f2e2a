#include "app/turn_clock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "world/game.h"

namespace vellumar {
namespace {

constexpr int kReminderVolume = -2000;
constexpr int kLoopFlag = 8;
constexpr double kSecondsPerUnitInPlay = 2.5;
constexpr double kSecondsPerUnitFirstPeriod = 5.0;
constexpr int32_t kPlacementSeconds = 300;
constexpr int16_t kTurnsByUnitMove = 1;

// The countdown: seconds left that are spoken, and how.
struct CountdownMark {
    int16_t Seconds;
    bool WithWord;
};
constexpr std::array<CountdownMark, 8> kCountdown = {{
    {30, true},
    {20, true},
    {10, true},
    {5, false},
    {4, false},
    {3, false},
    {2, false},
    {1, false},
}};

bool Holds(const std::function<bool()>& test) {
    return test && test();
}
void Run(const std::function<void()>& action) {
    if (action) action();
}

void SpeakCountdown(Game& game, int16_t secondsLeft) {
    for (const CountdownMark& mark : kCountdown) {
        if (mark.Seconds != secondsLeft) continue;
        std::string text = std::to_string(secondsLeft);
        if (mark.WithWord) text += " seconds";
        game.services.Say(text, 0);
    }
}

bool LocalTurnFinished(const Game& game) {
    return game.Combat.TurnFinishedFlags[game.LocalPlayer] != 0;
}

// The time is up: the remaining orders are forced by one movement tick.
void TimeOut(Game& game, const TurnClockHost& host) {
    game.Period.TimeUpSelectedUnit = game.SelectedUnit;
    game.Period.TimeUpCursor = game.MapCursor;
    const int16_t keptAutoMove = game.Movement.AutoMove;
    game.Movement.AutoMove = -1;
    game.Movement.ForcedPeriodEnd = -1;
    game.GameWide.InitialPlacement = 0;
    if (!LocalTurnFinished(game)) Run(host.MovementTick);
    game.Movement.AutoMove = keptAutoMove;
}

// Computer moves in the continuous modes; true when the tick stops after them.
bool ComputerMoves(Game& game, TurnClockState& clock, const TurnClockHost& host) {
    if (!game.Options.ContinuousTurns() || game.Movement.ComputerPassDone != 0 ||
        game.GameWide.HasComputerPlayers == 0)
        return false;
    if (game.Options.TurnMode == kTurnsByUnitMove && game.Movement.ComputerWaitsForHuman == 0) {
        Run(host.MoveComputerUnits);
        return true;
    }
    const double now = game.services.MonotonicSeconds();
    if (clock.ComputerMoveTime + clock.ComputerMoveInterval >= now) return false;
    clock.ComputerMoveTime = now;
    Run(host.MoveComputerUnits);
    return true;
}

} // namespace

int32_t TurnBudget(const Game& game) {
    const double inPlay = game.Units.UnitCount - game.Units.CityCount;
    double budget = 0;
    if (game.TurnNumber >= 1)
        budget = std::nearbyint(inPlay * kSecondsPerUnitInPlay) + game.GameWide.TurnBonusSeconds;
    else if (game.GameWide.InitialPlacement != 0)
        budget = static_cast<double>(game.Players[1].PlacementPoints) + kPlacementSeconds;
    else
        budget = inPlay * kSecondsPerUnitFirstPeriod + game.GameWide.TurnBonusSeconds;
    return static_cast<int32_t>(
        std::clamp(budget, 0.0, double(std::numeric_limits<int16_t>::max())));
}

void TurnClockTick(Game& game, TurnClockState& clock, const TurnClockHost& host) {
    if (game.Tick.PeriodEnding != 0 || game.MapBuilderActive != 0 || game.MapBuilderMode != 0)
        return;
    if (Holds(host.GamePaused)) {
        const auto whole = static_cast<int64_t>(game.services.MonotonicSeconds());
        if (whole % kPauseReminderSeconds == 0)
            game.services.PlaySound(
                game.Rules.General.SoundRoleTable[static_cast<int>(SoundRole::SuccessfulOperation)],
                kReminderVolume, -1, 0, 0, 0);
        return;
    }
    if (game.Movement.ComputerPassDone != 0 && game.Movement.ComputerWaitsForHuman == 0)
        game.Movement.ComputerWaitsForHuman = 1;
    else if (LocalTurnFinished(game) && game.Movement.ComputerWaitsForHuman == 1)
        game.Movement.ComputerWaitsForHuman = 0;
    if (!Holds(host.MusicPlaying) && game.Options.MusicVolume > 0) Run(host.RestartTheme);
    if (game.Movement.MoveLock != 0 || !Holds(host.GameActive)) return;
    ++game.PlayTime.PlayerTimePlayed[game.LocalPlayer];
    if (ComputerMoves(game, clock, host)) return;

    clock.TurnBudgetSeconds = TurnBudget(game);
    game.Period.TurnSecondsElapsed =
        std::min(game.Period.TurnSecondsElapsed, std::numeric_limits<int32_t>::max() - 1) + 1;
    clock.TurnSecondsLeft = static_cast<int16_t>(std::clamp<int64_t>(
        int64_t{clock.TurnBudgetSeconds} - game.Period.TurnSecondsElapsed,
        std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
    if (Holds(host.DialogOpen)) return;
    SpeakCountdown(game, clock.TurnSecondsLeft);
    const bool timeOut = game.Period.TurnSecondsElapsed > clock.TurnBudgetSeconds;
    if (timeOut) TimeOut(game, host);
    if (!timeOut && !LocalTurnFinished(game)) return;

    if (game.Tick.PeriodEnding == 0) ++game.TurnNumber;
    game.Tick.PeriodEnding = -1;
    Run(host.EndTurn);
}

} // namespace vellumar
