// The turn clock: the one-second tick of the main window. It plays the pause reminder,
// starts the theme again when nothing plays, counts the players' playing time, moves the
// computer players in the continuous turn modes, and runs the time of the current period:
// its budget, the spoken countdown, the time-out with its forced moves and the period's end.
// All times come from the monotonic clock of the game's services.
#pragma once

#include <cstdint>
#include <functional>

namespace vellumar {

struct Game;

struct TurnClockState {
    int32_t TurnBudgetSeconds = 0;
    int16_t TurnSecondsLeft = 0;
    double ComputerMoveTime = 0;      // monotonic seconds of the last computer move slice
    int16_t ComputerMoveInterval = 0; // seconds between two slices in clock-paced turns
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
};

// The budget of the current period in seconds; never beyond what the 16-bit count of
// seconds left can hold, however many units the map has.
int32_t TurnBudget(const Game& game);

// One tick of the clock (a game that is not played over the network).
void TurnClockTick(Game& game, TurnClockState& clock, const TurnClockHost& host);

inline constexpr int kTurnClockIntervalMs = 1000;
inline constexpr int kPauseReminderSeconds = 20;

} // namespace vellumar
