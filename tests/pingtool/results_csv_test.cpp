/*
 * Checks the CSV export of echo results, from the text of a single time or field up to whole
 * exports. Times and fields are compared with text written out by hand. Whole exports start from
 * an EchoResultStore, which WriteResultsCsv turns into pieces of text for a callback; ParseCsv
 * then splits the collected text into records to compare with what was added. The reader is
 * separate from the exporter, so a mistake in quoting does not cancel itself out.
 */
#include "pingtool/echo_result_store.h"
#include "pingtool/result_csv.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <QDateTime>
#include <QString>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using pingtool::EchoResult;
using Record = std::vector<std::string>;

// Reads CSV as RFC 4180 writes it: quoted fields with doubled quotes, records ending in CR LF.
std::vector<Record> ParseCsv(const std::string& text) {
    std::vector<Record> records;
    Record record;
    std::string field;
    bool quoted = false;
    // Inside quotes, commas and line breaks are content; outside they end fields and records. For
    // example, "say ""hi""" gives say "hi": each doubled quote adds one, and the last, with no
    // quote after it, closes the field.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            // The pair has to be tested before the single quote, or the first half of a doubled
            // quote would close the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(std::exchange(field, {}));
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // No comma follows the last field of a record, so the line end must store the field as
            // well as the record.
            record.push_back(std::exchange(field, {}));
            records.push_back(std::exchange(record, {}));
            ++i;
        } else {
            // A CR or LF on its own outside quotes stays in the field, so a wrong line ending
            // shows up in the comparison.
            field += c;
        }
    }
    EXPECT_TRUE(field.empty() && record.empty()) << "the last record ends in CR LF";
    return records;
}

// Sets TZ for the test's duration; POSIX rules need no time zone database.
class TimeZone {
public:
    // The member is initialised before the body runs, so tzset already reads the new rule.
    explicit TimeZone(const char* rule) : env_("TZ", rule) { tzset(); }
    ~TimeZone() { tzset(); }

private:
    testing_support::ScopedEnv env_;
};

TEST(ResultCsv, LocalTimeInIso8601WithMillisecondsAndOffset) {
    // POSIX rules count hours west of UTC, so CET-1 is +01:00 and 3:30 is -03:30. The September
    // time falls in summer time, hence +02:00. The time -1 must round down to the second before
    // 1970 with 999 milliseconds, not towards zero.
    const std::tuple<const char*, int64_t, const char*> cases[] = {
        {"UTC0", 1'800'000'000'123, "2027-01-15T08:00:00.123+00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1'800'000'000'123, "2027-01-15T09:00:00.123+01:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1'790'000'000'004, "2026-09-21T16:13:20.004+02:00"},
        {"<-0330>3:30", 1'800'000'000'999, "2027-01-15T04:30:00.999-03:30"},
        {"UTC0", -1, "1969-12-31T23:59:59.999+00:00"},
    };
    for (const auto& [rule, timeMs, text] : cases) {
        SCOPED_TRACE(rule);
        TimeZone zone(rule);
        EXPECT_EQ(pingtool::IsoLocalTime(timeMs), text);
    }
}

TEST(ResultCsv, FieldsQuotedOnlyWhereNeeded) {
    // Commas, quotes, line breaks and outer spaces call for quotes; an empty text and UTF-8 bytes
    // do not.
    const std::pair<const char*, const char*> cases[] = {
        {"localhost", "localhost"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {" padded ", "\" padded \""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const auto& [text, field] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(pingtool::CsvField(text), field);
    }
}

// Written to a real file and read back, every result comes back with its fields, in order,
// and the times parse back to the same millisecond.
TEST(ResultCsv, ResultsRoundTripThroughAFile) {
    TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const int64_t t0 = 1'800'000'000'000;
    struct Row {
        int64_t offsetMs;
        const char* host;
        const char* address;
        bool replied;
        const char* status;
        uint32_t roundTripUs;
        const char* roundTripText; // in milliseconds with three decimals
    };
    // A reply of 0 microseconds reads 0.000 while a failure leaves the field empty, so the two
    // stay distinct. 179'999'999 needs nine digits, which a default stream format of six would
    // round away.
    const Row rows[] = {
        {0, "localhost", "127.0.0.1", true, pingtool::kReplyStatus, 0, "0.000"},
        {7, " odd, \"host\" ", "127.0.0.1", false, "Request timed out", 0, ""},
        {1001, "10.66.0.1", "10.66.0.1", false, "Destination host unreachable", 0, ""},
        {1500, "localhost", "127.0.0.1", true, pingtool::kReplyStatus, 42, "0.042"},
        {1600, "::1", "::1", true, pingtool::kReplyStatus, 1'000, "1.000"},
        {86'400'123, "localhost", "127.0.0.1", true, pingtool::kReplyStatus, 179'999'999,
         "179999.999"},
    };
    pingtool::EchoResultStore store;
    for (const Row& row : rows) {
        EchoResult result{
            pingtool::ResultClock::time_point(std::chrono::milliseconds(t0 + row.offsetMs)),
            row.host,
            row.address,
            row.replied,
            row.status,
            row.roundTripUs};
        store.Add(result);
    }
    testing_support::TempDir folder;
    {
        // Binary mode keeps CR LF as written on any platform, and the end of the block flushes and
        // closes the file before it is read.
        std::ofstream file(folder / "results.csv", std::ios::binary);
        pingtool::WriteResultsCsv(store, [&](std::string_view piece) { file << piece; });
    }
    auto records = ParseCsv(testing_support::ReadFile(folder / "results.csv"));
    ASSERT_EQ(records.size(), std::size(rows) + 1);
    EXPECT_EQ(records[0], (Record{"time", "host", "address", "status", "round trip (ms)"}));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const Row& row = rows[i];
        const Record& record = records[i + 1];
        ASSERT_EQ(record.size(), 5u);
        // The text carries its offset, so comparing milliseconds since the epoch checks the local
        // time and the offset together.
        QDateTime time =
            QDateTime::fromString(QString::fromStdString(record[0]), Qt::ISODateWithMs);
        ASSERT_TRUE(time.isValid()) << record[0];
        EXPECT_EQ(time.toMSecsSinceEpoch(), t0 + row.offsetMs);
        EXPECT_EQ(record[1], row.host);
        EXPECT_EQ(record[2], row.address);
        EXPECT_EQ(record[3], row.status);
        EXPECT_EQ(record[4], row.roundTripText);
    }
}

// What was consolidated has no line of its own; the export holds what is kept whole, in
// the order it came, across addresses.
TEST(ResultCsv, ExportsTheResultsKeptWholeInOrder) {
    // With a limit of three, results 0 and 1 are consolidated and 2 to 4 stay whole. Their
    // addresses end in 1, 3, 2, an order that an export grouped by address would not give.
    pingtool::EchoResultStore store(3);
    const char* addresses[] = {"127.0.0.1", "127.0.0.2", "127.0.0.1", "127.0.0.3", "127.0.0.2"};
    for (int i = 0; i < 5; ++i)
        store.Add({pingtool::ResultClock::time_point(std::chrono::milliseconds(i)), "h",
                   addresses[i], true, pingtool::kReplyStatus, static_cast<uint32_t>(i * 1000)});
    std::string text;
    pingtool::WriteResultsCsv(store, [&](std::string_view piece) { text += piece; });
    auto records = ParseCsv(text);
    // The header and the three results kept whole.
    ASSERT_EQ(records.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records[static_cast<size_t>(i) + 1][2], addresses[i + 2]);
        // Result i took i * 1000 microseconds, so the first record after the header, result 2,
        // reads 2.000.
        EXPECT_EQ(records[static_cast<size_t>(i) + 1][4], std::to_string(i + 2) + ".000");
    }
}

} // namespace
