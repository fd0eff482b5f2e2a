// The turn clock: the one-second tick of the main window. It keeps the game-server
// connection of a network game, plays the pause reminder, starts the theme again when
// nothing plays, counts the players' playing time, moves the computer players in the
// continuous turn modes, and runs the time of the current period: its budget, the spoken
// countdown, the time-out with its forced moves, the wait for the other players of a network
// game and the period's end. All times come from the monotonic clock of the game's services.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "world/hook_list.h"

namespace vellumar {

struct Game;

struct TurnClockState {
    int32_t TurnBudgetSeconds = 0;
    int16_t TurnSecondsLeft = 0;
    double ComputerMoveTime = 0;     // monotonic seconds of the last computer move slice
    double ReconnectAttemptTime = 0; // monotonic seconds of the last failed reconnection
    double LastCallTime = 0;         // monotonic seconds of the host's last call to the players
    // The other players of a network game: monotonic seconds up to which they have counted
    // the host's figure down; none while their count is held with the host's.
    std::optional<double> HostFigureCountedTo;
    // A tick that begins while an earlier one waits (its waits let the timers run) does
    // nothing: the earlier tick is still counting and ending this period.
    bool TickRunning = false;
};

// What the tick needs of the game-server connection; the network layer fills it, and a
// program without one leaves it empty (the connection then counts as standing).
struct TurnClockNetwork {
    std::function<bool()> Connected;
    // Drops the socket, connects again with the login and, once connected, tells the server
    // where this player was (the host creates its game again). True when connected.
    std::function<bool()> Reconnect;
    // The seconds left that the host's last half-minute message gave, once; nullopt when
    // none came since the last call.
    std::function<std::optional<int16_t>()> TakeHostSecondsLeft;
    double ReconnectInterval = 5.0; // seconds between two reconnection attempts
};

// What the tick reads of the program around the game.
struct TurnClockHost {
    std::function<bool()> GamePaused;
    std::function<bool()> GameActive;
    std::function<bool()> DialogOpen;   // a message box or the dialog built at run time
    std::function<bool()> MusicPlaying; // the theme or the list loop plays
    std::function<void()> RestartTheme; // starts the theme song looping at its volume
    std::function<void()> EndTurn;      // the end of the period on this program
    std::function<void()> MovementTick;
    std::function<void()> MoveComputerUnits;
    TurnClockNetwork Network;
};

inline HookList ListHooks(const TurnClockHost& host) {
    const auto& [GamePaused, GameActive, DialogOpen, MusicPlaying, RestartTheme, EndTurn,
                 MovementTick, MoveComputerUnits, Network] = host;
    const auto& [Connected, Reconnect, TakeHostSecondsLeft, ReconnectInterval] = Network;
    return HookList("TurnClockHost")
        .Required("GamePaused", GamePaused)
        .Required("GameActive", GameActive)
        .Required("DialogOpen", DialogOpen)
        .Required("MusicPlaying", MusicPlaying)
        .Required("RestartTheme", RestartTheme)
        .Required("EndTurn", EndTurn)
        .Required("MovementTick", MovementTick)
        .Required("MoveComputerUnits", MoveComputerUnits)
        .Required("Network.Connected", Connected)
        .Required("Network.Reconnect", Reconnect)
        .Required("Network.TakeHostSecondsLeft", TakeHostSecondsLeft);
}

// The budget of the current period in seconds; never beyond what the 16-bit count of
// seconds left can hold, however many units the map has.
int32_t TurnBudget(const Game& game);

// One tick of the clock. In a network game only the host (player 1) runs the period's time;
// the other players count the host's figure down.
void TurnClockTick(Game& game, TurnClockState& clock, const TurnClockHost& host);

inline constexpr int kTurnClockIntervalMs = 1000;
inline constexpr int kPauseReminderSeconds = 20;
inline constexpr int kHostMessageSeconds = 30;    // the host's half-minute message
inline constexpr double kOthersPollSeconds = 0.1; // the wait for the other players' moves
// While the host waits for the other players (to finish at the time-out, or for their
// changes at the period's end), his call goes out again this often: a player whose
// connection was down when it went out, or whose answer was lost with it, hears it again.
inline constexpr double kRepeatCallSeconds = 10.0;
// A wait for the other players that lasts this long is told to the host.
inline constexpr double kFirstWaitingNoticeSeconds = 3.0;

} // namespace vellumar
