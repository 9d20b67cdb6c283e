#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace pingtool {

// The pace of a run's rounds: each round starts an interval after the one before it
// started, or at once when that round took longer. The wait serves the window.
class RoundPace {
public:
    using Clock = std::chrono::steady_clock;
    using Interval = std::chrono::microseconds;

    void SetInterval(Interval interval) { interval_ = interval; }
    Interval Value() const { return interval_; }

    // A run begins: its first round starts at once.
    void Begin() { lastStart_.reset(); }
    // Waits, serving the window, until the next round may start, and marks its start.
    // False, at once, when `mustStop` holds after an event; the round then does not start.
    bool WaitForRound(const std::function<bool()>& mustStop);

private:
    Interval interval_{0};
    std::optional<Clock::time_point> lastStart_;
};

} // namespace pingtool
