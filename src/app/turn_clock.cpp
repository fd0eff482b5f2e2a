#include "app/turn_clock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "audio/announce.h"
#include "audio/cues.h"
#include "combat/computer_period.h"
#include "combat/game_result.h"
#include "gamestate/game_files.h"
#include "gamestate/packed_string.h"
#include "net/awaited_players.h"
#include "net/game_items.h"
#include "net/server_operations.h"
#include "world/game.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr int kReminderVolume = -2000;
constexpr double kSecondsPerUnitInPlay = 2.5;
constexpr double kSecondsPerUnitFirstPeriod = 5.0;
constexpr int32_t kPlacementSeconds = 300;
constexpr int16_t kTurnsByUnitMove = 1;
constexpr int16_t kInGame = 1; // a player's connection state while he takes part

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

// Marks a tick as running for its whole length, waits included.
class TickGuard {
  public:
    explicit TickGuard(bool& running) : running_(running) { running_ = true; }
    ~TickGuard() { running_ = false; }
    TickGuard(const TickGuard&) = delete;
    TickGuard& operator=(const TickGuard&) = delete;

  private:
    bool& running_;
};

bool NetworkGame(const Game& game) {
    return game.Announcements.RemoteGame != 0;
}

bool ConnectionDown(const TurnClockNetwork& network) {
    return network.Connected && !network.Connected();
}

void SendToGame(Game& game, uint8_t gameOperation, std::string_view data) {
    game.services.SendGameMessage(kOpSendToGame, gameOperation, game.UnitsOnMap.NetworkGameName, "",
                                  data);
}

void SpeakCountdown(Game& game, int16_t secondsLeft) {
    for (const CountdownMark& mark : kCountdown) {
        if (mark.Seconds != secondsLeft) continue;
        std::string text = std::to_string(secondsLeft);
        if (mark.WithWord) text += " seconds";
        game.services.Say(text, 0);
    }
}

bool TurnFinished(const Game& game, int16_t player) {
    return game.Combat.TurnFinishedFlags[player] != 0;
}
bool LocalTurnFinished(const Game& game) {
    return TurnFinished(game, game.LocalPlayer);
}

// A human of the network game who is connected: the period waits for his moves.
bool PlayerInGame(const Game& game, int16_t player) {
    return !game.Players[player].GamerHandle.empty() &&
           game.Combat.PlayerConnectionState[player] == kInGame;
}

// The tick sound of a held-back attack keeps ticking while its delay runs and the unit can
// still act.
void KeepAttackTickSound(Game& game) {
    int16_t& seconds = game.Movement.DelaySecondsLeft;
    if (seconds == 0) return;
    --seconds;
    const int16_t unit = game.Combat.DelayedUnit;
    const bool canAct =
        game.Units.IsUnit(unit) && UnitMovesLeft(game, unit) + UnitBombardsLeft(game, unit) >= 1;
    if (canAct && seconds > 0)
        KeepTickSoundPlaying(game);
    else
        seconds = 0;
}

// The connection of a network game: down, it is tried again every ReconnectInterval
// seconds. True while it stands (the tick goes on).
bool KeepConnection(TurnClockState& clock, const TurnClockNetwork& network, double now) {
    if (!ConnectionDown(network)) return true;
    if (now < clock.ReconnectAttemptTime + network.ReconnectInterval) return false;
    if (network.Reconnect && network.Reconnect()) return true;
    clock.ReconnectAttemptTime = now;
    return false;
}

// Computer moves in the continuous modes; true when the tick stops after them.
bool ComputerMoves(Game& game, TurnClockState& clock, const TurnClockHost& host) {
    if (!game.Options.ContinuousTurns() || game.Movement.ComputerPassDone != 0 ||
        game.GameWide.HasComputerPlayers == 0)
        return false;
    if (!NetworkGame(game) && game.Options.TurnMode == kTurnsByUnitMove &&
        game.Movement.ComputerWaitsForHuman == 0) {
        Run(host.MoveComputerUnits);
        return true;
    }
    const double now = game.services.MonotonicSeconds();
    // The slice interval the computer players' period worked out from their units' actions.
    const int16_t interval = game.Period.Computer.ComputerSliceSeconds;
    if (clock.ComputerMoveTime + interval >= now && now >= clock.ComputerMoveTime) return false;
    clock.ComputerMoveTime = now;
    Run(host.MoveComputerUnits);
    return true;
}

// The host's half-minute message is due on every multiple of thirty seconds left, and on
// the first second of each period: the other players' clocks carry nothing over from the
// period before, so theirs follows the host's from the start.
bool HostMessageDue(const Game& game, const TurnClockState& clock) {
    return clock.TurnSecondsLeft % kHostMessageSeconds == 0 || game.Period.TurnSecondsElapsed == 1;
}

// The host's half-minute message: the seconds left and his time played reach the others,
// who save their local copies; the host saves the turn file.
void SendHalfMinuteMessage(Game& game, const TurnClockState& clock) {
    const PlainItem item{
        kSaveLocalCopyItem, {clock.TurnSecondsLeft, game.PlayTime.PlayerTimePlayed[1]}, {}};
    SendToGame(game, kSSGameMessaging, EncodePlainItem(item));
    SaveTurnFile(game, game.Period.Folders.Files);
}

// The local player's remaining orders are carried out to the end. A movement tick that
// moved nothing and asks for no further tick cannot finish them either: the loop ends then
// rather than spin without end; so does one that the end of a period puts off.
void FinishLocalMoves(Game& game, const TurnClockHost& host) {
    if (!host.MovementTick) return;
    int16_t& requested = game.Movement.MovementTickRequested;
    while (!LocalTurnFinished(game) && game.Tick.TickRunning == 0 &&
           game.Period.EndTurnRunning == 0) {
        requested = 0;
        host.MovementTick();
        if (requested == 0) break;
    }
}

// The host waits for each connected player to finish his moves, the events running
// meanwhile. A player who leaves the game, or a connection that drops, ends his wait:
// nothing could end it then. A wait that lasts is not silent: the host hears whom the
// game waits for, soon and then with every repeated call.
void WaitForOtherPlayers(Game& game, const TurnClockHost& host) {
    Services& services = game.services;
    double noticeDue = services.MonotonicSeconds() + kFirstWaitingNoticeSeconds;
    for (int16_t player = 2; player <= game.PlayerCount && player <= kMaxPlayers; ++player) {
        if (!PlayerInGame(game, player)) continue;
        SendToGame(game, kSSTimeIsUp, "");
        double asked = services.MonotonicSeconds();
        while (!TurnFinished(game, player) && PlayerInGame(game, player) && NetworkGame(game) &&
               !ConnectionDown(host.Network)) {
            services.PauseWithInterrupt(kOthersPollSeconds, true, false, false);
            const double now = services.MonotonicSeconds();
            if (now >= noticeDue && !TurnFinished(game, player)) {
                AnnounceMessage(game, AwaitedPlayersNotice(game), -1);
                noticeDue = now + kRepeatCallSeconds;
            }
            if (now - asked < kRepeatCallSeconds) continue;
            SendToGame(game, kSSTimeIsUp, "");
            asked = now;
        }
    }
}

// The time is up: the remaining orders are forced, and in a network game the other
// players are told and waited for.
void TimeOut(Game& game, const TurnClockHost& host) {
    game.Period.TimeUpSelectedUnit = game.SelectedUnit;
    game.Period.TimeUpCursor = game.MapCursor;
    const int16_t keptAutoMove = game.Movement.AutoMove;
    game.Movement.AutoMove = -1;
    game.Movement.ForcedPeriodEnd = -1;
    game.GameWide.InitialPlacement = 0;
    if (NetworkGame(game)) {
        SendToGame(game, kSSGameMessaging, EncodePlainItem({kTimeIsUpItem, {}, {}}));
        // Quiet: the forced moves are not spoken, and their cells are taken without locks.
        // The host's own are done before he waits for the others: he hears the wait, and
        // his keys answer during it (a forced move the fast tick runs meanwhile is quiet
        // all the same).
        int16_t& quiet = game.Announcements.QuietFlag;
        const int16_t keptQuiet = quiet;
        quiet = -1;
        FinishLocalMoves(game, host);
        quiet = keptQuiet;
        WaitForOtherPlayers(game, host);
    } else if (!LocalTurnFinished(game)) {
        Run(host.MovementTick);
    }
    game.Movement.AutoMove = keptAutoMove;
}

// Without a time-out: a network period is over when every connected human has finished,
// another game's when the local player has.
bool EveryoneFinished(const Game& game) {
    if (!NetworkGame(game)) return LocalTurnFinished(game);
    for (int16_t player = 1; player <= game.PlayerCount && player <= kMaxPlayers; ++player)
        if (PlayerInGame(game, player) && !TurnFinished(game, player)) return false;
    return true;
}

// The period is over: here it ends at once; in a network game the players are told the new
// period and the end follows their answers. A pending single-player copy ends the game.
// The host calls for the players' changes of the period: their answers end it.
void CallForChanges(Game& game, TurnClockState& clock) {
    game.Period.ChangesCalledFor = -1;
    clock.LastCallTime = game.services.MonotonicSeconds();
    SendToGame(game, kSSMove, PackInteger(game.TurnNumber, 2));
}

void EndPeriod(Game& game, TurnClockState& clock, const TurnClockHost& host) {
    if (game.Combat.SinglePlayerCopyPending != 0) return EndGameToMenu(game);
    if (game.Tick.PeriodEnding == 0) ++game.TurnNumber;
    game.Tick.PeriodEnding = -1;
    if (!NetworkGame(game)) return Run(host.EndTurn);
    CallForChanges(game, clock);
}

// While the period's end waits for the players' changes, the connection is kept: one that
// dropped is made again. The host's call goes out again at once after his own reconnect
// and now and then meanwhile, as a player may have missed it or lost his answer while the
// connection was down.
void AwaitChanges(Game& game, TurnClockState& clock, const TurnClockHost& host) {
    if (!NetworkGame(game) || !Holds(host.GameActive)) return;
    const double now = game.services.MonotonicSeconds();
    const bool wasDown = ConnectionDown(host.Network);
    if (!KeepConnection(clock, host.Network, now)) return;
    if (game.LocalPlayer != 1 || game.Period.ChangesCalledFor == 0) return;
    if (wasDown || now - clock.LastCallTime >= kRepeatCallSeconds) CallForChanges(game, clock);
}

// The other players of a network game count the host's figure down by the seconds that
// passed since they last counted, not by their ticks: ticks that a fallen connection or the
// wait of a reconnect took from a player passed on the host's clock all the same, and a
// player back on the server would otherwise hear more time left than the others until the
// host's next half-minute message. A new figure from the host counts from its arrival.
void CountHostSecondsDown(Game& game, TurnClockState& clock, const TurnClockNetwork& network) {
    const double now = game.services.MonotonicSeconds();
    std::optional<double>& countedTo = clock.HostFigureCountedTo;
    if (network.TakeHostSecondsLeft)
        if (const std::optional<int16_t> fromHost = network.TakeHostSecondsLeft()) {
            clock.TurnSecondsLeft = *fromHost;
            countedTo.reset();
        }
    // Whole seconds, the timer's jitter rounded away; a count held or begun counts one.
    const int64_t passed =
        countedTo ? static_cast<int64_t>(std::floor(now - *countedTo + 0.5)) : int64_t{1};
    if (passed < 1) return;
    countedTo = countedTo ? *countedTo + static_cast<double>(passed) : now;
    clock.TurnSecondsLeft =
        static_cast<int16_t>(std::max<int64_t>(int64_t{clock.TurnSecondsLeft} - passed, 0));
}

// A tick that stops the host's count (a pause, locked moves, the period's end under way)
// holds the other players' count with it: the seconds it passes are not counted down.
void HoldHostFigure(TurnClockState& clock) {
    clock.HostFigureCountedTo.reset();
}

// The players hear from the host whom the game waits for, once a minute at most.
void ChatWaitingNotice(Game& game, const std::string& notice) {
    if (notice.empty() || !WaitingChatDue(game)) return;
    game.services.SendGameMessage(kOpSendToGame, kSSChat, game.UnitsOnMap.NetworkGameName,
                                  kWaitingChatSender, notice);
    NoteWaitingChat(game);
}

// The period's time is up on the host while his open dialog holds its end: the others,
// whose clocks show no time left, hear whom the game waits for, once a minute.
void TellTheHeldTimeOut(Game& game, const TurnClockState& clock) {
    if (!NetworkGame(game) || game.Period.TurnSecondsElapsed <= clock.TurnBudgetSeconds) return;
    ChatWaitingNotice(game, HostAwaitedNotice(game));
}

// The host's moves are done and a connected player's are not: the period waits for him, and
// he hears it, a little after the host said he was done and then once a minute. The host's
// own word reaches the others only at his finish, and a player back on the server after it,
// or one who let it pass, would else hear nothing until the time runs out.
void TellTheAwaited(Game& game, const TurnClockHost& host) {
    if (!NetworkGame(game) || !LocalTurnFinished(game) || ConnectionDown(host.Network)) return;
    const std::optional<double>& finishedAt = game.Tick.FinishedNoticeTime;
    if (!finishedAt || game.services.MonotonicSeconds() - *finishedAt < kRepeatCallSeconds) return;
    ChatWaitingNotice(game, AwaitedPlayersNotice(game));
}

void CountPeriodTime(Game& game, TurnClockState& clock) {
    clock.TurnBudgetSeconds = TurnBudget(game);
    game.Period.TurnSecondsElapsed =
        std::min(game.Period.TurnSecondsElapsed, std::numeric_limits<int32_t>::max() - 1) + 1;
    clock.TurnSecondsLeft = static_cast<int16_t>(std::clamp<int64_t>(
        int64_t{clock.TurnBudgetSeconds} - game.Period.TurnSecondsElapsed,
        std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

void PlayPauseReminder(Game& game) {
    const auto whole = static_cast<int64_t>(game.services.MonotonicSeconds());
    if (whole % kPauseReminderSeconds != 0) return;
    game.services.PlaySound(
        game.Rules.General.SoundRoleTable[static_cast<int>(SoundRole::SuccessfulOperation)],
        kReminderVolume, -1, 0, 0, 0);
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
    if (clock.TickRunning) return;
    if (game.MapBuilderActive != 0 || game.MapBuilderMode != 0) return HoldHostFigure(clock);
    const TickGuard guard(clock.TickRunning);
    if (game.Tick.PeriodEnding != 0) {
        HoldHostFigure(clock);
        return AwaitChanges(game, clock, host);
    }
    if (NetworkGame(game) && Holds(host.GameActive)) {
        KeepAttackTickSound(game);
        if (!KeepConnection(clock, host.Network, game.services.MonotonicSeconds())) return;
    }
    if (Holds(host.GamePaused)) {
        HoldHostFigure(clock);
        return PlayPauseReminder(game);
    }
    if (game.Movement.ComputerPassDone != 0 && game.Movement.ComputerWaitsForHuman == 0)
        game.Movement.ComputerWaitsForHuman = 1;
    else if (LocalTurnFinished(game) && game.Movement.ComputerWaitsForHuman == 1)
        game.Movement.ComputerWaitsForHuman = 0;
    if (!Holds(host.MusicPlaying) && game.Options.MusicVolume > 0) Run(host.RestartTheme);
    if (game.Movement.MoveLock != 0 || !Holds(host.GameActive)) return HoldHostFigure(clock);
    ++game.PlayTime.PlayerTimePlayed[game.LocalPlayer];
    if (ComputerMoves(game, clock, host)) return;
    if (game.LocalPlayer != 1) return CountHostSecondsDown(game, clock, host.Network);

    CountPeriodTime(game, clock);
    if (NetworkGame(game) && HostMessageDue(game, clock)) SendHalfMinuteMessage(game, clock);
    if (Holds(host.DialogOpen)) return TellTheHeldTimeOut(game, clock);
    SpeakCountdown(game, clock.TurnSecondsLeft);
    const bool timeOut = game.Period.TurnSecondsElapsed > clock.TurnBudgetSeconds;
    if (timeOut) TimeOut(game, host);
    // The forced moves may have ended the game (a win, a loss): no period follows it.
    if (!Holds(host.GameActive)) return;
    if (!timeOut && !EveryoneFinished(game)) return TellTheAwaited(game, host);
    // Told nothing, the others would never answer: the next ticks reconnect, and the
    // time-out then ends the period again.
    if (NetworkGame(game) && ConnectionDown(host.Network)) return;
    EndPeriod(game, clock, host);
}

} // namespace vellumar
