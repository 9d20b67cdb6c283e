/*
 * Converts the interval between rounds to and from decimal seconds and keeps it in a file of one
 * line. The digits on either side of the point are handled as whole numbers, so "0.2" is exactly
 * 200 ms. Save writes what IntervalSecondsText makes, and Load passes the line to
 * ParseIntervalSeconds, taking zero for text it refuses.
 */
#include "pingtool/run/interval_setting.h"

#include "pingtool/host_history.h"
#include "platform/base/exception.h"
#include "platform/base/text.h"
#include "platform/fs/text_file.h"
#include "platform/fs/whole_file.h"

#include <charconv>

namespace pingtool {
namespace {

using std::chrono::milliseconds;

constexpr plat::fs::TextFileRules intervalRules{plat::fs::BareLf::EndsLine,
                                                plat::fs::FileKind::Regular};

// True for empty text as well, so a caller that needs a digit must test for emptiness itself.
bool AllDigits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

std::optional<RoundPace::Interval> ParseIntervalSeconds(std::string_view text) {
    const size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
    // Four digits cover 3600, the limit in seconds, and cannot overflow the conversions below,
    // whose results therefore go unchecked. Both sides of a point need digits: ".5" and "2." are
    // refused.
    if (whole.empty() || whole.size() > 4 || !AllDigits(whole) || fraction.size() > 3 ||
        !AllDigits(fraction) || (point != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    long long seconds = 0;
    std::from_chars(whole.data(), whole.data() + whole.size(), seconds);
    long long thousandths = 0;
    std::string padded(fraction);
    // Zeros on the right turn the digits into thousandths: "2" becomes "200", "05" becomes "050",
    // and a missing fraction "000".
    padded.resize(3, '0');
    std::from_chars(padded.data(), padded.data() + padded.size(), thousandths);
    const RoundPace::Interval interval = milliseconds(seconds * 1000 + thousandths);
    // Four digits still allow 9999.999, so the value itself is checked: 3600 passes and 3600.001
    // does not.
    if (interval > kLongestInterval)
        return std::nullopt;
    return interval;
}

std::string IntervalSecondsText(RoundPace::Interval interval) {
    // Anything below a millisecond is cut off: 1999 us becomes "0.001".
    const long long ms = std::chrono::duration_cast<milliseconds>(interval).count();
    std::string text = std::to_string(ms / 1000);
    if (const long long thousandths = ms % 1000) {
        std::string fraction = std::to_string(thousandths);
        // For 50 ms, "50" is filled to "050" and then trimmed to "05", giving "0.05". The
        // remainder is not zero here, so the trim always finds a digit to stop at.
        fraction.insert(0, 3 - fraction.size(), '0');
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    return text;
}

std::filesystem::path IntervalFilePath(const std::filesystem::path& programFolder) {
    return programFolder / "VeltoInterval.ini";
}

RoundPace::Interval IntervalSetting::Load() const {
    if (!FileExists(file_))
        return RoundPace::Interval::zero();
    plat::fs::TextFile file(plat::fs::HostPath{file_.string()}, intervalRules);
    file.Reset();
    // An empty file becomes an empty line, which the parser refuses, so it loads as zero. Blanks
    // are trimmed because the parser accepts none.
    const std::string line = file.Eof() ? std::string() : plat::Trim(file.ReadLn());
    file.Close();
    return ParseIntervalSeconds(line).value_or(RoundPace::Interval::zero());
}

void IntervalSetting::Save(RoundPace::Interval interval) const {
    const std::string bytes = IntervalSecondsText(interval).append(plat::fs::kLineEnd);
    if (uint32_t error = plat::fs::ReplaceFileWhole(file_.string(), bytes))
        throw plat::EInOutError(static_cast<int>(error));
}

} // namespace pingtool
