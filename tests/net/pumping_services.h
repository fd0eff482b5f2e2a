// Recording services whose waits really wait, pumping Qt's events, so that sockets and
// timers run while the code under test waits; the clock is the real monotonic clock.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <string_view>

#include "support/recording_services.h"
#include "support/wait_until.h"

namespace vellumar::test {

inline void PumpFor(double seconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Runs the events (sockets, timers) until the condition holds; past the limit, a failure
// naming `what`. Objects deleted later stay until the test's own loop ends, as they did.
inline ::testing::AssertionResult PumpUntil(const std::function<bool()>& condition,
                                            std::string_view what, WaitLimit limit = kWaitLimit) {
    return WaitUntil(condition, limit, what,
                     [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
}

class PumpingServices : public RecordingServices {
  public:
    PumpingServices() { clock_.start(); }
    int16_t PauseWithInterrupt(double seconds, bool pumpEvents, bool, bool) override {
        pauses.push_back(seconds);
        if (pumpEvents) PumpFor(seconds);
        return -1;
    }
    double MonotonicSeconds() override { return clock_.elapsed() / 1000.0 + offset; }
    double offset = 0; // moves the clock ahead

  private:
    QElapsedTimer clock_;
};

} // namespace vellumar::test
