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
    std::function<void(GraphViewRange&, int64_t last)> act;
    int64_t last;
    Span shown;
};

TEST(GraphViewRange, ZoomScrollAndFollow) {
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
             v.ZoomOut(0, last);
             v.ZoomOut(0, last);
         },
         130'000,
         {0, 130'001}},
        {"zoom in stops at ten seconds",
         [](GraphViewRange& v, int64_t last) {
             for (int i = 0; i < 20; ++i)
                 v.ZoomIn(0, last);
         },
         130'000,
         {120'001, 130'001}},
        {"all", [](GraphViewRange& v, int64_t) { v.ShowAll(); }, 130'000, {0, 130'001}},
        {"a short history still spans ten seconds",
         [](GraphViewRange&, int64_t) {},
         2'000,
         {0, 10'000}},
    };
    GraphViewRange view;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(view, step.last);
        EXPECT_EQ(view.Visible(0, step.last), step.shown);
    }
}

} // namespace
