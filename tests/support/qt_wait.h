// Waiting in a front-end test: the event loop runs while the condition is looked at, and a
// modal dialog is worked by keys only once it holds the focus. On a loaded machine a window
// is shown, activated and given the focus one event-loop turn after another, some time
// apart; a key sent before then goes to the window behind it, and a modal dialog that never
// gets its key would hold the test until CTest kills it. Here every such wait has a limit
// and ends in a failure that says what was awaited.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "dialogs/dialog_modality.h"
#include "support/wait_until.h"

namespace vellumar::test {

// Looks at `done` with the event loop running between looks (timers fire, windows show).
template <class Condition>
::testing::AssertionResult QtWaitUntil(Condition&& done, WaitLimit limit, std::string_view what) {
    return WaitUntil(std::forward<Condition>(done), limit, what,
                     [] { QTest::qWait(static_cast<int>(kWaitStep.count())); });
}

// Whether `window` is shown, is the active window, and has given the focus to one of its
// widgets (when it has any that takes the focus).
inline bool HoldsFocus(const QWidget& window) {
    if (!window.isVisible() || QApplication::activeWindow() != &window) return false;
    if (window.focusWidget() != nullptr) return true;
    const auto children = window.findChildren<QWidget*>();
    return std::none_of(children.begin(), children.end(), [](const QWidget* child) {
        return child->isVisible() && child->focusPolicy() != Qt::NoFocus;
    });
}

// A key to the widget of `window` that has the focus (the window itself when none has).
inline void KeyToFocus(QWidget& window, Qt::Key key,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || target->window() != &window) target = window.focusWidget();
    QTest::keyClick(target != nullptr ? target : &window, key, modifiers);
}

// Ends a window a test has given up on, so that the call that waits on it returns.
inline void CloseLeftOpen(QWidget& window) {
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
        dialog->reject();
        // A yes/no question refuses every close but its answers.
        if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    } else
        window.close();
}

// A program's main window that counts the keys it is given, to show that a dialog open over
// it took them all.
struct KeyCountingWindow : QWidget {
    int keys = 0;
    // Shown and activated.
    ::testing::AssertionResult ShowActive() {
        show();
        return QtWaitUntil([this] { return HoldsFocus(*this); }, kWaitLimit, "the main window");
    }

  protected:
    void keyPressEvent(QKeyEvent* /*event*/) override { ++keys; }
};

using WindowAction = std::function<void(QWidget& window)>;

// Runs `action` once `ready` holds: for a window that a call shows and then waits on in its
// own event loop, so the test can act only from a timer. A window not ready within the
// limit, or still shown the limit after the action, fails the test naming `what` and is
// closed. The watch lives and dies with the window.
inline void WhenReady(QWidget& window, std::function<bool()> ready, WindowAction action,
                      std::string what, WaitLimit limit = kWaitLimit) {
    auto* look = new QTimer(&window);
    auto deadline = std::chrono::steady_clock::now() + limit;
    bool acted = false;
    const auto giveUp = [&window, look, what, limit](std::string_view why) {
        look->stop();
        ADD_FAILURE() << what << why << limit.count() << " ms";
        CloseLeftOpen(window);
    };
    QObject::connect(look, &QTimer::timeout, &window, [=, &window]() mutable {
        const bool late = std::chrono::steady_clock::now() >= deadline;
        if (acted) {
            if (!window.isVisible()) return look->stop();
            if (late) giveUp(" was still open after its action, for ");
            return;
        }
        if (ready()) {
            acted = true;
            deadline = std::chrono::steady_clock::now() + limit;
            return action(window);
        }
        if (late) giveUp(" was not ready (shown, with the focus) in ");
    });
    look->start(static_cast<int>(kWaitStep.count()));
}

// Runs `action` once `window` holds the focus, as WhenReady does.
inline void WhenHoldsFocus(QWidget& window, WindowAction action, std::string what,
                           WaitLimit limit = kWaitLimit) {
    WhenReady(
        window, [&window] { return HoldsFocus(window); }, std::move(action), std::move(what),
        limit);
}

// The action that presses one key in the window.
inline WindowAction KeyIn(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [key, modifiers](QWidget& window) { KeyToFocus(window, key, modifiers); };
}

// Acts in the next modal dialog once it holds the focus, for a call that opens one and
// returns only when it is closed:
//     const ModalWatch chooser(KeyIn(Qt::Key_Return), "the saved-game chooser");
//     run.Choose("Load a Previously-started Game");
// A dialog that does not come within the limit fails the test; from its coming on, it is
// watched as WhenHoldsFocus watches. The watch stops looking when it goes out of scope, and
// fails the test then if no dialog came at all.
class ModalWatch {
  public:
    ModalWatch(WindowAction action, std::string what, WaitLimit limit = kWaitLimit)
        : action_(std::move(action)), what_(std::move(what)), limit_(limit),
          deadline_(std::chrono::steady_clock::now() + limit) {
        QObject::connect(&look_, &QTimer::timeout, [this] { Look(); });
        look_.start(static_cast<int>(kWaitStep.count()));
    }
    ~ModalWatch() {
        look_.stop();
        if (!came_ && !::testing::Test::HasFailure())
            ADD_FAILURE() << "no modal dialog came for " << what_;
    }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

  private:
    void Look() {
        if (QWidget* modal = dialogs::OpenDialog()) {
            look_.stop();
            came_ = true;
            return WhenHoldsFocus(*modal, action_, what_, limit_);
        }
        if (std::chrono::steady_clock::now() < deadline_) return;
        look_.stop();
        came_ = true; // reported here
        ADD_FAILURE() << what_ << " did not open in " << limit_.count() << " ms";
    }

    WindowAction action_;
    std::string what_;
    WaitLimit limit_;
    std::chrono::steady_clock::time_point deadline_;
    QTimer look_;
    bool came_ = false;
};

} // namespace vellumar::test
