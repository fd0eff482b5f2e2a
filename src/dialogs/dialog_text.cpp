/*
 * Converts text and keys between the game's forms and Qt's, with free functions that keep no
 * state. Incoming bytes are checked as UTF-8 first, and that check picks the decoder for the whole
 * string. Key events are reduced to a key code and separate modifier bits, which the dialogs pass
 * on together.
 */
#include "dialogs/dialog_text.h"

#include <QKeyEvent>
#include <array>

namespace vellumar::dialogs {
namespace {

// Windows-1252 in 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        if (lead < 0x80)
            extra = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            extra = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            extra = 3;
        else
            return false;
        // A sequence cut off by the end of the string is refused before the loop below reads past
        // it: a lone 0xC3 has extra 1, and 0 + 1 >= 1.
        if (extra > 0 && i + extra >= bytes.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

} // namespace

// One malformed sequence sends the whole string to the Windows-1252 reading, so valid multi-byte
// characters beside it come out as several characters each. Empty text passes the check.
QString ToWidgetText(std::string_view bytes) {
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and miss the table range;
        // 0x93 must become 147 to pick entry 19.
        const auto code = static_cast<unsigned char>(c);
        text.append(code >= 0x80 && code < 0xA0 ? QChar(kCp1252High[code - 0x80]) : QChar(code));
    }
    return text;
}

std::string FromWidgetText(const QString& text) {
    return text.toUtf8().toStdString();
}

int GameKeyCode(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    // Qt gives both digit rows the same key, so only the keypad flag parts them: 5 is 53 on the
    // main row, 101 on the keypad.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return keypad ? 96 + (key - Qt::Key_0) : key;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

// The bits add up, so Ctrl+Shift gives 3; other modifiers, the keypad flag included, leave no
// trace.
int GameShiftBits(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) |
           (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) |
           (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

bool IsEnterKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// Further modifiers don't matter: Shift+Alt+F4 counts too.
bool IsAltF4(const QKeyEvent& event) {
    return event.key() == Qt::Key_F4 && event.modifiers().testFlag(Qt::AltModifier);
}

} // namespace vellumar::dialogs
