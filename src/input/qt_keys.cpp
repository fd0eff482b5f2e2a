/*
 * Translates Qt key events into the game's key codes and modifier bits. KeystrokeOf reads the
 * event's modifiers, corrects them when the key is itself a modifier, and asks GameKeyCodeOf for
 * the code. That tries the digit, letter and function-key ranges first, then the pad table for a
 * pad key, and last the common table. PlainTabPress stands apart and only tests an event. Nothing
 * here keeps state between calls.
 */
#include "input/qt_keys.h"

#include <QKeyEvent>

#include "input/key_names.h"

namespace vellumar {
namespace {

struct KeyRow {
    int qtKey;
    int16_t keyCode;
};

// Keys that are the same on the main keyboard and the pad. Shifted symbols of the main
// keyboard (Qt reports "!" for Shift+1) take the code of the key they are printed on,
// as on a US keyboard.
constexpr KeyRow kKeys[] = {
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_Menu, 93},
    {Qt::Key_NumLock, 144},
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
    {Qt::Key_ParenRight, 48},
    {Qt::Key_Exclam, 49},
    {Qt::Key_At, 50},
    {Qt::Key_NumberSign, 51},
    {Qt::Key_Dollar, 52},
    {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54},
    {Qt::Key_Ampersand, 55},
    {Qt::Key_Asterisk, 56},
    {Qt::Key_ParenLeft, 57},
};

// The pad's own codes where they differ from the main keyboard's.
constexpr KeyRow kPadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};

constexpr struct {
    int qtKey;
    int16_t bit;
} kModifierKeys[] = {
    {Qt::Key_Shift, kShiftBit},
    {Qt::Key_Control, kControlBit},
    {Qt::Key_Alt, kAltBit},
};

// Linear search in which the first matching row wins. A result of 0 means not found, so no row may
// use 0 as its code.
int16_t Find(const auto& rows, int qtKey) {
    for (const KeyRow& row : rows) {
        if (row.qtKey == qtKey) return row.keyCode;
    }
    return 0;
}

} // namespace

int16_t GameKeyCodeOf(int qtKey, bool keypad) {
    // Qt numbers the digit and letter keys by their character, 48 for 0 and 65 for A, so on the
    // main keyboard the value is already the code. Pad 5 gives 96 + 5 = 101.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<int16_t>(keypad ? 96 + (qtKey - Qt::Key_0) : qtKey);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<int16_t>(qtKey);
    // Key_F1 to Key_F24 are consecutive in Qt, so F3 gives 112 + 2 = 114.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<int16_t>(112 + (qtKey - Qt::Key_F1));
    // The pad table must come first: "*" on the pad is 106, but 56 in the common table. Pad keys
    // without a row of their own, such as Enter, fall through.
    if (keypad) {
        if (const int16_t code = Find(kPadKeys, qtKey)) return code;
    }
    return Find(kKeys, qtKey);
}

Keystroke KeystrokeOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held = event.modifiers();
    int16_t bits = static_cast<int16_t>((held.testFlag(Qt::ShiftModifier) ? kShiftBit : 0) |
                                        (held.testFlag(Qt::ControlModifier) ? kControlBit : 0) |
                                        (held.testFlag(Qt::AltModifier) ? kAltBit : 0));
    for (const auto& modifier : kModifierKeys) {
        if (event.key() != modifier.qtKey) continue;
        const bool down = event.type() == QEvent::KeyPress;
        // Only the event's own key is corrected. Letting go of Shift with Control held may arrive
        // as 3 and leaves 3 & ~1 = 2.
        bits = static_cast<int16_t>(down ? bits | modifier.bit : bits & ~modifier.bit);
    }
    return {GameKeyCodeOf(event.key(), held.testFlag(Qt::KeypadModifier)), bits};
}

QKeyEvent* PlainTabPress(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return nullptr;
    // The cast is valid only because the type was checked just before. The result is the caller's
    // own event, not a copy.
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // Shift is left out of the mask on purpose, since Qt usually reports Shift+Tab as Key_Backtab
    // with Shift held.
    if (!tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return nullptr;
    return key;
}

} // namespace vellumar
