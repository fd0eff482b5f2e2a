// The run-time dialog: a dialog whose controls are made one by one, each placed relative
// to the one made before it. This is its shared state (one dialog at a time) and its
// layout arithmetic in twips; the window itself is GenDialog.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "dialogs/dialog_layout.h"

namespace vellumar::dialogs {

// The kind bit an event carries: which control array raised it.
enum GenDialogControlKind : int16_t {
    kTextBoxControl = 1,
    kOptionControl = 2,
    kListControl = 4,
    kCheckControl = 8,
    kCommandControl = 16,
    kFormControl = 32,
    kScrollControl = 64,
    kBoxControl = 128,
    kLabelControl = 256, // labels raise no events; the bit only names their array
};

// The event bit.
enum GenDialogEvent : int16_t {
    kEventGotFocus = 1,
    kEventLostFocus = 2,
    kEventKeyDown = 4,
    kEventKeyUp = 8,
    kEventKeyPress = 16,
    kEventChange = 32,
    kEventClick = 64,
    kEventDblClick = 128,
    kEventInitialize = 256,
    kEventUnload = 512,
    kEventScroll = 2048,
};

// A result slot holds nothing, a number or a text.
using ResultValue = std::variant<std::monostate, int32_t, std::string>;

inline constexpr int kResultSlots = 26; // 0..25; slot 0 is never written

struct GenDialogResult {
    std::array<ResultValue, kResultSlots> ResultSlots{};
    int16_t PressedButton = 0; // index + 1 of the button that closed the dialog, 0 none

    std::string Text(int slot) const; // a number as digits, nothing as ""
    int32_t Number(int slot) const;   // a text as its leading number, nothing as 0
    bool IsEmpty(int slot) const;
};

struct GenDialogState {
    int16_t GenDialogOpen = 0; // -1 while a run-time dialog is shown
    std::string GenDialogCode;
    GenDialogResult Result;
    int16_t GenDialogStarted = 0;
    int16_t GenDialogSkipNextEvent = 0;
    // What the map-building dialog's answers depend on.
    int16_t PlayerCount = 0;
    bool FactionsExist = false;
};

// The control arrays, in the order of their counters.
inline constexpr int kControlArrays = 9;

struct GenDialogLayout {
    int16_t TabCounter = 0; // never reset: tab order is creation order
    std::array<int16_t, kControlArrays> ControlCounters{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int16_t LastTop = 0;
    int16_t LastLeft = 0;
    int16_t LastHeight = 0;
    int16_t LastWidth = 0;
    int16_t LastBottom = 0;
    int16_t LastRight = 0;
    int16_t MaxRight = 0;
    int16_t MaxBottom = 0;
    std::string LastLabelCaption;
};

// The design text of the text box templates; a dialog without a text box reports it as
// its name text.
inline constexpr std::string_view kTemplateText = "Text1";

// A new dialog: the Last and Max values to 0 and every counter to -1 (the tab counter and
// the last label caption keep theirs).
void ResetLayout(GenDialogLayout& layout);

// Resolves a control's four layout values: 0 repeats the previous control's value, a
// negative top or left places it that far below or right of the previous control.
void CalcNewPosition(const GenDialogLayout& layout, int16_t& top, int16_t& left, int16_t& height,
                     int16_t& width);
// Records a control's rectangle as the last one and in the dialog's extent.
void CalcMax(GenDialogLayout& layout, int16_t top, int16_t left, int16_t height, int16_t width);
// Both, for a control being made: its resolved rectangle.
TwipRect PlaceControl(GenDialogLayout& layout, int16_t top, int16_t left, int16_t height,
                      int16_t width);

// The window's size and place: the extent plus the margins, centred on the screen (never
// at a negative edge).
TwipRect FormRect(const GenDialogLayout& layout, int16_t rightMargin, int16_t bottomMargin,
                  int32_t screenWidth, int32_t screenHeight);

} // namespace vellumar::dialogs
