/*
 * Writes stored echo results as CSV text through a callback. WriteResultsCsv walks the store once
 * and gathers records in one string, handing it over when it has grown to kPieceBytes and once
 * more at the end, so the whole export is never held in memory. The time goes through IsoLocalTime
 * and the two free texts through CsvField, while the address is added as it is.
 */
#include "pingtool/result_csv.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace pingtool {
namespace {

// A threshold rather than a limit: it is tested after a whole record, so a piece may run over it
// but is never cut inside a line.
constexpr size_t kPieceBytes = 64 * 1024;

// Whole numbers, so that no rounding of a binary fraction shows: 1234 us is "1.234".
std::string MillisecondsText(uint32_t microseconds) {
    // The longest text, "4294967.295", needs 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%u.%03u", microseconds / 1000, microseconds % 1000);
    return text;
}

} // namespace

std::string IsoLocalTime(int64_t timeMs) {
    int64_t seconds = timeMs / 1000;
    int64_t millis = timeMs % 1000;
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder: -1 ms
    // gives 0 s and -1 ms, corrected to -1 s and 999 ms.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    const auto clock = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&clock, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    // Minutes east of UTC. The sign is printed apart from the hours, since at -30 minutes the
    // hours are 0 and would lose it.
    const long offset = local.tm_gmtoff / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%s.%03d%c%02ld:%02ld", date, static_cast<int>(millis),
                  offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
    return text;
}

std::string CsvField(std::string_view text) {
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted)
        return std::string(text);
    std::string field = "\"";
    for (char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + '"';
}

void WriteResultsCsv(const EchoResultStore& store,
                     const std::function<void(std::string_view)>& write) {
    std::string piece(kCsvHeader);
    piece += "\r\n";
    store.ForEachWhole([&](const AddressSeries& series, const WholeResult& result) {
        const ResultLabel& label = store.Label(result.label);
        piece += IsoLocalTime(result.timeMs);
        piece += ',';
        piece += CsvField(label.host);
        piece += ',';
        piece += series.Address();
        piece += ',';
        piece += CsvField(label.status);
        piece += ',';
        // The comma before this field is already written, so a loss still has five fields.
        if (!result.lost)
            piece += MillisecondsText(result.roundTripUs);
        piece += "\r\n";
        if (piece.size() >= kPieceBytes) {
            // The callback gets a view into `piece`, which is cleared next, so it must use or copy
            // the text before returning.
            write(piece);
            piece.clear();
        }
    });
    write(piece);
}

} // namespace pingtool
