/*
 * Turns an optional span and an optional end into the stretch of history to draw; the zoom steps
 * start from what Visible returns, not from the stored end.
 */
#include "pingtool/graph_view_range.h"

#include <algorithm>

namespace pingtool {
namespace {

// The end of the history as drawn: a little past the newest result, and never an empty span.
int64_t HistoryEnd(int64_t firstMs, int64_t lastMs) {
    return std::max(lastMs + 1, firstMs + GraphViewRange::kShortestSpanMs);
}

} // namespace

std::pair<int64_t, int64_t> GraphViewRange::Visible(int64_t firstMs, int64_t lastMs) const {
    const int64_t historyEnd = HistoryEnd(firstMs, lastMs);
    if (!spanMs_)
        return {firstMs, historyEnd};
    const int64_t end = endMs_ ? std::clamp(*endMs_, firstMs + *spanMs_, historyEnd) : historyEnd;
    return {end - *spanMs_, end};
}

void GraphViewRange::ZoomIn(int64_t firstMs, int64_t lastMs) {
    auto [from, to] = Visible(firstMs, lastMs);
    // Keeps the clamped end: a stored end too early for the old span would let the view jump left
    // once the span halves.
    if (endMs_)
        endMs_ = to;
    spanMs_ = std::max((to - from) / 2, kShortestSpanMs);
}

void GraphViewRange::ZoomOut(int64_t firstMs, int64_t lastMs) {
    if (!spanMs_)
        return;
    auto [from, to] = Visible(firstMs, lastMs);
    // A 40,000 ms span doubled covers a 60,001 ms history, so the span is dropped and the view
    // grows with new results.
    if ((to - from) * 2 >= HistoryEnd(firstMs, lastMs) - firstMs) {
        ShowAll();
        return;
    }
    spanMs_ = (to - from) * 2;
    if (endMs_)
        endMs_ = to;
}

void GraphViewRange::ScrollTo(int64_t endMs, int64_t lastMs) {
    if (endMs > lastMs)
        endMs_.reset();
    else
        endMs_ = endMs;
}

} // namespace pingtool
