/*
 * Picks a step from a table of round ones, then walks the marks in local time and stores them in
 * UTC. The offset is one number for the whole span, so a clock change within it does not shift the
 * marks.
 */
#include "pingtool/graph_ticks.h"

#include <algorithm>

namespace pingtool {
namespace {

constexpr int64_t kS = 1000, kMin = 60 * kS, kH = 60 * kMin, kDay = 24 * kH;
constexpr int64_t kSteps[] = {100,       200,       500,       kS,       2 * kS,   5 * kS,
                              10 * kS,   15 * kS,   30 * kS,   kMin,     2 * kMin, 5 * kMin,
                              10 * kMin, 15 * kMin, 30 * kMin, kH,       2 * kH,   3 * kH,
                              6 * kH,    12 * kH,   kDay,      2 * kDay, 7 * kDay};

// The remainder takes the sign of the value, so negative times need their own case: with a step of
// 1000, 1500 goes up to 2000 and -1500 to -1000.
int64_t CeilTo(int64_t value, int64_t step) {
    const int64_t rest = value % step;
    return rest == 0 ? value : rest > 0 ? value - rest + step : value - rest;
}

// The quotient plus one is the most marks a span can hold wherever it starts. For 60 s and at most
// 7 marks, 5 s could give 13, and 10 s gives 7 and is taken.
int64_t StepFor(int64_t spanMs, int maxTicks) {
    const int64_t most = std::max(maxTicks, 1);
    for (int64_t step : kSteps)
        if (spanMs / step + 1 <= most)
            return step;
    const int64_t week = 7 * kDay;
    // Past the table, whole weeks: a span of 30 weeks with at most 5 marks gives 30 / 5 + 1 = 7
    // weeks.
    return (spanMs / week / most + 1) * week;
}

} // namespace

TimeTicks RoundTimeTicks(int64_t fromMs, int64_t toMs, int maxTicks, int64_t utcOffsetMs) {
    TimeTicks ticks;
    // A reversed span yields no marks and a step of 0.
    if (toMs < fromMs)
        return ticks;
    ticks.stepMs = StepFor(toMs - fromMs, maxTicks);
    for (int64_t local = CeilTo(fromMs + utcOffsetMs, ticks.stepMs); local - utcOffsetMs <= toMs;
         local += ticks.stepMs)
        ticks.timesMs.push_back(local - utcOffsetMs);
    return ticks;
}

} // namespace pingtool
