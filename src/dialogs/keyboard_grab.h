// No key is lost as one of the program's boxes closes. The window system takes the keyboard
// from a window as it goes, and the window manager gives it to the window under it only a
// moment later: keys pressed in that moment would reach no window of the program. So as a
// box's window goes, the program takes the keyboard for the window that is to have it next,
// and gives it back a short while later. Meanwhile the window manager's own keys do not
// reach it: Alt+F4 comes to the program as a key, and the program takes it for the desktop's
// close of the window it was meant for (the dialogs' modality does). And the keys the window
// system sent the box's window before it went, which the toolkit drops once it has destroyed
// the window, are handed to the window that has the keys now. Where the window system has no
// keyboard to take (offscreen), nothing is held.
#pragma once

#include <QWindow>
#include <optional>

namespace vellumar::dialogs {

// A box's window goes now and `next` is to have the keys: the keyboard is held for `next`
// for a short while (taken again, from then).
void HoldKeyboardFor(QWindow& next);

// Gives the keyboard back to the window system, if held.
void ReleaseKeyboard();

// True while the program holds the keyboard.
bool KeyboardHeld();

// The window system's time stamp (milliseconds) of the desktop's close now delivered to the
// window, taken off the record of the closes it sent; nullopt when it sent none there that
// is not yet taken, or stamped none (where there is no window system to ask).
std::optional<unsigned long> TakeDesktopCloseTime(WId window);

} // namespace vellumar::dialogs
