#include "dialogs/dialog_modality.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace vellumar::dialogs {
namespace {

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

// Installed on the application while a dialog is open: a key meant for another window goes
// to the dialog's window, which hands it to its focused control as it does its own keys;
// clicks in another window are refused.
class DialogModality : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool key = IsKeyEvent(type);
        const bool closing = type == QEvent::Close && event->spontaneous();
        if (!key && !closing && !IsPointerEvent(type)) return false;
        if (!watched->isWidgetType() && !watched->isWindowType()) return false;
        // A popup (a menu of a control) takes the keys while it is open.
        if (QApplication::activePopupWidget() != nullptr) return false;
        QDialog* dialog = OpenDialog();
        if (dialog == nullptr || WithinDialog(*watched, *dialog)) return false;
        // A window-system close (the desktop's Alt+F4) is the player's too: it closes the
        // dialog, and the window under it stays.
        if (key || closing) {
            QObject* window = dialog->windowHandle();
            QCoreApplication::sendEvent(window != nullptr ? window : dialog, event);
        }
        return true;
    }
};

DialogModality& Modality() {
    static auto* modality = new DialogModality; // lives as long as the program
    return *modality;
}

} // namespace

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

void RunDialog(QDialog& dialog) {
    auto& running = RunningDialogs();
    if (running.empty()) QCoreApplication::instance()->installEventFilter(&Modality());
    running.emplace_back(&dialog);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    if (dialog.isVisible()) loop.exec();
    std::erase_if(running,
                  [&dialog](const QPointer<QDialog>& d) { return d.isNull() || d == &dialog; });
    if (running.empty()) QCoreApplication::instance()->removeEventFilter(&Modality());
}

} // namespace vellumar::dialogs
