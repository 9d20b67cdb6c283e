#pragma once

#include "pingtool/echo_result_store.h"
#include "pingtool/graph_view_range.h"
#include "platform/forms/form.h"

#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QCategoryAxis;
class QChart;
class QLabel;
class QPushButton;
class QScrollBar;
class QSplitter;
class QTableWidget;
class QValueAxis;

namespace plat {
class Timer;
}

namespace pingtool {

class GraphLegend;
class GraphPlotItem;
class TimedChartView;

// The graph window: round trips of every address over time, each address in a colour of its
// own, its line broken where echoes were lost or none were sent, and its losses on a row of
// its own above the plot; a legend that shows and hides addresses; a table of statistics per
// address; scrolling and zooming through the whole history, Clear, and export of the results
// (CSV) and of the picture (PNG). It reads the results from the store on a frame tick and
// draws only when something changed, never once per echo.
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
    // The inside the window asks for when it first opens, if the screen has room.
    static constexpr int kDefaultWidth = 1180;
    static constexpr int kDefaultHeight = 720;

    TGraphForm(EchoResultStore& store, QWidget* owner);

    QPushButton* ZoomInButton;
    QPushButton* ZoomOutButton;
    QPushButton* AllButton;
    QPushButton* ClearButton;
    QPushButton* ExportCsvButton;
    QPushButton* ExportPngButton;
    QLabel* TitleLabel;
    QSplitter* Splitter;
    TimedChartView* ChartView;
    QChart* Chart;
    QCategoryAxis* TimeAxis;
    QValueAxis* RoundTripAxis;
    GraphPlotItem* Plot;
    GraphLegend* Legend;
    QScrollBar* TimeScroll;
    QTableWidget* StatisticsTable;
    plat::Timer* FrameTimer;

    // The span of time the chart shows, in milliseconds since the epoch.
    std::pair<int64_t, int64_t> Shown() const { return shown_; }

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
    QWidget* CreateChart();
    void CreateTable();
    void ConnectHandlers();
    void PlaceBesideOwner();
    void DrawChart();
    void DrawTimeAxis(int64_t fromMs, int64_t toMs);
    void FillTable();
    void SyncScrollBar(int64_t firstMs, int64_t lastMs, int64_t fromMs, int64_t toMs);
    void ViewChanged();
    void WarnCannotWrite(const std::string& path, uint32_t error);

    EchoResultStore& store_;
    GraphViewRange view_;
    std::pair<int64_t, int64_t> shown_{};
    std::vector<int64_t> tickTimes_;
    QString tickFormat_;
    uint64_t drawnRevision_ = 0;
    bool drawn_ = false;
    bool placed_ = false;
    int64_t tableDrawnMs_ = 0;
    std::string lastCsv_;
    std::string lastPng_;
};

} // namespace pingtool
