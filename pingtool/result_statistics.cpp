/*
 * Computes statistics per address from results held at three grains: whole results, buckets of a
 * second and buckets of a minute. SummarySince adds all three into one RttSummary, relying on the
 * series to hold each echo in one grain only. Statistics calls it once per loss window and takes
 * the totals from the series.
 */
#include "pingtool/result_statistics.h"

namespace pingtool {
namespace {

// Walks back from the newest bucket and stops at the first that ended by `startMs`, so the buckets
// must be in ascending time order. With width 60000 and startMs 90000, a bucket starting at 60000
// counts whole and one starting at 30000 ends the walk.
void MergeBucketsSince(RttSummary& into, const std::deque<ResultBucket>& buckets, int64_t width,
                       int64_t startMs) {
    for (auto bucket = buckets.rbegin(); bucket != buckets.rend(); ++bucket) {
        if (bucket->startMs + width <= startMs)
            return;
        into.Merge(bucket->summary);
    }
}

std::optional<LastResult> LastOf(const AddressSeries& series) {
    if (series.Total().sent == 0)
        return std::nullopt;
    if (series.LastLost())
        return LastResult{true, 0};
    return LastResult{false, series.LastRoundTripUs().value_or(0)};
}

} // namespace

RttSummary SummarySince(const AddressSeries& series, int64_t startMs) {
    RttSummary summary;
    for (const WholeResult& result : series.Recent()) {
        // Older results are skipped one by one, so unlike the bucket walk this loop does not
        // depend on time order.
        if (result.timeMs < startMs)
            continue;
        if (result.lost)
            summary.AddLoss();
        else
            summary.AddReply(result.roundTripUs);
    }
    MergeBucketsSince(summary, series.Seconds(), kSecondMs, startMs);
    MergeBucketsSince(summary, series.Minutes(), kMinuteMs, startMs);
    return summary;
}

std::vector<AddressStatistics> Statistics(const EchoResultStore& store, int64_t nowMs) {
    std::vector<AddressStatistics> lines;
    for (const AddressSeries& series : store.Series()) {
        AddressStatistics line{series.Address(),
                               store.Label(series.LastLabel()).host,
                               series.Total(),
                               LastOf(series),
                               {}};
        for (size_t i = 0; i < kLossWindowCount; ++i)
            line.windows[i] = SummarySince(series, nowMs - kLossWindowsMs[i]);
        lines.push_back(line);
    }
    return lines;
}

} // namespace pingtool
