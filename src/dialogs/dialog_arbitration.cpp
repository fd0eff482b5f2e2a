/*
 * Settles who may use the one dialog window. PriorityOf ranks a question, OnArrival compares it
 * with DialogUpState and names the step to take, and TakeWindow records the new holder.
 */
#include "dialogs/dialog_arbitration.h"

namespace vellumar::dialogs {

bool HasLowPriorityDefault(std::string_view defaultLowPriorityString) {
    return defaultLowPriorityString != "null";
}

bool HasLowPriorityDefault(int16_t defaultLowPriorityReturn) {
    return defaultLowPriorityReturn != -1;
}

DialogPriority PriorityOf(bool callerGaveDefault, bool networkGame) {
    return callerGaveDefault && networkGame ? DialogPriority::Low : DialogPriority::High;
}

ArrivalStep OnArrival(const ModalDialogState& state, DialogPriority priority) {
    if (state.DialogUpState == 0) return ArrivalStep::TakeWindow;
    if (priority == DialogPriority::Low) return ArrivalStep::AnswerDefault;
    // The enum values match the numbers kept in DialogUpState, so any other non-zero state means
    // waiting.
    if (state.DialogUpState == static_cast<int16_t>(DialogPriority::Low))
        return ArrivalStep::PushAwayAndWait;
    return ArrivalStep::WaitForWindow;
}

// Overwrites the holder without a test, so call it once the window is free.
void TakeWindow(ModalDialogState& state, DialogPriority priority) {
    state.DialogUpState = static_cast<int16_t>(priority);
}

} // namespace vellumar::dialogs
