#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace pingtool {

// Which stretch of the history the chart shows: all of it, or a span that either follows
// the newest results or stays where the user scrolled it.
class GraphViewRange {
public:
    static constexpr int64_t kShortestSpanMs = 1'000;

    // The stretch [from, to) shown for a history from `firstMs` to `lastMs`.
    std::pair<int64_t, int64_t> Visible(int64_t firstMs, int64_t lastMs) const;

    bool ShowsAll() const { return !spanMs_; }
    void ZoomIn(int64_t firstMs, int64_t lastMs);
    void ZoomOut(int64_t firstMs, int64_t lastMs);
    void ShowAll() { spanMs_.reset(); }
    // Puts the end of the span at `endMs`; at or past the newest result it follows again.
    void ScrollTo(int64_t endMs, int64_t lastMs);

private:
    std::optional<int64_t> spanMs_;
    std::optional<int64_t> endMs_; // nothing while following
};

} // namespace pingtool
