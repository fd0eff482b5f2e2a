// Text at the window's edge: the game's byte strings become UTF-8 for the widgets (a string
// that is not valid UTF-8 is read as Windows-1252), and widgets' text comes back as UTF-8.
// Also the game key code of a Qt key event.
#pragma once

#include <QString>
#include <string>
#include <string_view>

class QKeyEvent;

namespace vellumar::dialogs {

QString ToWidgetText(std::string_view bytes);
std::string FromWidgetText(const QString& text);

// The game's key code of a key (letters upper-case, F1 112, keypad digits 96 to 105), 0 for
// a key without one; and its modifier bits (Shift 1, Ctrl 2, Alt 4).
int GameKeyCode(const QKeyEvent& event);
int GameShiftBits(const QKeyEvent& event);
// Return or the keypad's Enter.
bool IsEnterKey(const QKeyEvent& event);
// Alt+F4, the desktop's close of a window when the window manager takes it for itself.
bool IsAltF4(const QKeyEvent& event);

} // namespace vellumar::dialogs
