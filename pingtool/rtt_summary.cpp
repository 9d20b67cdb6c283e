/*
 * Reduces round trips to counts, extremes and sums, and derives loss, mean and deviation from them
 * on demand. Adding and merging use whole numbers, so their order does not change the outcome;
 * rounding enters only in the derived figures.
 */
#include "pingtool/rtt_summary.h"

#include <algorithm>
#include <cmath>

namespace pingtool {

void RttSummary::AddReply(uint32_t roundTripUs) {
    // Taken before `sent` grows, because Received() is computed from it. The first reply must
    // replace the initial min of 0, which would otherwise stay the minimum.
    const bool first = Received() == 0;
    ++sent;
    min = first ? roundTripUs : std::min(min, roundTripUs);
    max = first ? roundTripUs : std::max(max, roundTripUs);
    sum += roundTripUs;
    // Widened before multiplying: a 32-bit product would wrap from 65536 us on.
    sumOfSquares += static_cast<WideSum>(roundTripUs) * roundTripUs;
}

void RttSummary::Merge(const RttSummary& other) {
    // A summary of losses alone has a min of 0 that no reply produced, so it adds its counts but
    // leaves the extremes untouched.
    if (other.Received() > 0) {
        const bool first = Received() == 0;
        min = first ? other.min : std::min(min, other.min);
        max = first ? other.max : std::max(max, other.max);
    }
    sent += other.sent;
    lost += other.lost;
    sum += other.sum;
    sumOfSquares += other.sumOfSquares;
}

std::optional<double> RttSummary::LossPercent() const {
    if (sent == 0)
        return std::nullopt;
    return 100.0 * static_cast<double>(lost) / static_cast<double>(sent);
}

std::optional<double> RttSummary::Average() const {
    if (Received() == 0)
        return std::nullopt;
    return static_cast<double>(sum) / static_cast<double>(Received());
}

// n * sum(x^2) - (sum x)^2 is n^2 times the variance and, in whole numbers, exact; only the
// last division and the root are rounded.
std::optional<double> RttSummary::MeanDeviation() const {
    const uint64_t n = Received();
    if (n == 0)
        return std::nullopt;
    // Round trips of 1 and 3 give 2 * 10 - 4 * 4 = 4; the root, 2, divided by n = 2 is a deviation
    // of 1.
    const WideSum scaled = static_cast<WideSum>(n) * sumOfSquares;
    const WideSum squaredSum = static_cast<WideSum>(sum) * sum;
    const WideSum spread = scaled > squaredSum ? scaled - squaredSum : 0;
    return static_cast<double>(std::sqrt(static_cast<long double>(spread)) /
                               static_cast<long double>(n));
}

} // namespace pingtool
