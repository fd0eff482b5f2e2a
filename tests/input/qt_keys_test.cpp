/*
 * Checks how a Qt key event becomes the key code and modifier bits that the game works with. Each
 * table row supplies a key, its modifiers and a press or release; the test builds the event,
 * passes it to KeystrokeOf and compares both results. The expected codes are Windows virtual-key
 * codes, which name the physical key rather than the character typed. The modifier bits add up:
 * Shift is 1, Ctrl 2 and Alt 4.
 */
#include "input/qt_keys.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace vellumar {
namespace {

struct QtKeyCase {
    // Also becomes the suffix of the test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    int key;
    // What the event itself reports. For a modifier key this may leave out the very key that is
    // going down, or still include the one coming up.
    Qt::KeyboardModifiers modifiers;
    // Decides the bit of a modifier key: Alt going down gives 4 whether or not the event reports
    // it, and Alt coming up gives 0.
    QEvent::Type type;
    int16_t keyCode;
    int16_t bits;
};

void PrintTo(const QtKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class QtKeyTable : public testing::TestWithParam<QtKeyCase> {};

TEST_P(QtKeyTable, GivesTheGamesKeyCodeAndModifiers) {
    const QtKeyCase& c = GetParam();
    // No text is passed, so the result can rest only on the type, key and modifiers.
    const QKeyEvent event(c.type, c.key, c.modifiers);
    const Keystroke got = KeystrokeOf(event);
    EXPECT_EQ(got.keyCode, c.keyCode);
    EXPECT_EQ(got.modifiers, c.bits);
}

constexpr auto kDown = QEvent::KeyPress;
constexpr auto kUp = QEvent::KeyRelease;
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

// Qt reports a shifted key by its character, so the exclamation mark must come back as the 1 key,
// code 49 with Shift. The keypad flag separates pad digits from the main row: 7 is 55 there but 96
// + 7 = 103 on the pad, while the pad's Enter and arrows share the codes of the ordinary keys. A
// key without a code gives 0. With Shift held, Ctrl going down gives 1 + 2 = 3 and coming up
// leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, QtKeyTable,
    testing::Values(
        QtKeyCase{"LetterA", Qt::Key_A, kNone, kDown, 65, 0},
        QtKeyCase{"ShiftCtrlAltA", Qt::Key_A,
                  Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, kDown, 65, 7},
        QtKeyCase{"Digit7", Qt::Key_7, kNone, kDown, 55, 0},
        QtKeyCase{"ShiftedDigitIsItsKey", Qt::Key_Exclam, Qt::ShiftModifier, kDown, 49, 1},
        QtKeyCase{"ShiftedZero", Qt::Key_ParenRight, Qt::ShiftModifier, kDown, 48, 1},
        QtKeyCase{"PadDigit", Qt::Key_7, Qt::KeypadModifier, kDown, 103, 0},
        QtKeyCase{"PadStar", Qt::Key_Asterisk, Qt::KeypadModifier, kDown, 106, 0},
        QtKeyCase{"PadPlus", Qt::Key_Plus, Qt::KeypadModifier, kDown, 107, 0},
        QtKeyCase{"PadMinus", Qt::Key_Minus, Qt::KeypadModifier, kDown, 109, 0},
        QtKeyCase{"PadPoint", Qt::Key_Period, Qt::KeypadModifier, kDown, 110, 0},
        QtKeyCase{"PadSlash", Qt::Key_Slash, Qt::KeypadModifier, kDown, 111, 0},
        QtKeyCase{"PadEnter", Qt::Key_Enter, Qt::KeypadModifier, kDown, 13, 0},
        QtKeyCase{"PadArrow", Qt::Key_Up, Qt::KeypadModifier, kDown, 38, 0},
        QtKeyCase{"F1", Qt::Key_F1, kNone, kDown, 112, 0},
        QtKeyCase{"AltF4", Qt::Key_F4, Qt::AltModifier, kDown, 115, 4},
        QtKeyCase{"F12", Qt::Key_F12, kNone, kDown, 123, 0},
        QtKeyCase{"CtrlPageUp", Qt::Key_PageUp, Qt::ControlModifier, kDown, 33, 2},
        QtKeyCase{"Left", Qt::Key_Left, kNone, kDown, 37, 0},
        QtKeyCase{"Down", Qt::Key_Down, kNone, kDown, 40, 0},
        QtKeyCase{"Backspace", Qt::Key_Backspace, kNone, kDown, 8, 0},
        QtKeyCase{"Escape", Qt::Key_Escape, kNone, kDown, 27, 0},
        QtKeyCase{"ShiftTabIsTab", Qt::Key_Backtab, Qt::ShiftModifier, kDown, 9, 1},
        QtKeyCase{"Delete", Qt::Key_Delete, kNone, kDown, 46, 0},
        QtKeyCase{"Applications", Qt::Key_Menu, kNone, kDown, 93, 0},
        QtKeyCase{"Semicolon", Qt::Key_Semicolon, kNone, kDown, 186, 0},
        QtKeyCase{"ShiftSlashIsQuestion", Qt::Key_Question, Qt::ShiftModifier, kDown, 191, 1},
        QtKeyCase{"Comma", Qt::Key_Comma, kNone, kDown, 188, 0},
        QtKeyCase{"Period", Qt::Key_Period, kNone, kDown, 190, 0},
        QtKeyCase{"Backquote", Qt::Key_QuoteLeft, kNone, kDown, 192, 0},
        QtKeyCase{"Apostrophe", Qt::Key_Apostrophe, kNone, kDown, 222, 0},
        QtKeyCase{"Brackets", Qt::Key_BracketRight, kNone, kDown, 221, 0},
        QtKeyCase{"Backslash", Qt::Key_Backslash, kNone, kDown, 220, 0},
        QtKeyCase{"UnknownKey", Qt::Key_VolumeUp, kNone, kDown, 0, 0},
        // A modifier key counts as held on its way down and as let go on its way up.
        QtKeyCase{"AltDownAlone", Qt::Key_Alt, kNone, kDown, 18, 4},
        QtKeyCase{"AltDownReported", Qt::Key_Alt, Qt::AltModifier, kDown, 18, 4},
        QtKeyCase{"AltUp", Qt::Key_Alt, Qt::AltModifier, kUp, 18, 0},
        QtKeyCase{"ShiftDown", Qt::Key_Shift, kNone, kDown, 16, 1},
        QtKeyCase{"ShiftUp", Qt::Key_Shift, Qt::ShiftModifier, kUp, 16, 0},
        QtKeyCase{"ControlDownWithShiftHeld", Qt::Key_Control, Qt::ShiftModifier, kDown, 17, 3},
        QtKeyCase{"ControlUpWithShiftHeld", Qt::Key_Control, Qt::ShiftModifier, kUp, 17, 1},
        QtKeyCase{"LetterUp", Qt::Key_B, Qt::ControlModifier, kUp, 66, 2}),
    [](const testing::TestParamInfo<QtKeyCase>& info) { return info.param.name; });

} // namespace
} // namespace vellumar
