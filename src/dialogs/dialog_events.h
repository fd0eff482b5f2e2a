// The one handler of every event of a run-time dialog: it voices the control that takes
// the focus, echoes typing, carries out what the dialog's code asks for ("FOLDER",
// "PICK", "MAPBUILD", "INPUTBOX", "MSGBOX"), stores the answers and closes the dialog.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/dialog_hooks.h"
#include "dialogs/gen_dialog_state.h"

namespace vellumar::dialogs {

// A list line's item data in a "FOLDER" dialog: the line stands for a folder. The handler
// goes by this, not by the line's text, so a file whose name holds "[folder]" stays a file.
inline constexpr int32_t kFolderLineData = 1;

// What the handler reads and does to the dialog's controls. A control that does not exist
// reads as empty (a text box 0 that does not exist reads as the template text).
class GenDialogControls {
  public:
    virtual ~GenDialogControls() = default;
    virtual bool Exists(int16_t kind, int16_t index) const = 0;
    virtual std::string WindowCaption() const = 0;
    // Caption of a label, button, check box or option button.
    virtual std::string Caption(int16_t kind, int16_t index) const = 0;
    virtual std::string Tag(int16_t kind, int16_t index) const = 0;
    // Text of a text box or multi-line box.
    virtual std::string Text(int16_t kind, int16_t index) const = 0;
    virtual void SetText(int16_t kind, int16_t index, const std::string& text) = 0;
    // Characters before the caret of a text box or multi-line box.
    virtual int Caret(int16_t kind, int16_t index) const = 0;
    // Value of a check box (0, 1, 2 greyed), option button (0 or not) or scroll bar.
    virtual int Value(int16_t kind, int16_t index) const = 0;
    virtual int ScrollMinimum(int16_t index) const = 0;
    virtual int ScrollMaximum(int16_t index) const = 0;
    virtual int ListIndex(int16_t index) const = 0; // -1 when no line is selected
    virtual int ListCount(int16_t index) const = 0;
    virtual std::string ListLine(int16_t index, int line) const = 0;
    virtual int32_t ListItemData(int16_t index, int line) const = 0;
    virtual void SetFocus(int16_t kind, int16_t index) = 0;
    // Moves the focus to a text box that now holds the text, with the caret after it and
    // nothing selected, as if the text had been typed there.
    virtual void TypeInto(int16_t kind, int16_t index, const std::string& text) {
        SetText(kind, index, text);
        SetFocus(kind, index);
    }
    // Presses a command button: its Click event reaches the handler at once.
    virtual void PressButton(int16_t index) = 0;
    // Unloads the dialog (its Unload event reaches the handler) and shows the main window.
    virtual void Close() = 0;
    virtual void Beep() = 0;
};

struct DialogEventArgs {
    int16_t kind = 0;
    int16_t index = 0;
    int16_t event = 0;
    int16_t code = 0;
    int16_t shift = 0;
};

void HandleDialogEvent(GenDialogState& state, GenDialogControls& controls, const DialogHooks& hooks,
                       const DialogEventArgs& args);

// The scroll bar's position as a whole percentage of its range, rounded half to even.
int ScrollPercent(int value, int minimum, int maximum);

} // namespace vellumar::dialogs
