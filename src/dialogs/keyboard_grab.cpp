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
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>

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

xcb_atom_t AtomNamed(xcb_connection_t* connection, std::string_view name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.data());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply != nullptr ? reply->atom : XCB_ATOM_NONE;
}

// The window manager's request that a window close (the desktop's close): its atoms.
struct CloseRequestAtoms {
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;
};

CloseRequestAtoms LookUpCloseRequestAtoms() {
    // Only the window system's own platform speaks to it (offscreen there is no desktop).
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return {};
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return {};
    return {AtomNamed(connection, "WM_PROTOCOLS"), AtomNamed(connection, "WM_DELETE_WINDOW")};
}

bool IsCloseRequest(const xcb_client_message_event_t& message, const CloseRequestAtoms& atoms) {
    return atoms.protocols != XCB_ATOM_NONE && message.format == 32 &&
           message.type == atoms.protocols && message.data.data32[0] == atoms.deleteWindow;
}

// The time the window manager stamped on its close request; nullopt for any other event,
// 0 when it gave none.
std::optional<unsigned long> CloseRequestTime(void* message, const CloseRequestAtoms& atoms) {
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    const int type = client->response_type & ~0x80;
    if (type != XCB_CLIENT_MESSAGE || !IsCloseRequest(*client, atoms)) return std::nullopt;
    return client->data.data32[1];
}

// The window a key press or release, or the desktop's close, is sent to; nullptr for any
// other event.
xcb_window_t* KeyOrCloseWindow(void* message, const CloseRequestAtoms& atoms) {
    const int type = static_cast<const xcb_generic_event_t*>(message)->response_type & ~0x80;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE)
        return &static_cast<xcb_key_press_event_t*>(message)->event;
    auto* client = static_cast<xcb_client_message_event_t*>(message);
    if (type == XCB_CLIENT_MESSAGE && IsCloseRequest(*client, atoms)) return &client->window;
    return nullptr;
}

#else

struct CloseRequestAtoms {};

CloseRequestAtoms LookUpCloseRequestAtoms() {
    return {};
}

WId* KeyOrCloseWindow(void*, const CloseRequestAtoms&) {
    return nullptr;
}

std::optional<unsigned long> CloseRequestTime(void*, const CloseRequestAtoms&) {
    return std::nullopt;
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
        KeepEventOfGoneWindow(message);
        RecordCloseTime(message);
        return false; // the toolkit sees every event, as before
    }

    std::optional<unsigned long> TakeCloseTime(WId window) {
        // The toolkit delivers the closes in the order the window system sent them: those
        // recorded before this one were delivered (or held) already.
        const auto found =
            std::find_if(closeTimes_.begin(), closeTimes_.end(),
                         [window](const CloseTime& c) { return c.window == window; });
        if (found == closeTimes_.end()) return std::nullopt;
        const unsigned long time = found->time;
        closeTimes_.erase(closeTimes_.begin(), found + 1);
        if (time == 0) return std::nullopt;
        return time;
    }

  private:
    // The toolkit's close event carries no time: the window manager's request does, and it
    // is kept until the close is delivered. A few are enough: closes not delivered within
    // a burst's length are past.
    static constexpr size_t kCloseTimesKept = 32;
    struct CloseTime {
        WId window;
        unsigned long time;
    };

    void RecordCloseTime(void* message) {
        const std::optional<unsigned long> time = CloseRequestTime(message, closeAtoms_);
        auto* window = KeyOrCloseWindow(message, closeAtoms_);
        if (!time || window == nullptr) return;
        closeTimes_.push_back({static_cast<WId>(*window), *time});
        if (closeTimes_.size() > kCloseTimesKept) closeTimes_.pop_front();
    }

    // A key or the desktop's close the window system sent a box's window before the box went:
    // the toolkit, which has destroyed the window by now, would drop it unheard. It is sent on
    // as if to the window that has the keys now, where the held keys' rules take it.
    void KeepEventOfGoneWindow(void* message) const {
        auto* window = KeyOrCloseWindow(message, closeAtoms_);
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

    std::deque<CloseTime> closeTimes_; // the closes not yet delivered, oldest first
    QTimer limit_;                     // the hold ends then
    QPointer<QWindow> holder_;
    const CloseRequestAtoms closeAtoms_ = LookUpCloseRequestAtoms();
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

std::optional<unsigned long> TakeDesktopCloseTime(WId window) {
    return Hold().TakeCloseTime(window);
}

} // namespace vellumar::dialogs
