/*
 * Checks the graph's time axis: which stretch of the history is in view, and where its time marks
 * fall. The first test takes a single GraphViewRange through a chain of steps, so the span
 * expected after a step depends on the steps before it. The second calls RoundTimeTicks with
 * unrelated ranges, so its cases can be reordered freely. Times are in milliseconds throughout.
 */
#include "pingtool/graph_ticks.h"
#include "pingtool/graph_view_range.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

using pingtool::GraphViewRange;
using Span = std::pair<int64_t, int64_t>;

// One step of a user going through a history that runs from 0 to `last`, and the span shown
// after it.
struct Step {
    const char* what;
    // Does nothing where just the history grows, which shows whether the view follows or stays.
    std::function<void(GraphViewRange&, int64_t last)> act;
    int64_t last;
    // Start and end, the end excluded: a last result at 100'000 needs an end of 100'001 to be in
    // view.
    Span shown;
};

TEST(GraphViewRange, ZoomScrollAndFollow) {
    // ScrollTo takes the wanted end of the span, so 60'000 with a span of 50'000 shows 10'000 to
    // 60'000. Doubling the span from 0 to 25'000 about its end would start at -25'000, so it is
    // moved to start at 0.
    const Step steps[] = {
        {"at first everything", [](GraphViewRange&, int64_t) {}, 100'000, {0, 100'001}},
        {"zoom in: the newest half",
         [](GraphViewRange& v, int64_t last) { v.ZoomIn(0, last); },
         100'000,
         {50'001, 100'001}},
        {"it follows new results", [](GraphViewRange&, int64_t) {}, 120'000, {70'001, 120'001}},
        {"scroll back stays put",
         [](GraphViewRange& v, int64_t last) { v.ScrollTo(60'000, last); },
         120'000,
         {10'000, 60'000}},
        {"while results come", [](GraphViewRange&, int64_t) {}, 130'000, {10'000, 60'000}},
        {"zoom in keeps the end",
         [](GraphViewRange& v, int64_t last) { v.ZoomIn(0, last); },
         130'000,
         {35'000, 60'000}},
        {"scroll before the start stops at it",
         [](GraphViewRange& v, int64_t last) { v.ScrollTo(-5'000, last); },
         130'000,
         {0, 25'000}},
        {"zoom out keeps the end",
         [](GraphViewRange& v, int64_t last) { v.ZoomOut(0, last); },
         130'000,
         {0, 50'000}},
        {"scroll past the newest follows again",
         [](GraphViewRange& v, int64_t last) { v.ScrollTo(last + 1, last); },
         130'000,
         {80'001, 130'001}},
        {"zoom out to the whole history shows all",
         [](GraphViewRange& v, int64_t last) {
             // The first call widens 50'000 to 100'000, still short of the 130'001 there is; the
             // second passes it and shows everything.
             v.ZoomOut(0, last);
             v.ZoomOut(0, last);
         },
         130'000,
         {0, 130'001}},
        {"zoom in stops at a second",
         [](GraphViewRange& v, int64_t last) {
             // The eighth halving of 130'001 would fall below 1'000, so the later rounds check
             // that the limit holds.
             for (int i = 0; i < 20; ++i)
                 v.ZoomIn(0, last);
         },
         130'000,
         {129'001, 130'001}},
        {"all", [](GraphViewRange& v, int64_t) { v.ShowAll(); }, 130'000, {0, 130'001}},
        {"a short history still spans a second", [](GraphViewRange&, int64_t) {}, 100, {0, 1'000}},
        {"a history longer than a second ends just past its newest result",
         [](GraphViewRange&, int64_t) {},
         2'000,
         {0, 2'001}},
    };
    GraphViewRange view;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(view, step.last);
        EXPECT_EQ(view.Visible(0, step.last), step.shown);
    }
}

// Marks at round times of the local clock, the smallest round step that keeps to the most
// marks asked for.
TEST(RoundTimeTicks, RoundStepsAtRoundTimes) {
    constexpr int64_t kS = 1000, kMin = 60 * kS, kH = 60 * kMin;
    // 16:05:51.300 UTC on some day.
    constexpr int64_t kDayStart = 1'800'000'000'000 - 1'800'000'000'000 % (24 * kH);
    // The 300 ms keep the start off a whole second, so the first mark has to be rounded up: with a
    // 2 s step it is 16:05:52, not 16:05:50.
    constexpr int64_t kT = kDayStart + 16 * kH + 5 * kMin + 51 * kS + 300;
    struct Case {
        const char* what;
        int64_t from, to;
        int maxTicks;
        int64_t utcOffset;
        int64_t step;
        std::vector<int64_t> times; // after kDayStart
    };
    constexpr int64_t kBase = 16 * kH + 5 * kMin + 51 * kS;
    // Both ends of a range can carry a mark, as in the first case. Over the ten seconds, a 1 s
    // step would give ten marks where six are allowed, so 2 s is taken and gives five. In the last
    // case 16:30 UTC is 22:00 local, so the marks fall on UTC half hours.
    const Case cases[] = {
        {"a tenth of a second",
         kT,
         kT + 400,
         5,
         0,
         100,
         {kBase + 300, kBase + 400, kBase + 500, kBase + 600, kBase + 700}},
        {"ten seconds in five marks",
         kT,
         kT + 10 * kS,
         6,
         0,
         2 * kS,
         {kBase + 1 * kS, kBase + 3 * kS, kBase + 5 * kS, kBase + 7 * kS, kBase + 9 * kS}},
        {"a minute and a half: every 15 s",
         kT,
         kT + 90 * kS,
         7,
         0,
         15 * kS,
         {16 * kH + 6 * kMin, 16 * kH + 6 * kMin + 15 * kS, 16 * kH + 6 * kMin + 30 * kS,
          16 * kH + 6 * kMin + 45 * kS, 16 * kH + 7 * kMin, 16 * kH + 7 * kMin + 15 * kS}},
        {"an hour: every 10 min",
         kT,
         kT + kH,
         8,
         0,
         10 * kMin,
         {16 * kH + 10 * kMin, 16 * kH + 20 * kMin, 16 * kH + 30 * kMin, 16 * kH + 40 * kMin,
          16 * kH + 50 * kMin, 17 * kH}},
        {"hours fall on the local clock's hours, here 5:30 ahead of UTC",
         kT,
         kT + 3 * kH,
         4,
         5 * kH + 30 * kMin,
         kH,
         {16 * kH + 30 * kMin, 17 * kH + 30 * kMin, 18 * kH + 30 * kMin}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pingtool::TimeTicks ticks =
            pingtool::RoundTimeTicks(c.from, c.to, c.maxTicks, c.utcOffset);
        EXPECT_EQ(ticks.stepMs, c.step);
        std::vector<int64_t> times;
        for (int64_t t : ticks.timesMs)
            times.push_back(t - kDayStart);
        EXPECT_EQ(times, c.times);
        EXPECT_LE(static_cast<int>(ticks.timesMs.size()), c.maxTicks);
    }
    // Weeks of history still give few marks.
    const auto months = pingtool::RoundTimeTicks(0, 400 * 24 * kH, 10, 0);
    // Daily marks would be 401 here, so the step must grow well past a day, yet not so far that
    // fewer than two marks remain.
    EXPECT_LE(months.timesMs.size(), 10u);
    EXPECT_GE(months.timesMs.size(), 2u);
}

} // namespace
