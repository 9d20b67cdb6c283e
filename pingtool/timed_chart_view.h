#pragma once

#include <QChartView>
#include <chrono>

namespace pingtool {

// A chart view that knows how long its last paint took, so that the graph window can space
// its frames by what drawing really costs on this machine.
class TimedChartView : public QChartView {
    Q_OBJECT
public:
    using QChartView::QChartView;

    std::chrono::steady_clock::duration LastPaint() const { return lastPaint_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::chrono::steady_clock::duration lastPaint_{};
};

} // namespace pingtool
