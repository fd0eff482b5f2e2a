// How a fight or a shot hands control back to move-or-attack.
#pragma once

#include <cstdint>

namespace vellumar {

enum class ActionEnd {
    CommonEnd,  // the action is over: the common end runs
    NextInCell, // the attacker won and the cell still holds units: fight the next one
    Stop,       // refused or not fired: ends without the common end
};

struct ActionStep {
    ActionEnd end = ActionEnd::CommonEnd;
    int16_t result = 0;     // the result move-or-attack returns
    bool alternate = false; // on Stop: the turn alternation step still runs
};

} // namespace vellumar
