#pragma once

#include "pingtool/graph_columns.h"

#include <cstdint>
#include <vector>

namespace pingtool {

// A point of the chart: a time and a round trip in milliseconds.
struct GraphPoint {
    double timeMs;
    double roundTripMs;
};

// What the chart draws of one address: unbroken lines, and the times of its losses.
struct AddressTrace {
    std::vector<std::vector<GraphPoint>> pieces;
    std::vector<double> lossTimesMs;
};

// The trace of `columns` (of `columnMs` each, the first starting at `fromMs`). A line joins
// the replies of neighbouring columns; it breaks at every column with a loss, whose replies
// stand on their own, and wherever two replies lie further apart than half again the run's
// spacing `spacingMs` (or a column, where that is wider): a hole in the results is no ramp.
AddressTrace TraceColumns(const std::vector<GraphColumn>& columns, int64_t fromMs, double columnMs,
                          double spacingMs);

// The usual time between two results of `series` up to `toMs`: the median of the last
// intervals between them, results kept per bucket counting at the bucket's start; nothing
// (0) with fewer than two results.
double RunSpacingMs(const AddressSeries& series, int64_t toMs);

} // namespace pingtool
