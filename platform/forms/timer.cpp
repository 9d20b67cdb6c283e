/*
 * Wraps a QTimer so that the constructor and both setters start or stop the countdown in one
 * place, Restart.
 */
#include "platform/forms/timer.h"

#include "platform/forms/application.h"
#include "platform/forms/connect.h"

namespace plat {

Timer::Timer(QObject* owner, int intervalMs, bool enabled)
    : QObject(owner), interval_(intervalMs), enabled_(enabled) {
    Connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer)
            OnTimer();
    });
    Restart();
}

void Timer::SetInterval(int intervalMs) {
    if (intervalMs == interval_)
        return;
    interval_ = intervalMs;
    Restart();
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Restart();
}

int Timer::RemainingTime() const {
    return enabled_ ? timer_.remainingTime() : -1;
}

void Timer::Restart() {
    timer_.stop();
    // QTimer would fire an interval of 0 on every pass of the event loop; here 0 or less leaves
    // the timer stopped, even while enabled.
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
}

} // namespace plat
