#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The texts of the output log file: its header block, its result lines, and the short
// name the status panel shows for it.
namespace pingtool {

// The four header lines written each time the log is opened; `startedAt` is the local
// date and time the logging starts.
std::vector<std::string> LogHeaderLines(const std::string& startedAt);

// `host` is the host as typed, which no address was found for.
std::string UnknownHostLogLine(const std::string& host, const std::string& time);
std::string RespondedLogLine(const std::string& address, uint32_t roundTripMs,
                             const std::string& time);
std::string FailedLogLine(const std::string& address, const std::string& errorText,
                          const std::string& time);

// Up to 30 characters the name itself; longer, its first 11 characters, "..." and its
// last 19. Either way trimmed and in lower case.
std::string ShortFileName(std::string_view name);

// The user's short date and long time, as the header's "Started" line shows them.
std::string LocalDateTimeText();
// The user's long time of day, without a time zone, as each result line ends.
std::string LocalTimeText();

} // namespace pingtool
