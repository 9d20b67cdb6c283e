#include "pingtool/echo_result_store.h"
#include "pingtool/graph_columns.h"
#include "pingtool/graph_palette.h"
#include "pingtool/graph_trace.h"
#include "pingtool/result_statistics.h"
#include "pingtool/rtt_summary.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using pingtool::AddressSeries;
using pingtool::EchoResult;
using pingtool::EchoResultStore;
using pingtool::kHourMs;
using pingtool::kMinuteMs;
using pingtool::RttSummary;

// An hour boundary, so that buckets of a second and of a minute start on it.
constexpr int64_t kT0 = 1'800'000'000'000;
constexpr uint32_t kLost = UINT32_MAX;

EchoResult At(int64_t offsetMs, uint32_t roundTrip, const std::string& address = "127.0.0.1") {
    EchoResult result;
    result.time = pingtool::ResultClock::time_point(std::chrono::milliseconds(kT0 + offsetMs));
    result.host = "localhost";
    result.address = address;
    result.replied = roundTrip != kLost;
    result.status = result.replied ? pingtool::kReplyStatus : "Request timed out";
    result.roundTripUs = result.replied ? roundTrip : 0;
    return result;
}

RttSummary SummaryOf(const std::vector<uint32_t>& roundTrips) {
    RttSummary summary;
    for (uint32_t roundTrip : roundTrips) {
        if (roundTrip == kLost)
            summary.AddLoss();
        else
            summary.AddReply(roundTrip);
    }
    return summary;
}

struct SummaryCase {
    std::vector<uint32_t> roundTrips;
    std::optional<double> lossPercent;
    uint32_t min, max;
    std::optional<double> average;
    std::optional<double> deviation;
};

// Worked by hand: mdev is sqrt(mean of squares - square of mean) over the replies only.
const SummaryCase kSummaries[] = {
    {{}, std::nullopt, 0, 0, std::nullopt, std::nullopt},
    {{5}, 0.0, 5, 5, 5.0, 0.0},
    {{10, 20, 30}, 0.0, 10, 30, 20.0, 8.16496580927726}, // sqrt(1400/3 - 400)
    {{1, 1, 1, kLost}, 25.0, 1, 1, 1.0, 0.0},
    {{kLost, 0, kLost, 4}, 50.0, 0, 4, 2.0, 2.0}, // sqrt(16/2 - 4)
    {{kLost, kLost}, 100.0, 0, 0, std::nullopt, std::nullopt},
    {{180000, 0}, 0.0, 0, 180000, 90000.0, 90000.0},
    {{2, 4, 4, 4, 5, 5, 7, 9}, 0.0, 2, 9, 5.0, 2.0},
};

TEST(RttSummary, StatisticsAsPingSummarisesThem) {
    for (const SummaryCase& row : kSummaries) {
        SCOPED_TRACE(testing::PrintToString(row.roundTrips));
        RttSummary summary = SummaryOf(row.roundTrips);
        EXPECT_EQ(summary.sent, row.roundTrips.size());
        EXPECT_EQ(summary.LossPercent(), row.lossPercent);
        if (summary.Received() > 0) {
            EXPECT_EQ(summary.min, row.min);
            EXPECT_EQ(summary.max, row.max);
        }
        EXPECT_EQ(summary.Average(), row.average);
        ASSERT_EQ(summary.MeanDeviation().has_value(), row.deviation.has_value());
        if (row.deviation) {
            EXPECT_NEAR(*summary.MeanDeviation(), *row.deviation, 1e-9);
        }
    }
}

// Old results are merged per bucket: any split of the same results must give the same sums.
TEST(RttSummary, MergingPartsGivesTheWhole) {
    for (const SummaryCase& row : kSummaries) {
        const RttSummary whole = SummaryOf(row.roundTrips);
        for (size_t cut = 0; cut <= row.roundTrips.size(); ++cut) {
            SCOPED_TRACE(testing::PrintToString(row.roundTrips) + " cut at " + std::to_string(cut));
            RttSummary merged = SummaryOf({row.roundTrips.begin(), row.roundTrips.begin() + cut});
            merged.Merge(SummaryOf({row.roundTrips.begin() + cut, row.roundTrips.end()}));
            EXPECT_EQ(merged.sent, whole.sent);
            EXPECT_EQ(merged.lost, whole.lost);
            EXPECT_EQ(merged.min, whole.min);
            EXPECT_EQ(merged.max, whole.max);
            EXPECT_EQ(merged.sum, whole.sum);
            EXPECT_TRUE(merged.sumOfSquares == whole.sumOfSquares);
        }
    }
}

TEST(RttSummary, DeviationStaysExactWhereDoublesWouldCancel) {
    // A large mean and a spread of 1: the difference of the two means of 64-bit doubles
    // loses it entirely.
    RttSummary summary;
    for (int i = 0; i < 1000; ++i) {
        summary.AddReply(150000);
        summary.AddReply(150002);
    }
    EXPECT_DOUBLE_EQ(*summary.MeanDeviation(), 1.0);
}

struct Fed {
    int64_t offsetMs;
    uint32_t roundTrip;
};

// Results at hand-picked times around bucket edges; `now` is an hour and 0.4 s after kT0.
const Fed kWindowResults[] = {
    {0, 10},                      // a: second bucket [0, 1000)
    {500, kLost},                 // b: same bucket
    {1500, 20},                   // c: bucket [1000, 2000)
    {9 * kMinuteMs + 200, kLost}, // d
    {50 * kMinuteMs, 30},         // e
    {59 * kMinuteMs, kLost},      // f
    {59 * kMinuteMs + 10000, 40}, // g
};
constexpr int64_t kNow = kT0 + kHourMs + 400;

struct WindowCase {
    size_t wholeLimit;
    uint64_t sent[3], lost[3]; // last minute, 10 minutes, hour
};

TEST(ResultStatistics, SlidingWindowsAcrossBucketEdges) {
    const WindowCase cases[] = {
        // All whole: each result counts by its own time; a (at 0 < now - 1 h) is out.
        {100, {1, 2, 6}, {0, 1, 3}},
        // e, f, g whole; a and b share the bucket that straddles the hour's start and
        // count with it.
        {3, {1, 2, 7}, {0, 1, 3}},
        // Only g whole: the buckets of f and of e end after the starts of the minute and of
        // the ten minutes, so each counts in its window.
        {1, {2, 3, 7}, {1, 1, 3}},
    };
    for (const WindowCase& row : cases) {
        SCOPED_TRACE("whole limit " + std::to_string(row.wholeLimit));
        EchoResultStore store(row.wholeLimit);
        for (const Fed& fed : kWindowResults)
            store.Add(At(fed.offsetMs, fed.roundTrip));
        auto lines = pingtool::Statistics(store, kNow);
        ASSERT_EQ(lines.size(), 1u);
        for (size_t w = 0; w < 3; ++w) {
            SCOPED_TRACE("window " + std::to_string(w));
            EXPECT_EQ(lines[0].windows[w].sent, row.sent[w]);
            EXPECT_EQ(lines[0].windows[w].lost, row.lost[w]);
        }
        EXPECT_EQ(lines[0].total.sent, 7u);
        EXPECT_EQ(lines[0].total.lost, 3u);
        EXPECT_EQ(lines[0].total.min, 10u);
        EXPECT_EQ(lines[0].total.max, 40u);
        EXPECT_EQ(lines[0].last, (pingtool::LastResult{false, 40}));
    }
}

TEST(ResultStatistics, WindowsAfterARunHasStoppedAreEmpty) {
    EchoResultStore store;
    store.Add(At(0, 3));
    auto lines = pingtool::Statistics(store, kT0 + 2 * kHourMs);
    EXPECT_EQ(lines[0].windows[2].sent, 0u);
    EXPECT_FALSE(lines[0].windows[2].LossPercent());
    EXPECT_EQ(lines[0].total.sent, 1u);
}

// The same results in stores that keep few and many whole must agree on everything exact.
TEST(EchoResultStore, ConsolidationKeepsTotalsExact) {
    EchoResultStore small(5), large(1'000'000);
    uint32_t rtt = 7;
    for (int i = 0; i < 10'000; ++i) {
        rtt = (rtt * 1103515245u + 12345u) % 900;
        const uint32_t roundTrip = i % 17 == 0 ? kLost : rtt;
        const std::string address = i % 3 == 0 ? "127.0.0.2" : "127.0.0.1";
        small.Add(At(int64_t{i} * 1337, roundTrip, address));
        large.Add(At(int64_t{i} * 1337, roundTrip, address));
    }
    EXPECT_EQ(small.WholeCount(), 5u);
    ASSERT_EQ(small.Series().size(), 2u);
    for (size_t s = 0; s < 2; ++s) {
        const RttSummary& a = small.Series()[s].Total();
        const RttSummary& b = large.Series()[s].Total();
        EXPECT_EQ(a.sent, b.sent);
        EXPECT_EQ(a.lost, b.lost);
        EXPECT_EQ(a.min, b.min);
        EXPECT_EQ(a.max, b.max);
        EXPECT_EQ(a.MeanDeviation(), b.MeanDeviation());
        // And so do the buckets plus what is whole.
        RttSummary rebuilt = pingtool::SummarySince(small.Series()[s], INT64_MIN / 2);
        EXPECT_EQ(rebuilt.sent, b.sent);
        EXPECT_EQ(rebuilt.lost, b.lost);
        EXPECT_EQ(rebuilt.min, b.min);
        EXPECT_EQ(rebuilt.max, b.max);
        EXPECT_EQ(rebuilt.sum, b.sum);
    }
}

TEST(EchoResultStore, BucketsKeepTheirMinMaxAndLoss) {
    EchoResultStore store(1);
    for (Fed fed : {Fed{0, 9}, Fed{100, 3}, Fed{999, kLost}, Fed{1000, 12}, Fed{1001, 1}})
        store.Add(At(fed.offsetMs, fed.roundTrip));
    const auto& seconds = store.Series()[0].Seconds();
    ASSERT_EQ(seconds.size(), 2u);
    EXPECT_EQ(seconds[0].startMs, kT0);
    EXPECT_EQ(seconds[0].summary.sent, 3u);
    EXPECT_EQ(seconds[0].summary.lost, 1u);
    EXPECT_EQ(seconds[0].summary.min, 3u);
    EXPECT_EQ(seconds[0].summary.max, 9u);
    EXPECT_EQ(seconds[1].startMs, kT0 + 1000);
    EXPECT_EQ(seconds[1].summary.sent, 1u);
    EXPECT_EQ(seconds[1].summary.min, 12u);
    ASSERT_EQ(store.Series()[0].Recent().size(), 1u);
    EXPECT_EQ(store.Series()[0].Recent()[0].roundTripUs, 1u);
}

// Seconds more than an hour before the newest are merged per minute.
TEST(EchoResultStore, OldSecondsBecomeMinutes) {
    EchoResultStore store(1);
    for (int k = 0; k <= 12; ++k)
        store.Add(At(k * 10 * kMinuteMs + k * 1000, k == 3 ? kLost : 100 + k));
    const AddressSeries& series = store.Series()[0];
    // k = 0..11 consolidated; the newest second bucket is k = 11 at 110 min 11 s, so those
    // after 50 min 11 s (k = 6..11) stay per second and k = 0..5 went into minutes.
    ASSERT_EQ(series.Minutes().size(), 6u);
    ASSERT_EQ(series.Seconds().size(), 6u);
    EXPECT_EQ(series.Minutes()[0].startMs, kT0);
    EXPECT_EQ(series.Minutes()[3].summary.lost, 1u);
    EXPECT_EQ(series.Minutes()[1].startMs, kT0 + 10 * kMinuteMs);
    EXPECT_EQ(series.Total().sent, 13u);
    EXPECT_EQ(series.Total().min, 100u);
    EXPECT_EQ(series.Total().max, 112u);
}

TEST(EchoResultStore, OneSeriesPerAddressInOrderOfFirstResult) {
    EchoResultStore store;
    const uint64_t before = store.Revision();
    store.Add(At(0, 1, "127.0.0.3"));
    store.Add(At(1, 1, "127.0.0.1"));
    store.Add(At(2, kLost, "127.0.0.3"));
    EXPECT_NE(store.Revision(), before);
    ASSERT_EQ(store.Series().size(), 2u);
    EXPECT_EQ(store.Series()[0].Address(), "127.0.0.3");
    EXPECT_EQ(store.Series()[0].Total().lost, 1u);
    EXPECT_EQ(store.Series()[1].Address(), "127.0.0.1");
    const uint64_t filled = store.Revision();
    store.Clear();
    EXPECT_NE(store.Revision(), filled);
    EXPECT_TRUE(store.Series().empty());
    EXPECT_FALSE(store.FirstMs());
}

TEST(GraphColumns, ColumnsHoldExtremesAndLossesOfTheirSpan) {
    EchoResultStore store(3);
    for (Fed fed : {Fed{0, 5}, Fed{400, 9}, Fed{1200, kLost}, Fed{2500, 2}, Fed{2600, 8},
                    Fed{3999, kLost}, Fed{4000, 50}})
        store.Add(At(fed.offsetMs, fed.roundTrip));
    // Four columns of a second from kT0; 4000 lies past the end.
    auto columns = pingtool::SampleColumns(store.Series()[0], kT0, kT0 + 4000, 4);
    ASSERT_EQ(columns.size(), 4u);
    const std::tuple<uint64_t, uint32_t, uint32_t, uint64_t> expected[] = {
        {2, 5, 9, 0}, {0, 0, 0, 1}, {2, 2, 8, 0}, {0, 0, 0, 1}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto [replies, min, max, lost] = expected[i];
        EXPECT_EQ(columns[i].replies, replies);
        if (replies > 0) {
            EXPECT_EQ(columns[i].minUs, min);
            EXPECT_EQ(columns[i].maxUs, max);
        }
        EXPECT_EQ(columns[i].lost, lost);
    }
}

// The last result is the newest one, a loss included, whether it is kept whole or only in its
// bucket.
TEST(ResultStatistics, LastIsTheNewestResultALossIncluded) {
    struct Case {
        const char* what;
        std::vector<uint32_t> roundTrips;
        std::optional<pingtool::LastResult> last;
    };
    const Case cases[] = {
        {"nothing yet", {}, std::nullopt},
        {"a reply", {5, kLost, 26}, pingtool::LastResult{false, 26}},
        {"a loss after replies", {5, 26, kLost}, pingtool::LastResult{true, 0}},
        {"only losses", {kLost, kLost}, pingtool::LastResult{true, 0}},
    };
    for (size_t wholeLimit : {size_t{100}, size_t{1}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", whole limit " + std::to_string(wholeLimit));
            EchoResultStore store(wholeLimit);
            store.Add(At(0, 1, "127.0.0.2"));
            for (size_t i = 0; i < c.roundTrips.size(); ++i)
                store.Add(At(static_cast<int64_t>(i) * 1000, c.roundTrips[i]));
            // Another address's result after them, so that with a limit of one none of these
            // is kept whole.
            store.Add(At(10'000, 1, "127.0.0.2"));
            std::optional<pingtool::LastResult> last;
            for (const auto& line : pingtool::Statistics(store, kT0 + 20'000))
                if (line.address == "127.0.0.1")
                    last = line.last;
            EXPECT_EQ(last, c.last);
        }
    }
}

// The first 40 colours and more stay apart from one another and from the loss colour.
TEST(GraphPalette, FortyAddressesFortyColoursApart) {
    for (size_t i = 0; i < pingtool::kDistinctColours; ++i) {
        SCOPED_TRACE(i);
        const pingtool::Rgb colour = pingtool::AddressColour(i);
        EXPECT_GT(pingtool::ColourDistance(colour, pingtool::kLossColour), 20.0);
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(pingtool::ColourDistance(colour, pingtool::AddressColour(j)), 15.0) << j;
    }
    EXPECT_GE(pingtool::kDistinctColours, 40u);
}

pingtool::GraphColumn Replies(uint32_t min, uint32_t max) {
    return {2, min, max, 0};
}

// The pieces of a trace, each as the first times of its points in column numbers.
std::vector<std::vector<double>> PieceColumns(const pingtool::AddressTrace& trace) {
    std::vector<std::vector<double>> pieces;
    for (const auto& piece : trace.pieces) {
        pieces.emplace_back();
        for (const pingtool::GraphPoint& point : piece)
            if (pieces.back().empty() || pieces.back().back() != point.timeMs / 10 - 0.5)
                pieces.back().push_back(point.timeMs / 10 - 0.5);
    }
    return pieces;
}

// Columns of 10 ms from 0; the run sends every `spacing` ms.
TEST(GraphTrace, LinesBreakAtLossesAndHoles) {
    const pingtool::GraphColumn none{}, loss{0, 0, 0, 1}, both{1, 7, 7, 1};
    struct Case {
        const char* what;
        std::vector<pingtool::GraphColumn> columns;
        double spacing;
        std::vector<std::vector<double>> pieces;
        std::vector<double> lossColumns;
    };
    const Case cases[] = {
        {"neighbours join", {Replies(1, 1), Replies(2, 3), Replies(4, 4)}, 10, {{0, 1, 2}}, {}},
        {"a loss breaks the line",
         {Replies(1, 1), loss, Replies(4, 4), Replies(5, 5)},
         10,
         {{0}, {2, 3}},
         {1}},
        {"replies with a loss in their column stand alone",
         {Replies(1, 1), both, Replies(4, 4)},
         10,
         {{0}, {1}, {2}},
         {1}},
        {"a hole longer than the spacing breaks the line",
         {Replies(1, 1), none, none, Replies(4, 4)},
         10,
         {{0}, {3}},
         {}},
        {"columns narrower than the spacing join across its empty columns",
         {Replies(1, 1), none, none, Replies(4, 4), none, none, Replies(2, 2)},
         30,
         {{0, 3, 6}},
         {}},
        {"but not across a hole of two spacings",
         {Replies(1, 1), none, none, none, none, none, Replies(4, 4)},
         30,
         {{0}, {6}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto trace = pingtool::TraceColumns(c.columns, 0, 10, c.spacing);
        EXPECT_EQ(PieceColumns(trace), c.pieces);
        std::vector<double> losses;
        for (double t : trace.lossTimesMs)
            losses.push_back(t / 10 - 0.5);
        EXPECT_EQ(losses, c.lossColumns);
    }
    // A column's spread is a vertical stroke: its lowest reply, then its highest, in
    // milliseconds from the columns' microseconds.
    const auto stroke = pingtool::TraceColumns({Replies(42, 3500)}, 0, 10, 10);
    ASSERT_EQ(stroke.pieces.size(), 1u);
    ASSERT_EQ(stroke.pieces[0].size(), 2u);
    EXPECT_DOUBLE_EQ(stroke.pieces[0][0].roundTripMs, 0.042);
    EXPECT_DOUBLE_EQ(stroke.pieces[0][1].roundTripMs, 3.5);
}

// The spacing is the usual interval between the newest results before the end of the view,
// whole or in buckets, and a stray hole does not change it.
TEST(GraphTrace, RunSpacingIsTheMedianInterval) {
    EchoResultStore store(5);
    for (int64_t t : {0, 1000, 2000, 3000, 9000, 10'000, 11'000, 12'000, 13'000})
        store.Add(At(t, 1));
    const AddressSeries& series = store.Series()[0];
    EXPECT_EQ(pingtool::RunSpacingMs(series, kT0 + 20'000), 1000);
    EXPECT_EQ(pingtool::RunSpacingMs(series, kT0 + 1500), 1000);
    EXPECT_EQ(pingtool::RunSpacingMs(series, kT0 + 500), 0) << "one result has no spacing";
}

} // namespace
