#include "pingtool/run/round_pace.h"

#include <QCoreApplication>
#include <QTimer>

namespace pingtool {
namespace {

// Serves the window until `deadline`; false as soon as `mustStop` holds after an event.
// The timer only wakes the loop; it never fires before its time, so the loop wakes at or
// after the deadline.
bool ServeUntil(RoundPace::Clock::time_point deadline, const std::function<bool()>& mustStop) {
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    while (!mustStop()) {
        const auto left = deadline - RoundPace::Clock::now();
        if (left <= RoundPace::Clock::duration::zero())
            return true;
        if (!wake.isActive())
            wake.start(std::chrono::ceil<std::chrono::milliseconds>(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return false;
}

} // namespace

// A round that starts late does not pull the ones after it earlier: the next start counts
// from when this one was due, or from now when it is overdue.
bool RoundPace::WaitForRound(const std::function<bool()>& mustStop) {
    if (interval_ == Interval::zero())
        return true;
    const Clock::time_point now = Clock::now();
    if (!lastStart_ || now >= *lastStart_ + interval_) {
        lastStart_ = now;
        return true;
    }
    const Clock::time_point due = *lastStart_ + interval_;
    if (!ServeUntil(due, mustStop))
        return false;
    lastStart_ = due;
    return true;
}

} // namespace pingtool
