#include "dialogs/dialog_modality.h"

#include "dialogs/dialog_text.h"
#include "dialogs/keyboard_grab.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace vellumar::dialogs {
namespace {

int& ShownCount() {
    static int shown = 0;
    return shown;
}

bool& Ending() {
    static bool ending = false;
    return ending;
}

// The dialogs being run, oldest first.
std::vector<QPointer<QDialog>>& RunningDialogs() {
    static std::vector<QPointer<QDialog>> running;
    return running;
}

bool IsKeyEvent(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease ||
           type == QEvent::ShortcutOverride;
}

bool IsPointerEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Whether the object is the dialog's or a window the dialog itself opened.
bool WithinDialog(const QObject& watched, const QDialog& dialog) {
    if (watched.isWidgetType()) {
        for (auto* w = static_cast<const QWidget*>(&watched); w != nullptr; w = w->parentWidget())
            if (w == &dialog) return true;
        return false;
    }
    const QWindow* own = dialog.windowHandle();
    for (auto* w = static_cast<const QWindow*>(&watched); w != nullptr;
         w = w->parent(QWindow::IncludeTransients))
        if (w == own) return true;
    return false;
}

bool IsShownWindow(const QObject& watched) {
    if (watched.isWindowType()) return static_cast<const QWindow&>(watched).isVisible();
    return true;
}

// Where a held key goes now: the newest open dialog's window; while a dialog closes (the
// next may come up), nowhere yet (nullptr); else the window that has the keyboard, else the
// window the key was sent to, while it is shown, else the window under the boxes (the box
// it was sent to is gone, and the window system has not yet handed the keyboard back).
// `dropped` when no window can take it.
QObject* HeldKeyTarget(QObject* sentTo, bool& dropped) {
    dropped = false;
    if (QDialog* dialog = OpenDialog())
        return dialog->windowHandle() != nullptr ? static_cast<QObject*>(dialog->windowHandle())
                                                 : dialog;
    if (!RunningDialogs().empty()) return nullptr;
    if (QWindow* focus = QGuiApplication::focusWindow()) return focus;
    if (sentTo != nullptr && IsShownWindow(*sentTo)) return sentTo;
    if (QWindow* under = ShownWindowUnderBoxes()) return under;
    dropped = true;
    return nullptr;
}

// The desktop's close of the window a held key is handed to (a box's window, or the box).
void CloseWindowOf(QObject& target) {
    QWindow* window = target.isWindowType() ? static_cast<QWindow*>(&target)
                                            : static_cast<QWidget&>(target).windowHandle();
    if (window != nullptr)
        window->close();
    else if (target.isWidgetType())
        static_cast<QWidget&>(target).close();
}

// Keys that reached no box able to take them: sent to a window that is no longer shown (a
// box closed under a burst of keys still gets what the window system sent it before it
// learned of the close), or pressed while a box was closing. They are handed on, in the
// order pressed, to the topmost box once the program runs events again: one at a time, so
// that a key that closes a box leaves the next one to the box that comes up after it.
// Keys pressed while some are held wait behind them. So does the desktop's close that
// came as a key (Alt+F4 while the program held the keyboard).
class HeldKeys : public QObject {
  public:
    bool Holding() const { return !keys_.empty(); }

    void Drop() { keys_.clear(); }

    void Hold(QObject& sentTo, const QKeyEvent& key) {
        keys_.push_back({&sentTo, std::unique_ptr<QKeyEvent>(key.clone())});
        AskForDelivery(0);
    }

    void HoldDesktopClose(QObject& sentTo) {
        keys_.push_back({&sentTo, nullptr});
        AskForDelivery(0);
    }

    // While a box closes, keys are held, not delivered.
    bool closing = false;

    // Hands the held keys on, in order, while a window can take them.
    void Deliver() {
        if (ProgramEnding()) return Drop();
        while (!keys_.empty()) {
            bool dropped = false;
            QObject* target = closing ? nullptr : HeldKeyTarget(keys_.front().sentTo, dropped);
            if (target == nullptr && !dropped) return AskForDelivery(kRetryMs);
            const HeldKey key = std::move(keys_.front());
            keys_.pop_front();
            if (dropped) continue;
            const QDialog* before = OpenDialog();
            if (key.event != nullptr)
                QCoreApplication::sendEvent(target, key.event.get());
            else
                CloseWindowOf(*target);
            // A box closed or opened: the next key waits for events to run again, when
            // the box that comes up has been shown.
            if (OpenDialog() != before) return AskForDelivery(0);
        }
    }

  private:
    // How long held keys wait when no window can take them yet.
    static constexpr int kRetryMs = 50;

    void AskForDelivery(int delayMs) {
        if (deliveryAsked_) return;
        deliveryAsked_ = true;
        QTimer::singleShot(delayMs, this, [this] {
            deliveryAsked_ = false;
            Deliver();
        });
    }

    struct HeldKey {
        QPointer<QObject> sentTo;
        std::unique_ptr<QKeyEvent> event; // nullptr: the desktop's close
    };
    std::deque<HeldKey> keys_;
    bool deliveryAsked_ = false;
};

HeldKeys& Held() {
    static auto* held = new HeldKeys; // lives as long as the program
    return *held;
}

// Installed on the application once a dialog has been open: a key meant for another window
// goes to the dialog's window, which hands it to its focused control as it does its own
// keys; clicks in another window are refused. A key the window system sends where no box
// can take it is held for the topmost box (HeldKeys).
class DialogModality : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::WindowActivate) KeepDialogActive(*watched);
        const bool key = IsKeyEvent(type);
        const bool closing = type == QEvent::Close && event->spontaneous();
        if (!key && !closing && !IsPointerEvent(type)) return false;
        // The program ends: the keys and clicks the window system still sends reach nothing.
        if (ProgramEnding() && event->spontaneous() && !closing) return true;
        if (!watched->isWidgetType() && !watched->isWindowType()) return false;
        if (key && event->spontaneous() && HoldKey(*watched, *event)) return true;
        // The desktop's close of a box that has just closed (sent before the window system
        // learned of it) is the player's all the same: as his keys, it waits for the box that
        // comes up next, or goes to the window under it, rather than being lost unheard.
        if (closing && !IsShownWindow(*watched)) {
            Held().HoldDesktopClose(*watched);
            return true;
        }
        // A popup (a menu of a control) takes the keys while it is open.
        if (QApplication::activePopupWidget() != nullptr) return false;
        QDialog* dialog = OpenDialog();
        if (dialog == nullptr || WithinDialog(*watched, *dialog)) return false;
        // A window-system close (the desktop's Alt+F4) is the player's too: it goes to the
        // dialog, which answers it as its Cancel does (a yes/no question stays), and the
        // window under it stays.
        if (key || closing) {
            QObject* window = dialog->windowHandle();
            QCoreApplication::sendEvent(window != nullptr ? window : dialog, event);
        }
        return true;
    }

  private:
    // The desktop may activate another window of the program under an open dialog (from
    // its taskbar, or to close it): the dialog takes the activation back, so the keyboard
    // focus, and with it the screen reader, stays where the keys go.
    static void KeepDialogActive(QObject& watched) {
        if (!watched.isWidgetType() || !static_cast<QWidget&>(watched).isWindow()) return;
        if (QApplication::activePopupWidget() != nullptr) return;
        QDialog* dialog = OpenDialog();
        if (dialog == nullptr || WithinDialog(watched, *dialog)) return;
        QTimer::singleShot(0, dialog, [dialog] {
            if (!dialog->isVisible()) return;
            dialog->raise();
            dialog->activateWindow();
        });
    }

    // True when the key is held rather than delivered now.
    static bool HoldKey(QObject& watched, QEvent& event) {
        HeldKeys& held = Held();
        // Keys held before go first, to where they can go now.
        if (held.Holding() && !held.closing) held.Deliver();
        const auto& key = static_cast<const QKeyEvent&>(event);
        // While the program holds the keyboard, the window manager's Alt+F4 comes as a key:
        // it is the desktop's close all the same, in its place among the keys.
        const bool desktopClose = KeyboardHeld() && IsAltF4(key);
        const bool hold = desktopClose || held.closing || held.Holding() || !IsShownWindow(watched);
        if (!hold) return false;
        // The press and release that follow decide; Qt's shortcut check is not a key.
        if (event.type() == QEvent::ShortcutOverride) return true;
        if (!desktopClose)
            held.Hold(watched, key);
        else if (event.type() == QEvent::KeyPress)
            held.HoldDesktopClose(watched);
        return true;
    }
};

DialogModality& Modality() {
    static auto* modality = new DialogModality; // lives as long as the program
    return *modality;
}

void InstallModality() {
    // Installed once and kept: keys held for the topmost box may outlive the last dialog.
    [[maybe_unused]] static const bool installed =
        (QCoreApplication::instance()->installEventFilter(&Modality()), true);
}

// The window that is to have the keys once the dialog has closed: the newest other dialog
// still shown, else the window under the boxes; nullptr when none.
QWindow* NextKeyWindow(const QDialog& closing) {
    const auto& running = RunningDialogs();
    for (auto it = running.rbegin(); it != running.rend(); ++it) {
        const QDialog* d = it->data();
        if (d != nullptr && d != &closing && d->isVisible() && d->windowHandle() != nullptr)
            return d->windowHandle();
    }
    return ShownWindowUnderBoxes();
}

// The window leaves the screen before the dialog tells it has closed: the hold is taken
// there, before the window system takes the keyboard from it.
QMetaObject::Connection HoldKeyboardAsItCloses(QDialog& dialog) {
    QWindow* window = dialog.windowHandle();
    if (window == nullptr) return {};
    return QObject::connect(window, &QWindow::visibleChanged, &dialog, [&dialog](bool visible) {
        if (visible || dialog.windowHandle() == nullptr) return;
        if (QWindow* next = NextKeyWindow(dialog)) HoldKeyboardFor(*next);
    });
}

} // namespace

// The program's shown window that no box stands for (the main window), nullptr when none:
// the window under a box that closed, before the window system has given it the keyboard.
QWindow* ShownWindowUnderBoxes() {
    const auto windows = QGuiApplication::topLevelWindows();
    const auto under = std::find_if(windows.begin(), windows.end(), [](const QWindow* w) {
        return w->isVisible() && w->transientParent() == nullptr && w->type() == Qt::Window;
    });
    return under != windows.end() ? *under : nullptr;
}

int DialogsShown() {
    return ShownCount();
}

QDialog* OpenDialog() {
    const auto& running = RunningDialogs();
    for (auto it = running.rbegin(); it != running.rend(); ++it) {
        if (!it->isNull() && (*it)->isVisible()) return it->data();
    }
    return nullptr;
}

QObject* KeyReceiver() {
    if (QDialog* dialog = OpenDialog())
        return dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return QApplication::activeWindow();
}

void CloseAsTheDesktopDoes() {
    if (ProgramEnding()) return;
    QObject* target = OpenDialog();
    if (target == nullptr) target = ShownWindowUnderBoxes();
    if (target == nullptr) return;
    InstallModality();
    Held().HoldDesktopClose(*target);
}

void EndWithMainWindow() {
    Ending() = true;
    Held().Drop();
    ReleaseKeyboard();
    InstallModality();
}

bool ProgramEnding() {
    return Ending();
}

void StartWithMainWindow() {
    Ending() = false;
}

void RunDialog(QDialog& dialog) {
    // A box asked for as the program ends is never shown: it is left as its Cancel leaves it.
    if (ProgramEnding()) return;
    auto& running = RunningDialogs();
    InstallModality();
    running.emplace_back(&dialog);
    ++ShownCount();
    {
        // A dialog opened while another closes is not closing: its keys reach it.
        const QScopedValueRollback open(Held().closing, false);
        QEventLoop loop;
        // Keys the toolkit hands out after the one that closed the box, before its loop
        // ends, are held from the moment it closes: the window under it is not theirs.
        QObject::connect(&dialog, &QDialog::finished, &loop, [&loop] {
            Held().closing = true;
            loop.quit();
        });
        dialog.show();
        // As the box's window goes, the keyboard is held for the window that is to have it
        // next, so that no key pressed meanwhile is lost.
        const QMetaObject::Connection holding = HoldKeyboardAsItCloses(dialog);
        if (dialog.isVisible()) loop.exec();
        QObject::disconnect(holding);
    }
    std::erase_if(running,
                  [&dialog](const QPointer<QDialog>& d) { return d.isNull() || d == &dialog; });
    // Keys the window system sent the closed window before it learned of the close arrive
    // while its window still exists (once destroyed, they would be dropped unheard); they
    // are held for the box that comes up next, or the window under it.
    const QScopedValueRollback closing(Held().closing, true);
    QGuiApplication::sync();
}

} // namespace vellumar::dialogs
