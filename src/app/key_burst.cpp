#include "app/key_burst.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWindow>
#include <cstdint>

#include "dialogs/keyboard_grab.h"

namespace vellumar {

KeyBurst::KeyBurst() {
    QCoreApplication::instance()->installEventFilter(this);
}

KeyBurst::~KeyBurst() {
    if (auto* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

void KeyBurst::Begin() {
    running_ = true;
    // Looked at before the boxes' own handling, installed since, which holds the keys
    // behind a closing box: a key held there is a key of the burst all the same.
    if (auto* application = QCoreApplication::instance()) application->installEventFilter(this);
}

void KeyBurst::Note(std::optional<unsigned long> stamp, bool close) {
    latestWasClose_ = close;
    if (!stamp) return;
    // The window system's clock is 32 bits of milliseconds: the gap is taken modulo it.
    const auto gap = static_cast<uint32_t>(*stamp - latest_.value_or(*stamp));
    if (running_ && latest_ && gap >= kBurstGapMs) running_ = false;
    latest_ = stamp;
}

bool KeyBurst::eventFilter(QObject* watched, QEvent* event) {
    if (!event->spontaneous()) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto stamp = static_cast<const QKeyEvent*>(event)->timestamp();
        Note(stamp != 0 ? std::optional<unsigned long>(stamp) : std::nullopt, false);
    } else if (event->type() == QEvent::Close && watched->isWindowType()) {
        // Seen once, at the window; its widget is told of it after.
        const auto* window = static_cast<QWindow*>(watched);
        Note(window->handle() != nullptr ? dialogs::TakeDesktopCloseTime(window->winId())
                                         : std::nullopt,
             true);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vellumar
