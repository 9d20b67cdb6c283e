#pragma once

#include "pingtool/run/round_pace.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The interval between a run's rounds as the user last set it, kept for that user.
namespace pingtool {

// The longest interval the window offers: an hour.
inline constexpr RoundPace::Interval kLongestInterval = std::chrono::hours(1);

// Seconds with up to three decimals ("0", "0.2", "3600"), from 0 to the longest interval;
// nothing for any other text.
std::optional<RoundPace::Interval> ParseIntervalSeconds(std::string_view text);
// The seconds of `interval` to the millisecond, without trailing zeros: "1.5", "0".
std::string IntervalSecondsText(RoundPace::Interval interval);

// Where the interval is kept: beside the host history, in the same folder.
std::filesystem::path IntervalFilePath(const std::filesystem::path& programFolder);

// The file holds the seconds on one line. Read as a checked text file, so failures arrive
// as plat::EInOutError; written whole, so a reader finds the old value or the new one.
class IntervalSetting {
public:
    explicit IntervalSetting(std::filesystem::path file) : file_(std::move(file)) {}

    // The interval kept, or zero (back to back) when there is no file or its text is not
    // an interval. Something other than a regular file under its name fails to open.
    RoundPace::Interval Load() const;
    void Save(RoundPace::Interval interval) const;

private:
    std::filesystem::path file_;
};

} // namespace pingtool
