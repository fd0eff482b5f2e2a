// How a dialog holds the program while it waits for the player. The window system moves the
// keyboard focus to a new window a moment after it shows, and a key pressed in that moment
// still goes to the window under it; a window left to the toolkit's own modality would drop
// that key unheard. So the dialogs keep their modality here: while one is open, every key
// and window-system close meant for another window of the program goes to the newest open
// dialog instead, and clicks in the other windows are refused, as modality does. Keys pressed
// in a burst as a dialog closes (the window system still sends them to its window) are held
// and handed on, in the order pressed, to the box that comes up next, or the window under it.
// Once the main window has closed for good, no box opens and every key is dropped.
#pragma once

class QDialog;
class QObject;
class QWindow;

namespace vellumar::dialogs {

// Shows the dialog and runs events until it is done (closed by a control, a push or the
// window system). Dialogs opened meanwhile are held above it until they are done.
void RunDialog(QDialog& dialog);

// How many dialogs have been shown since the program started.
int DialogsShown();

// The newest dialog still open, nullptr when none is.
QDialog* OpenDialog();

// Where a key pressed now goes: the open dialog's focused control (the dialog when none
// holds the focus), else the focused widget, else the active window; nullptr when none.
QObject* KeyReceiver();

// The program's shown window that no box stands for (the main window), nullptr when none:
// the window under a box that closed, before the window system has given it the keyboard.
QWindow* ShownWindowUnderBoxes();

// Alt+F4 that came as a key where no game is played: the desktop's close of the window the
// keys go to (the newest box, which takes it as its Cancel, else the window under the
// boxes). It waits behind the keys held before it and is handed on once the key that
// brought it has been handled.
void CloseAsTheDesktopDoes();

// The main window has closed for good and the program ends with it: the keys held for the
// next box, and every key the window system still sends, are dropped (held, they would
// start something again in a window that is gone), and no box opens any more, so that
// every loop waiting for a box ends.
void EndWithMainWindow();

// True once the main window has closed for good: a loop that waits for keys ends.
bool ProgramEnding();

// A main window is made: the program (a test may make several, one after the other) runs
// until it closes for good.
void StartWithMainWindow();

} // namespace vellumar::dialogs
