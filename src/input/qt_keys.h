// The game's key codes from Qt key events. The game keeps the numeric key codes its key
// files and command values are written in (65 for A, 112 for F1, 190 for "."); this one
// table turns a Qt key, its modifiers and whether it was pressed or released into them.
#pragma once

#include <cstdint>

#include "input/key_map.h"

class QEvent;
class QKeyEvent;

namespace vellumar {

// The keystroke of a key event: the key code (0 for a key the game has no code for) and
// the modifier bits Shift 1, Control 2, Alt 4. A modifier key itself counts as held while
// it goes down and as let go when it comes up, whatever the platform reports.
Keystroke KeystrokeOf(const QKeyEvent& event);

// The key code alone of a Qt key (Qt::Key) on the main keyboard or, with `keypad`, on the
// number pad.
int16_t GameKeyCodeOf(int qtKey, bool keypad);

// The event as a press of Tab or Shift+Tab without Control or Alt, else null. The game's
// windows take it as a key of their own rather than as a move of the focus.
QKeyEvent* PlainTabPress(QEvent* event);

} // namespace vellumar
