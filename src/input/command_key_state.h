// What the placement, cursor, search, unit-list, memory and information keys keep between
// presses, and the doors to the parts of the program that live outside the core.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "reports/game_summary.h"
#include "world/cell.h"
#include "world/hook_list.h"

namespace vellumar {

struct CommandKeyDoors {
    // The message history in the select list (history type 0: every line).
    std::function<void(int16_t historyType)> DisplayHistory;
    // Answers the last chat line. The network connection sets it (its ReplyToChat); left
    // empty, Shift+Ctrl+R plays the error sound.
    std::function<void()> ReplyToChat;
    // What the game summary reads of the turn clock and the server.
    std::function<GameSummaryClock()> SummaryClock;
    // The plain (not spoken) password box of the debug lock: what it returns is compared
    // with DebugLockAnswer.
    std::function<std::string(std::string_view prompt)> AskPassword;
};

inline HookList ListHooks(const CommandKeyDoors& doors) {
    const auto& [DisplayHistory, ReplyToChat, SummaryClock, AskPassword] = doors;
    return HookList("CommandKeyDoors")
        .Required("DisplayHistory", DisplayHistory)
        .Required("ReplyToChat", ReplyToChat)
        .Required("SummaryClock", SummaryClock)
        .Required("AskPassword", AskPassword);
}

struct CommandKeyState {
    int16_t PlacementType = 0; // the unit type Space chose for placement; 0 none

    int16_t EventFound = 0; // -1: the contact step found a slot that still names a unit

    CellCoord MeasureAnchor; // x 0: not set
    int16_t MeasureAnchorUnit = 0;
    // Side, scope and unit type of the request, set aside while a one-off list is shown.
    int16_t SavedSide = 0, SavedScope = 0, SavedType = 0;

    std::string LastSearchText;

    std::string PausedBy; // the handle of the player who paused

    // The debug keys are a local setting, off unless the player switched them on; they
    // never work in a game played with others. The lock opens when the password door
    // returns DebugLockAnswer (the desktop compares digests, never the answer itself).
    int16_t DebugKeysAllowed = 0;
    std::string DebugLockAnswer;
    int16_t DebugUnlocked = 0;

    CommandKeyDoors Doors;
};

} // namespace vellumar
