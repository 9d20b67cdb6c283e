/*
 * Turns one address's columns of results into line pieces and loss times, and estimates how far
 * apart its echoes were. TraceColumns walks the columns in time order and starts a new piece after
 * a loss or a gap too wide for the given spacing. RunSpacingMs supplies such a spacing from the
 * newest results, as the median of their gaps.
 */
#include "pingtool/graph_trace.h"

#include <algorithm>

namespace pingtool {
namespace {

constexpr size_t kSpacingSample = 64;

double MillisecondsOf(uint32_t microseconds) {
    return static_cast<double>(microseconds) / 1000.0;
}

// Appends times newest first, leaving out those at or after toMs. It stops at 65 times, which make
// 64 gaps; times is shared between calls, so a later series only fills what the earlier ones left
// open.
template <typename Entries, typename TimeOf>
void TakeNewestTimes(const Entries& entries, TimeOf timeOf, int64_t toMs,
                     std::vector<int64_t>& times) {
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (times.size() > kSpacingSample)
            return;
        if (timeOf(*entry) < toMs)
            times.push_back(timeOf(*entry));
    }
}

} // namespace

AddressTrace TraceColumns(const std::vector<GraphColumn>& columns, int64_t fromMs, double columnMs,
                          double spacingMs) {
    AddressTrace trace;
    // Half a spacing of tolerance: with echoes 1000 ms apart and narrow columns, replies up to
    // 1500 ms apart are joined, while one missing echo leaves 2000 ms and breaks the line. Columns
    // wider than the spacing set the measure themselves.
    const double widestJoin = 1.5 * std::max(spacingMs, columnMs);
    bool joinNext = false;
    double lastReplyMs = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const GraphColumn& column = columns[i];
        const double timeMs =
            static_cast<double>(fromMs) + (static_cast<double>(i) + 0.5) * columnMs;
        if (column.lost > 0)
            trace.lossTimesMs.push_back(timeMs);
        if (column.replies == 0)
            continue;
        // A column with both replies and losses joins neither side, as where the loss fell among
        // the replies is not known here.
        const bool joins = joinNext && column.lost == 0 && timeMs - lastReplyMs <= widestJoin;
        if (!joins)
            trace.pieces.emplace_back();
        trace.pieces.back().push_back({timeMs, MillisecondsOf(column.minUs)});
        // Two points at the same time draw the column's range as an upright stroke.
        if (column.maxUs != column.minUs)
            trace.pieces.back().push_back({timeMs, MillisecondsOf(column.maxUs)});
        joinNext = column.lost == 0;
        lastReplyMs = timeMs;
    }
    return trace;
}

double RunSpacingMs(const AddressSeries& series, int64_t toMs) {
    std::vector<int64_t> times;
    TakeNewestTimes(
        series.Recent(), [](const WholeResult& r) { return r.timeMs; }, toMs, times);
    auto bucketStart = [](const ResultBucket& b) {
        return b.startMs;
    };
    TakeNewestTimes(series.Seconds(), bucketStart, toMs, times);
    TakeNewestTimes(series.Minutes(), bucketStart, toMs, times);
    // One time has no gap; with a spacing of 0, TraceColumns goes by the column width alone.
    if (times.size() < 2)
        return 0;
    std::vector<int64_t> gaps;
    for (size_t i = 1; i < times.size(); ++i)
        gaps.push_back(std::max<int64_t>(times[i - 1] - times[i], 0));
    // The median lets a single pause pass without effect: gaps of 1000, 9000 and 1000 give 1000,
    // where the mean would be over 3600.
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 2), gaps.end());
    return static_cast<double>(gaps[gaps.size() / 2]);
}

} // namespace pingtool
