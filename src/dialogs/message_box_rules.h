// The message box's button sets and how the caption of the button that closed it becomes
// the answer (1 Ok, 2 Cancel, 6 Yes, 7 No).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellumar::dialogs {

inline constexpr std::string_view kRepeatMessageCaption = "Repeat Message";
// Escape on a box with no Cancel button (a yes/no question): the box stays, and says so.
inline constexpr std::string_view kAnswerYesOrNo = "Answer yes or no";
// The longest message text the window shows; the whole text is still spoken.
inline constexpr size_t kMessageBoxShownLength = 1200;

// Message box types beyond the yes/no and Ok of the services: yes, no and Cancel (which
// Escape clicks), and the mark added to a type that opens the box on its second button.
inline constexpr int16_t kMsgBoxYesNoCancel = 3;
inline constexpr int16_t kMsgBoxSecondOffered = 256;

struct MessageBoxButtons {
    std::array<std::string_view, 3> captions; // buttons 1 to 3; empty: not shown
    int cancelButton;                         // 1 to 3, the button Escape clicks; 0 none
};

// The buttons of a message box type; only the low four bits count. A type no caller uses
// gets the Ok button, so that every box can be closed.
const MessageBoxButtons& ButtonsOfType(int16_t dType2);

// The answer for the caption of the closing button, compared upper-cased; 0 for another.
int16_t AnswerFromCaption(std::string_view caption);

// The text the window shows: the first 1200 characters, not cutting a UTF-8 character.
std::string ShownMessageText(std::string_view text);

} // namespace vellumar::dialogs
