/*
 * Times the base class's painting with a clock that cannot jump back, and keeps the duration for
 * LastPaint.
 */
#include "pingtool/timed_chart_view.h"

#include "platform/forms/application.h"

namespace pingtool {

void TimedChartView::paintEvent(QPaintEvent* event) {
    plat::RunHandler([&] {
        const auto began = std::chrono::steady_clock::now();
        QChartView::paintEvent(event);
        lastPaint_ = std::chrono::steady_clock::now() - began;
    });
}

} // namespace pingtool
