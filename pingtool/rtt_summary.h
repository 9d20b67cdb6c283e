#pragma once

#include <cstdint>
#include <optional>

namespace pingtool {

// Sums of squares of round trips outgrow 64 bits after some billions of slow echoes; 128
// bits keep the deviation exact for any run this program can make.
__extension__ using WideSum = unsigned __int128;

// The echoes of one address over some stretch of time, reduced to what the statistics need:
// counts, the extremes and the sums of the round trips of the replies, in microseconds. Two
// summaries merge into the summary of both stretches with nothing lost, which is what lets old
// results be kept as one summary per time bucket.
struct RttSummary {
    uint64_t sent = 0;
    uint64_t lost = 0;
    uint32_t min = 0; // of the replies; meaningful only when there is one
    uint32_t max = 0;
    uint64_t sum = 0;
    WideSum sumOfSquares = 0;

    uint64_t Received() const { return sent - lost; }
    void AddReply(uint32_t roundTripUs);
    void AddLoss() {
        ++sent;
        ++lost;
    }
    void Merge(const RttSummary& other);

    // Percent of the echoes sent that got no reply; nothing when none was sent.
    std::optional<double> LossPercent() const;
    // Mean round trip of the replies; nothing without one.
    std::optional<double> Average() const;
    // The population standard deviation of the replies' round trips, as ping's closing
    // summary prints it under "mdev": sqrt(mean of squares - square of the mean).
    std::optional<double> MeanDeviation() const;
};

} // namespace pingtool
