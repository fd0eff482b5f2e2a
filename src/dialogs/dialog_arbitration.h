// Which question gets the dialog window. A question is of low priority when its caller gave
// a default to answer with and a network game is being played; a low-priority question
// never waits for the window, and a high-priority one pushes a low-priority one away.
#pragma once

#include <cstdint>
#include <string_view>

namespace vellumar::dialogs {

// Who holds the dialog window; others (the turn clock, the server-reply wait, the file
// chooser) only read it.
struct ModalDialogState {
    int16_t DialogUpState = 0; // 0 free, 1 a high-priority dialog, 2 a low-priority one
};

enum class DialogPriority : int16_t { High = 1, Low = 2 };

// The text defaults of the input box and the pick list: exactly "null" asks for no default.
bool HasLowPriorityDefault(std::string_view defaultLowPriorityString);
// The number default of the message box: -1 asks for no default.
bool HasLowPriorityDefault(int16_t defaultLowPriorityReturn);

// Low only when the caller gave a default and a network game is being played.
DialogPriority PriorityOf(bool callerGaveDefault, bool networkGame);

// What a question does on arrival, before it takes the window.
enum class ArrivalStep {
    TakeWindow,      // the window is free
    AnswerDefault,   // low priority and the window busy: answer the default, show nothing
    PushAwayAndWait, // high priority and a low-priority dialog up: close it, then wait
    WaitForWindow,   // high priority and a high-priority dialog up: wait until it closes
};
ArrivalStep OnArrival(const ModalDialogState& state, DialogPriority priority);

// The question takes the free window.
void TakeWindow(ModalDialogState& state, DialogPriority priority);

} // namespace vellumar::dialogs
