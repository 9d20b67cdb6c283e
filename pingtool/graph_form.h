#pragma once

#include "pingtool/echo_result_store.h"
#include "pingtool/graph_view_range.h"
#include "platform/forms/form.h"

#include <QList>
#include <QPointF>
#include <cstdint>
#include <string>
#include <vector>

class QChart;
class QDateTimeAxis;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QScrollBar;
class QTableWidget;
class QValueAxis;

namespace plat {
class Timer;
}

namespace pingtool {

class TimedChartView;

// The graph window: round trips of every address over time with the lost echoes in red, a
// table of statistics per address, scrolling and zooming through the whole history, Clear,
// and export of the results (CSV) and of the chart (PNG). It reads the results from the store
// on a frame tick and draws only when something changed, never once per echo.
class TGraphForm : public plat::Form {
    Q_OBJECT
public:
    // Milliseconds between two looks at the store at the most; the statistics, whose windows
    // move with the clock, are renewed at least once a second.
    static constexpr int kFrameIntervalMs = 100;
    static constexpr int64_t kTableIntervalMs = 1000;
    // A frame waits this many times as long as the last one took to draw, so that drawing
    // takes at most a twentieth of the time, however slow the machine; the run, which shares
    // the thread, keeps the rest.
    static constexpr int kFrameCostFactor = 20;
    static constexpr int kSlowestFrameIntervalMs = 5000;

    TGraphForm(EchoResultStore& store, QWidget* owner);

    QPushButton* ZoomInButton;
    QPushButton* ZoomOutButton;
    QPushButton* AllButton;
    QPushButton* ClearButton;
    QPushButton* ExportCsvButton;
    QPushButton* ExportPngButton;
    TimedChartView* ChartView;
    QChart* Chart;
    QDateTimeAxis* TimeAxis;
    QValueAxis* RoundTripAxis;
    QScatterSeries* LostSeries;
    QScrollBar* TimeScroll;
    QTableWidget* StatisticsTable;
    plat::Timer* FrameTimer;

    // One line series per address, in the store's order.
    const std::vector<QLineSeries*>& AddressSeriesLines() const { return lines_; }

    // Draws what changed since the last look.
    void FrameTimerTimer();
    void ZoomInButtonClick();
    void ZoomOutButtonClick();
    void AllButtonClick();
    void ClearButtonClick();
    void ExportCsvButtonClick();
    void ExportPngButtonClick();
    void TimeScrollChanged(int value);

private:
    void CreateControls();
    void ConnectHandlers();
    void DrawChart();
    void FillTable();
    void MatchSeriesToAddresses();
    void SyncScrollBar(int64_t firstMs, int64_t lastMs, int64_t fromMs, int64_t toMs);
    void ViewChanged();
    void WarnCannotWrite(const std::string& path, const std::string& reason);

    EchoResultStore& store_;
    GraphViewRange view_;
    std::vector<QLineSeries*> lines_;
    uint64_t drawnRevision_ = 0;
    bool drawn_ = false;
    int64_t tableDrawnMs_ = 0;
    std::string lastCsv_;
    std::string lastPng_;
};

} // namespace pingtool
