#pragma once

#include "pingtool/echo_result.h"
#include "pingtool/rtt_summary.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace pingtool {

inline constexpr int64_t kSecondMs = 1000;
inline constexpr int64_t kMinuteMs = 60 * kSecondMs;
inline constexpr int64_t kHourMs = 60 * kMinuteMs;

// What results share: the host as typed and the status. Stored once, named by index.
struct ResultLabel {
    std::string host;
    std::string status;
    bool replied;
};

// A result kept whole, in 16 bytes.
struct WholeResult {
    int64_t timeMs; // since the epoch
    uint32_t roundTripUs;
    uint32_t label : 31;
    uint32_t lost : 1;
};

// The results of one address that fell within [startMs, startMs + width).
struct ResultBucket {
    int64_t startMs;
    RttSummary summary;
};

// Everything kept of one address: its newest results whole, older ones per second, and those
// older than an hour before its newest per minute. The three hold disjoint results, oldest in
// the buckets.
class AddressSeries {
public:
    explicit AddressSeries(std::string address) : address_(std::move(address)) {}

    const std::string& Address() const { return address_; }
    // Every result ever added, exactly.
    const RttSummary& Total() const { return total_; }
    const std::deque<WholeResult>& Recent() const { return recent_; }
    const std::deque<ResultBucket>& Seconds() const { return seconds_; }
    const std::deque<ResultBucket>& Minutes() const { return minutes_; }
    // In microseconds, of the newest reply.
    std::optional<uint32_t> LastRoundTripUs() const { return lastRoundTripUs_; }
    // Whether the newest result was a loss; false while there is none.
    bool LastLost() const { return lastLost_; }
    uint32_t LastLabel() const { return lastLabel_; }

    void Add(const WholeResult& result);
    // Moves the oldest whole result into its bucket.
    void ConsolidateOldest();

private:
    void AddToSeconds(const WholeResult& result);

    std::string address_;
    RttSummary total_;
    std::deque<WholeResult> recent_;
    std::deque<ResultBucket> seconds_;
    std::deque<ResultBucket> minutes_;
    std::optional<uint32_t> lastRoundTripUs_;
    bool lastLost_ = false;
    uint32_t lastLabel_ = 0;
};

// Every echo result since the program started (or the last Clear), per address. At most
// `wholeLimit` results are kept whole, over all addresses; beyond that the oldest go into
// their address's buckets, so memory stays bounded however long a run goes, while counts,
// extremes and sums stay exact.
class EchoResultStore : public EchoResultFeed {
public:
    static constexpr size_t kDefaultWholeLimit = size_t{1} << 20;

    explicit EchoResultStore(size_t wholeLimit = kDefaultWholeLimit) : wholeLimit_(wholeLimit) {}

    void Add(const EchoResult& result) override;
    void Clear();

    // Changes with every Add and Clear, so that a reader can tell whether to look again.
    uint64_t Revision() const { return revision_; }
    // In the order their first result came.
    const std::vector<AddressSeries>& Series() const { return series_; }
    const ResultLabel& Label(uint32_t index) const { return labels_[index]; }
    size_t WholeCount() const { return order_.size(); }
    // The time of the first and of the newest result; nothing while the store is empty.
    std::optional<int64_t> FirstMs() const { return firstMs_; }
    std::optional<int64_t> LastMs() const { return lastMs_; }

    // Visits every result kept whole in the order they were added.
    void
    ForEachWhole(const std::function<void(const AddressSeries&, const WholeResult&)>& visit) const;

private:
    size_t SeriesFor(const std::string& address);
    uint32_t LabelFor(const EchoResult& result);

    size_t wholeLimit_;
    uint64_t revision_ = 0;
    std::vector<AddressSeries> series_;
    std::map<std::string, size_t> seriesIndex_;
    std::vector<ResultLabel> labels_;
    std::map<std::tuple<std::string, std::string, bool>, uint32_t> labelIndex_;
    // The series of each whole result, oldest first: which one to consolidate next.
    std::deque<uint32_t> order_;
    size_t lastSeries_ = 0;
    uint32_t lastLabel_ = 0;
    std::optional<int64_t> firstMs_;
    std::optional<int64_t> lastMs_;
};

} // namespace pingtool
