// What the movement tick keeps between calls: its re-entry guard, the next cell of the
// order being stepped, the time of the last finished-turn notice, and the values of the
// keyboard, dialog, report and network layers that the tick reads and writes (kept here
// until those subsystems hold them). Routines of subsystems not built yet are reached
// through the hand-overs, so a test can watch them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "world/cell.h"

namespace vellumar {

struct Game;

struct TickHandOvers {
    // Speaks the SelectedUnit in full (the focus hand-over with AnnounceFullUnit on).
    std::function<void(Game&, int16_t flag)> SpeakCurrentUnit;
    // The location history takes the MapCursor.
    std::function<void(Game&)> RememberLocation;
    // Closes the select list (unless it is sticky) and the menu list.
    std::function<void(Game&)> CloseSelectBox;
    std::function<void(Game&)> CloseListBox;
    // The name of what the player sees at the cell.
    std::function<std::string(Game&, int16_t player, int16_t x, int16_t y)> VisibleThingAtText;
};

TickHandOvers DefaultTickHandOvers();

struct TickState {
    int16_t TickRunning = 0; // -1 while a tick runs: a wait inside it must not start another
    CellCoord NextCell;      // the cell the order step proposes; (0, 0) at a tick's start
    // Monotonic seconds of the last " has finished their turn" notice; none: due at once.
    std::optional<double> FinishedNoticeTime;
    // Monotonic seconds of the host's last "Waiting for" chat to the game.
    std::optional<double> WaitingChatTime;

    int16_t LastFocusUnit = 0;            // the unit whose focus cues played last
    int16_t StickyMode = 0;               // -1: the select list stays open after a command
    int16_t PeriodEnding = 0;             // -1 while the change of period is under way
    std::vector<int32_t> CellLockKeys{0}; // keys (x * 100 + y) of the cells locked now

    TickHandOvers HandOvers = DefaultTickHandOvers();
};

} // namespace vellumar
