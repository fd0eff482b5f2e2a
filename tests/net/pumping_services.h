// Recording services whose waits really wait, pumping Qt's events, so that sockets and
// timers run while the code under test waits; the clock is the real monotonic clock.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

#include "support/recording_services.h"

namespace vellumar::test {

inline void PumpFor(double seconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Pumps events until the condition holds or the time is up; whether it held.
inline bool PumpUntil(const std::function<bool()>& condition, double seconds = 10) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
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
