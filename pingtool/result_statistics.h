#pragma once

#include "pingtool/echo_result_store.h"
#include "pingtool/rtt_summary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pingtool {

// The sliding windows whose loss the statistics give.
inline constexpr int64_t kLossWindowsMs[] = {kMinuteMs, 10 * kMinuteMs, kHourMs};
inline constexpr size_t kLossWindowCount = std::size(kLossWindowsMs);

// The newest result of an address: a loss, or a reply with its round trip.
struct LastResult {
    bool lost;
    uint32_t roundTripUs;
    bool operator==(const LastResult&) const = default;
};

// One address's line of the statistics.
struct AddressStatistics {
    std::string address;
    std::string host; // as typed for its newest result
    RttSummary total;
    std::optional<LastResult> last;       // nothing before the first result
    RttSummary windows[kLossWindowCount]; // as kLossWindowsMs
};

// The results of `series` at or after `startMs`. Whole results count by their own time; a
// bucket counts whole when any part of it lies at or after `startMs`, so a window reaches
// back at most one bucket's width further than asked where results are kept per bucket.
RttSummary SummarySince(const AddressSeries& series, int64_t startMs);

// Every address's statistics, with the windows ending at `nowMs`.
std::vector<AddressStatistics> Statistics(const EchoResultStore& store, int64_t nowMs);

} // namespace pingtool
