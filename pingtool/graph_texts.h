#pragma once

#include "pingtool/result_statistics.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace pingtool {

// The titles of the statistics' columns, and one address's cells under them: round trips in
// milliseconds with three decimals.
QStringList StatisticsTitles();
QStringList StatisticsCells(const AddressStatistics& line);
// The columns whose text stands at the left; the rest are numbers, at the right.
inline constexpr int kTextColumns = 2;

// What the chart shows, in a line: the hosts typed for the runs in it, and the date and the
// local times of its span.
QString ChartTitle(const std::vector<AddressStatistics>& lines, int64_t fromMs, int64_t toMs);

} // namespace pingtool
