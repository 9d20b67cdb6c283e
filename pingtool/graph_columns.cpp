/*
 * Shares the results of one address out over equal columns of time, keeping per column the reply
 * extremes and the counts. Minutes, seconds and whole results pass through the same ColumnSampler,
 * and since the series holds them disjoint, no echo counts twice.
 */
#include "pingtool/graph_columns.h"

#include <algorithm>

namespace pingtool {
namespace {

class ColumnSampler {
public:
    // A span of at least 1 ms keeps ColumnAt from dividing by zero. A negative count gives no
    // columns.
    ColumnSampler(int64_t fromMs, int64_t toMs, int count)
        : fromMs_(fromMs), spanMs_(std::max<int64_t>(toMs - fromMs, 1)),
          columns_(static_cast<size_t>(std::max(count, 0))) {}

    void AddBuckets(const std::deque<ResultBucket>& buckets) {
        for (const ResultBucket& bucket : buckets) {
            const RttSummary& summary = bucket.summary;
            if (GraphColumn* column = ColumnAt(bucket.startMs))
                Add(*column, summary.Received(), summary.min, summary.max, summary.lost);
        }
    }

    void AddWhole(const std::deque<WholeResult>& results) {
        for (const WholeResult& result : results) {
            if (GraphColumn* column = ColumnAt(result.timeMs))
                Add(*column, result.lost ? 0 : 1, result.roundTripUs, result.roundTripUs,
                    result.lost);
        }
    }

    std::vector<GraphColumn> Take() { return std::move(columns_); }

private:
    GraphColumn* ColumnAt(int64_t timeMs) {
        if (timeMs < fromMs_ || timeMs >= fromMs_ + spanMs_ || columns_.empty())
            return nullptr;
        const int64_t count = static_cast<int64_t>(columns_.size());
        // Multiplies before dividing to keep the fraction. From 0 over 1000 ms with 4 columns, 999
        // gives 3996 / 1000 = 3, so the index stays below the count.
        return &columns_[static_cast<size_t>((timeMs - fromMs_) * count / spanMs_)];
    }

    static void Add(GraphColumn& column, uint64_t replies, uint32_t minUs, uint32_t maxUs,
                    uint64_t lost) {
        if (replies > 0) {
            // The first replies replace the initial 0, which would otherwise remain the minimum.
            // Losses alone leave the extremes untouched.
            column.minUs = column.replies == 0 ? minUs : std::min(column.minUs, minUs);
            column.maxUs = column.replies == 0 ? maxUs : std::max(column.maxUs, maxUs);
            column.replies += replies;
        }
        column.lost += lost;
    }

    int64_t fromMs_;
    int64_t spanMs_;
    std::vector<GraphColumn> columns_;
};

} // namespace

std::vector<GraphColumn> SampleColumns(const AddressSeries& series, int64_t fromMs, int64_t toMs,
                                       int count) {
    ColumnSampler sampler(fromMs, toMs, count);
    sampler.AddBuckets(series.Minutes());
    sampler.AddBuckets(series.Seconds());
    sampler.AddWhole(series.Recent());
    return sampler.Take();
}

} // namespace pingtool
