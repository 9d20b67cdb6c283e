#pragma once

#include <cstdint>
#include <vector>

namespace pingtool {

// The marks of the time axis: round times of the local clock, a round step apart.
struct TimeTicks {
    int64_t stepMs = 0;
    std::vector<int64_t> timesMs; // since the epoch, in [from, to]
};

// The smallest step of 100, 200, 500 ms, 1, 2, 5, 10, 15, 30 s, 1, 2, 5, 10, 15, 30 min, 1, 2,
// 3, 6, 12 h, 1, 2, 7 days (and whole weeks beyond) that puts at most `maxTicks` marks on
// [fromMs, toMs], with the marks where the local clock, `utcOffsetMs` ahead of UTC, shows a
// multiple of the step.
TimeTicks RoundTimeTicks(int64_t fromMs, int64_t toMs, int maxTicks, int64_t utcOffsetMs);

} // namespace pingtool
