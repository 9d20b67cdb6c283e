#pragma once

#include "pingtool/echo_result_store.h"

#include <cstdint>
#include <vector>

namespace pingtool {

// What one pixel column of the chart shows of one address: the extremes of the replies that
// fell into it, in microseconds, and how many echoes were lost there.
struct GraphColumn {
    uint64_t replies = 0;
    uint32_t minUs = 0;
    uint32_t maxUs = 0;
    uint64_t lost = 0;
};

// The results of `series` from `fromMs` up to `toMs` shared out over `count` columns of equal
// width. A bucket falls into the column of its start. The cost is one pass over what is kept,
// and what is drawn is bounded by `count`, however many results there are.
std::vector<GraphColumn> SampleColumns(const AddressSeries& series, int64_t fromMs, int64_t toMs,
                                       int count);

} // namespace pingtool
