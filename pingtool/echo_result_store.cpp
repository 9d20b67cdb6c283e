#include "pingtool/echo_result_store.h"

#include <algorithm>
#include <chrono>

namespace pingtool {
namespace {

int64_t FloorTo(int64_t timeMs, int64_t width) {
    int64_t start = timeMs - timeMs % width;
    return timeMs % width < 0 ? start - width : start;
}

RttSummary SummaryOf(const WholeResult& result) {
    RttSummary summary;
    if (result.lost)
        summary.AddLoss();
    else
        summary.AddReply(result.roundTripUs);
    return summary;
}

// Merges `summary` into the bucket of `width` that holds `timeMs`, appending one where
// needed. A time before the last bucket (the clock was set back) joins the last bucket, so
// the buckets stay in order.
void AddToBuckets(std::deque<ResultBucket>& buckets, int64_t timeMs, int64_t width,
                  const RttSummary& summary) {
    const int64_t start = FloorTo(timeMs, width);
    if (buckets.empty() || start > buckets.back().startMs)
        buckets.push_back({start, {}});
    buckets.back().summary.Merge(summary);
}

} // namespace

void AddressSeries::Add(const WholeResult& result) {
    recent_.push_back(result);
    total_.Merge(SummaryOf(result));
    if (!result.lost)
        lastRoundTripUs_ = result.roundTripUs;
    lastLost_ = result.lost;
    lastLabel_ = result.label;
}

void AddressSeries::ConsolidateOldest() {
    AddToSeconds(recent_.front());
    recent_.pop_front();
}

// Buckets of a second cover the last hour before this one; older seconds are merged into
// buckets of a minute, which bounds the buckets of a long run to one per minute.
void AddressSeries::AddToSeconds(const WholeResult& result) {
    AddToBuckets(seconds_, result.timeMs, kSecondMs, SummaryOf(result));
    const int64_t hourAgo = seconds_.back().startMs - kHourMs;
    while (seconds_.front().startMs < hourAgo) {
        AddToBuckets(minutes_, seconds_.front().startMs, kMinuteMs, seconds_.front().summary);
        seconds_.pop_front();
    }
}

void EchoResultStore::Add(const EchoResult& result) {
    const int64_t timeMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(result.time.time_since_epoch())
            .count();
    const size_t index = SeriesFor(result.address);
    WholeResult whole{timeMs, result.replied ? result.roundTripUs : 0, LabelFor(result),
                      result.replied ? 0u : 1u};
    series_[index].Add(whole);
    order_.push_back(static_cast<uint32_t>(index));
    if (order_.size() > wholeLimit_) {
        series_[order_.front()].ConsolidateOldest();
        order_.pop_front();
    }
    if (!firstMs_)
        firstMs_ = timeMs;
    lastMs_ = lastMs_ ? std::max(*lastMs_, timeMs) : timeMs;
    ++revision_;
}

void EchoResultStore::Clear() {
    series_.clear();
    seriesIndex_.clear();
    labels_.clear();
    labelIndex_.clear();
    order_.clear();
    lastSeries_ = 0;
    lastLabel_ = 0;
    firstMs_.reset();
    lastMs_.reset();
    ++revision_;
}

// A run sends to one address after another, so the last one is nearly always the one.
size_t EchoResultStore::SeriesFor(const std::string& address) {
    if (lastSeries_ < series_.size() && series_[lastSeries_].Address() == address)
        return lastSeries_;
    auto [found, added] = seriesIndex_.try_emplace(address, series_.size());
    if (added)
        series_.emplace_back(address);
    lastSeries_ = found->second;
    return lastSeries_;
}

uint32_t EchoResultStore::LabelFor(const EchoResult& result) {
    if (lastLabel_ < labels_.size()) {
        const ResultLabel& last = labels_[lastLabel_];
        if (last.replied == result.replied && last.host == result.host &&
            last.status == result.status)
            return lastLabel_;
    }
    auto [found, added] =
        labelIndex_.try_emplace(std::make_tuple(result.host, result.status, result.replied),
                                static_cast<uint32_t>(labels_.size()));
    if (added)
        labels_.push_back({result.host, result.status, result.replied});
    lastLabel_ = found->second;
    return lastLabel_;
}

void EchoResultStore::ForEachWhole(
    const std::function<void(const AddressSeries&, const WholeResult&)>& visit) const {
    std::vector<size_t> next(series_.size(), 0);
    for (uint32_t index : order_)
        visit(series_[index], series_[index].Recent()[next[index]++]);
}

} // namespace pingtool
