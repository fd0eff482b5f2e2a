#include "app/key_burst.h"

#include <QCoreApplication>
#include <QEvent>

namespace vellumar {
namespace {

// Keys of one burst come closer than this; a player who heard the answer to one key
// presses the next later.
constexpr int kBurstGapMs = 500;

bool SentByTheDesktop(const QEvent& event) {
    return event.spontaneous() &&
           (event.type() == QEvent::KeyPress || event.type() == QEvent::Close);
}

} // namespace

KeyBurst::KeyBurst() {
    quiet_.setSingleShot(true);
    quiet_.setInterval(kBurstGapMs);
    QCoreApplication::instance()->installEventFilter(this);
}

KeyBurst::~KeyBurst() {
    if (auto* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

void KeyBurst::Begin() {
    quiet_.start();
}

bool KeyBurst::eventFilter(QObject* watched, QEvent* event) {
    if (SentByTheDesktop(*event)) {
        latestWasClose_ = event->type() == QEvent::Close;
        if (Running()) quiet_.start();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vellumar
