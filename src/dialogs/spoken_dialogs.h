// The spoken questions every part of the program asks: the message box, the input box and
// the pick list. Each waits for the player in its own modal window while timers keep
// running, follows the priority rules of the one dialog window, and speaks its content.
#pragma once

#include <QObject>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/dialog_arbitration.h"
#include "dialogs/dialog_hooks.h"

class QEventLoop;
class QWidget;

namespace vellumar::dialogs {

class DialogWindow;

class SpokenDialogs : public QObject {
    Q_OBJECT
  public:
    explicit SpokenDialogs(DialogHooks hooks, QWidget* parent = nullptr);
    // What the dialogs speak and ask through; other windows of the program share them.
    const DialogHooks& Hooks() const { return hooks_; }

    // Message box: speaks the heading and the text, answers 1 Ok, 2 Cancel, 6 Yes, 7 No.
    // A default other than -1 makes it low-priority in a network game.
    int16_t MsgBox2(std::string_view textstring, int16_t dType2, std::string_view heading,
                    int16_t defaultLowPriorityReturn);
    // Input box: the text as the player left it on Ok, "" on Cancel. A default other than
    // exactly "null" makes it low-priority in a network game.
    std::string InputBox2(std::string_view textstring, std::string_view heading,
                          std::string_view defVal, std::string_view defaultLowPriorityString);
    // Whether the last input box was left by Escape or Cancel rather than confirmed.
    bool InputBoxCancelled() const { return inputBoxCancelled_; }
    // Pick list: the chosen line's value, or with ReturnValueAsPosition not 0 its number;
    // "" on Cancel and for a list without lines.
    std::string picklist(std::string_view list, int16_t returnValueAsPosition,
                         std::string_view defaultLowPriorityString);

    // Who holds the window; the turn clock and the waits read it.
    const ModalDialogState& State() const { return state_; }
    // The window that holds the screen, nullptr while it is free.
    DialogWindow* OpenWindow() const { return holder_; }

  signals:
    // A question's window is about to wait for the player.
    void windowShown(vellumar::dialogs::DialogWindow* window);

  private:
    // Runs the arrival rules; false when the question must answer its default at once.
    // Otherwise the window is free and has been taken for the question.
    bool Arrive(DialogPriority priority);
    void WaitForFreeWindow();
    void Pause(int milliseconds);
    // The window is free again: its state, its holder, and every question waiting for it.
    void Release();
    // Ends a question that kept the window to the end.
    void Finish();
    void Show(DialogWindow& window);

    DialogHooks hooks_;
    QWidget* parent_;
    ModalDialogState state_;
    DialogWindow* holder_ = nullptr;
    std::vector<QEventLoop*> waiting_;
    bool inputBoxCancelled_ = false;
};

} // namespace vellumar::dialogs
