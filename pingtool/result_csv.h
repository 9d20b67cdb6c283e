#pragma once

#include "pingtool/echo_result_store.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pingtool {

// The first line of an export.
inline constexpr std::string_view kCsvHeader = "time,host,address,status,round trip (ms)";

// A local time as ISO 8601 with milliseconds and the offset from UTC in force then:
// "2026-12-17T09:30:12.345+01:00".
std::string IsoLocalTime(int64_t timeMs);

// A field as CSV carries it: as it is, or in double quotes with each quote doubled when it
// holds a comma, a quote, a line break, or blanks at either end.
std::string CsvField(std::string_view text);

// Every result kept whole, in the order they came, one CSV record each after the header:
// time, host as typed, address, status text, and the round trip in milliseconds with three
// decimals, "0.042" (empty for a failure).
// Lines end in CR LF. The text goes to `write` in pieces.
void WriteResultsCsv(const EchoResultStore& store,
                     const std::function<void(std::string_view)>& write);

} // namespace pingtool
