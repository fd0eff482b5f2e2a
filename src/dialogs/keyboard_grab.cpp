#include "dialogs/keyboard_grab.h"

#include "dialogs/dialog_modality.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#endif

namespace vellumar::dialogs {
namespace {

// How long the keyboard is held as a box closes: the window manager has given the keyboard
// to the window under the box, and taken note of it, long before then (its own keys act on
// the window it has noted: Alt+F4 pressed before would close nothing), and its keys must not
// stay the program's for longer.
constexpr int kKeyboardHoldMs = 750;

// The native events of the window system read here (X's, through the toolkit's xcb).
constexpr const char* kNativeEventType = "xcb_generic_event_t";

#if __has_include(<xcb/xcb.h>)

// The window a key press or release is sent to, nullptr for any other event.
xcb_window_t* KeyEventWindow(void* message) {
    const int type = static_cast<const xcb_generic_event_t*>(message)->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return nullptr;
    return &static_cast<xcb_key_press_event_t*>(message)->event;
}

#else

WId* KeyEventWindow(void*) {
    return nullptr;
}

#endif

class KeyboardHold : public QObject, public QAbstractNativeEventFilter {
  public:
    KeyboardHold() {
        limit_.setSingleShot(true);
        limit_.setInterval(kKeyboardHoldMs);
        QObject::connect(&limit_, &QTimer::timeout, this, [this] { Release(); });
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool Held() const { return !holder_.isNull(); }

    void Hold(QWindow& next) {
        // A hold taken again moves it to the new window: the window system keeps the
        // keyboard the program's throughout.
        if (!next.setKeyboardGrabEnabled(true)) return Release();
        holder_ = &next;
        limit_.start();
    }

    void Release() {
        limit_.stop();
        if (QWindow* holder = holder_.data()) holder->setKeyboardGrabEnabled(false);
        holder_.clear();
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != kNativeEventType) return false;
        KeepKeyOfGoneWindow(message);
        return false; // the toolkit sees every event, as before
    }

  private:
    // A key the window system sent a box's window before the box went: the toolkit, which has
    // destroyed the window by now, would drop it unheard. It is sent on as if to the window
    // that has the keys now, where the held keys' rules take it.
    void KeepKeyOfGoneWindow(void* message) const {
        auto* window = KeyEventWindow(message);
        if (window == nullptr || IsWindowOfOurs(*window)) return;
        if (const QWindow* now = WindowWithTheKeys()) *window = now->winId();
    }

    static bool IsWindowOfOurs(WId id) {
        const auto windows = QGuiApplication::allWindows();
        return std::any_of(windows.begin(), windows.end(), [id](const QWindow* w) {
            return w->handle() != nullptr && w->winId() == id;
        });
    }

    // The window the keyboard is held for, else the focused one, else the window under the
    // boxes; nullptr when none is shown.
    const QWindow* WindowWithTheKeys() const {
        if (const QWindow* holder = holder_.data()) return holder;
        if (const QWindow* focus = QGuiApplication::focusWindow(); focus && focus->handle())
            return focus;
        return ShownWindowUnderBoxes();
    }

    QTimer limit_; // the hold ends then
    QPointer<QWindow> holder_;
};

KeyboardHold& Hold() {
    static auto* hold = new KeyboardHold; // lives as long as the program
    return *hold;
}

} // namespace

void HoldKeyboardFor(QWindow& next) {
    Hold().Hold(next);
}

void ReleaseKeyboard() {
    Hold().Release();
}

bool KeyboardHeld() {
    return Hold().Held();
}

} // namespace vellumar::dialogs
