#include "pingtool/graph_form.h"

#include "pingtool/graph_columns.h"
#include "pingtool/graph_export.h"
#include "pingtool/result_statistics.h"
#include "pingtool/save_dialog.h"
#include "pingtool/timed_chart_view.h"
#include "platform/forms/beep.h"
#include "platform/forms/connect.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/qtext.h"
#include "platform/forms/timer.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <chrono>

namespace pingtool {
namespace {

const char* const kColumnTitles[] = {"Address", "Host",       "Sent",        "Received", "Lost",
                                     "Loss %",  "Min",        "Avg",         "Max",      "Mdev",
                                     "Last",    "Loss 1 min", "Loss 10 min", "Loss 1 h"};

using SteadyClock = std::chrono::steady_clock;

int FrameIntervalFor(SteadyClock::duration cost) {
    const auto spacing =
        std::chrono::duration_cast<std::chrono::milliseconds>(cost * TGraphForm::kFrameCostFactor)
            .count();
    return static_cast<int>(std::clamp<int64_t>(spacing, TGraphForm::kFrameIntervalMs,
                                                TGraphForm::kSlowestFrameIntervalMs));
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               ResultClock::now().time_since_epoch())
        .count();
}

QPushButton* Button(QWidget* parent, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setAutoDefault(false);
    return button;
}

QString Number(uint64_t value) {
    return QLocale::system().toString(static_cast<qulonglong>(value));
}

QString Milliseconds(const std::optional<double>& value) {
    return value ? QLocale::system().toString(*value, 'f', 3) : QStringLiteral("-");
}

QString Percent(const RttSummary& summary) {
    std::optional<double> percent = summary.LossPercent();
    return percent ? QLocale::system().toString(*percent, 'f', 1) + QStringLiteral(" %")
                   : QStringLiteral("-");
}

// The chart's points of one address: the lowest and the highest reply of each column, so that
// a column's spread shows as a vertical stroke; and the time of each column with losses.
void ColumnPoints(const std::vector<GraphColumn>& columns, int64_t fromMs, double columnMs,
                  QList<QPointF>& line, std::vector<double>& lostTimes, uint32_t& highest) {
    for (size_t i = 0; i < columns.size(); ++i) {
        const GraphColumn& column = columns[i];
        const double x = static_cast<double>(fromMs) + (static_cast<double>(i) + 0.5) * columnMs;
        if (column.replies > 0) {
            line.append(QPointF(x, column.min));
            if (column.max != column.min)
                line.append(QPointF(x, column.max));
            highest = std::max(highest, column.max);
        }
        if (column.lost > 0)
            lostTimes.push_back(x);
    }
}

} // namespace

TGraphForm::TGraphForm(EchoResultStore& store, QWidget* owner) : plat::Form(owner), store_(store) {
    SetCaption("Velto Graph");
    CreateControls();
    FrameTimer = new plat::Timer(this, kFrameIntervalMs, false);
    ConnectHandlers();
    resize(900, 600);
}

void TGraphForm::CreateControls() {
    QWidget* client = Client();
    auto* layout = new QVBoxLayout(client);
    auto* buttons = new QHBoxLayout;
    ZoomInButton = Button(client, "Zoom &In");
    ZoomOutButton = Button(client, "Zoom &Out");
    AllButton = Button(client, "&All");
    ClearButton = Button(client, "C&lear");
    ExportCsvButton = Button(client, "Export &CSV...");
    ExportPngButton = Button(client, "Export &PNG...");
    for (QPushButton* button : {ZoomInButton, ZoomOutButton, AllButton, ClearButton})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(ExportCsvButton);
    buttons->addWidget(ExportPngButton);
    layout->addLayout(buttons);

    Chart = new QChart;
    Chart->setAnimationOptions(QChart::NoAnimation);
    Chart->legend()->setAlignment(Qt::AlignRight);
    TimeAxis = new QDateTimeAxis;
    TimeAxis->setFormat(QStringLiteral("HH:mm:ss"));
    TimeAxis->setTitleText(QStringLiteral("Time of day"));
    RoundTripAxis = new QValueAxis;
    RoundTripAxis->setTitleText(QStringLiteral("Round trip (ms)"));
    RoundTripAxis->setLabelFormat(QStringLiteral("%d"));
    Chart->addAxis(TimeAxis, Qt::AlignBottom);
    Chart->addAxis(RoundTripAxis, Qt::AlignLeft);
    LostSeries = new QScatterSeries;
    LostSeries->setName(QStringLiteral("Lost"));
    LostSeries->setColor(Qt::red);
    LostSeries->setBorderColor(Qt::red);
    LostSeries->setMarkerSize(7);
    Chart->addSeries(LostSeries);
    LostSeries->attachAxis(TimeAxis);
    LostSeries->attachAxis(RoundTripAxis);
    ChartView = new TimedChartView(Chart, client);
    ChartView->setRenderHint(QPainter::Antialiasing, false);
    layout->addWidget(ChartView, 1);

    TimeScroll = new QScrollBar(Qt::Horizontal, client);
    layout->addWidget(TimeScroll);

    StatisticsTable = new QTableWidget(0, static_cast<int>(std::size(kColumnTitles)), client);
    QStringList titles;
    for (const char* title : kColumnTitles)
        titles << QString::fromLatin1(title);
    StatisticsTable->setHorizontalHeaderLabels(titles);
    StatisticsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StatisticsTable->verticalHeader()->setVisible(false);
    StatisticsTable->setMaximumHeight(160);
    layout->addWidget(StatisticsTable);
}

void TGraphForm::ConnectHandlers() {
    OnShow = [this] {
        FrameTimer->SetEnabled(true);
        FrameTimerTimer();
    };
    FrameTimer->OnTimer = [this] {
        FrameTimerTimer();
    };
    plat::Connect(ZoomInButton, &QPushButton::clicked, this, [this] { ZoomInButtonClick(); });
    plat::Connect(ZoomOutButton, &QPushButton::clicked, this, [this] { ZoomOutButtonClick(); });
    plat::Connect(AllButton, &QPushButton::clicked, this, [this] { AllButtonClick(); });
    plat::Connect(ClearButton, &QPushButton::clicked, this, [this] { ClearButtonClick(); });
    plat::Connect(ExportCsvButton, &QPushButton::clicked, this, [this] { ExportCsvButtonClick(); });
    plat::Connect(ExportPngButton, &QPushButton::clicked, this, [this] { ExportPngButtonClick(); });
    plat::Connect(TimeScroll, &QScrollBar::valueChanged, this,
                  [this](int value) { TimeScrollChanged(value); });
}

// A hidden window stops its tick: a run with the window closed pays nothing for it.
void TGraphForm::FrameTimerTimer() {
    if (!isVisible()) {
        FrameTimer->SetEnabled(false);
        return;
    }
    const SteadyClock::time_point began = SteadyClock::now();
    const int64_t now = NowMs();
    const bool changed = !drawn_ || store_.Revision() != drawnRevision_;
    if (changed)
        DrawChart();
    if (changed || now - tableDrawnMs_ >= kTableIntervalMs) {
        FillTable();
        tableDrawnMs_ = now;
    }
    drawnRevision_ = store_.Revision();
    drawn_ = true;
    // The chart is painted after this returns; the paint of the frame before stands in for it.
    if (changed)
        FrameTimer->SetInterval(
            FrameIntervalFor(SteadyClock::now() - began + ChartView->LastPaint()));
}

void TGraphForm::MatchSeriesToAddresses() {
    const auto& series = store_.Series();
    while (lines_.size() > series.size()) {
        Chart->removeSeries(lines_.back());
        delete lines_.back();
        lines_.pop_back();
    }
    while (lines_.size() < series.size()) {
        auto* line = new QLineSeries;
        Chart->addSeries(line);
        line->attachAxis(TimeAxis);
        line->attachAxis(RoundTripAxis);
        lines_.push_back(line);
    }
    for (size_t i = 0; i < series.size(); ++i)
        lines_[i]->setName(plat::ToQ(series[i].Address()));
}

void TGraphForm::DrawChart() {
    MatchSeriesToAddresses();
    const int64_t firstMs = store_.FirstMs().value_or(NowMs());
    const int64_t lastMs = store_.LastMs().value_or(firstMs);
    const auto [fromMs, toMs] = view_.Visible(firstMs, lastMs);
    const int columns = std::max(100, static_cast<int>(Chart->plotArea().width()));
    const double columnMs = static_cast<double>(toMs - fromMs) / columns;
    std::vector<double> lostTimes;
    uint32_t highest = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        QList<QPointF> line;
        ColumnPoints(SampleColumns(store_.Series()[i], fromMs, toMs, columns), fromMs, columnMs,
                     line, lostTimes, highest);
        lines_[i]->replace(line);
    }
    TimeAxis->setRange(QDateTime::fromMSecsSinceEpoch(fromMs),
                       QDateTime::fromMSecsSinceEpoch(toMs));
    RoundTripAxis->setRange(0, std::max(4.0, highest * 1.1));
    RoundTripAxis->applyNiceNumbers();
    // Losses stand along the top edge, clear of round trips of 0 ms, as loopback has.
    QList<QPointF> lost;
    for (double x : lostTimes)
        lost.append(QPointF(x, RoundTripAxis->max()));
    LostSeries->replace(lost);
    SyncScrollBar(firstMs, lastMs, fromMs, toMs);
}

// The bar counts seconds from the first result to the end of the span shown.
void TGraphForm::SyncScrollBar(int64_t firstMs, int64_t lastMs, int64_t fromMs, int64_t toMs) {
    QSignalBlocker quiet(TimeScroll);
    const int span = static_cast<int>((toMs - fromMs) / kSecondMs);
    TimeScroll->setEnabled(!view_.ShowsAll());
    TimeScroll->setRange(span, static_cast<int>((lastMs - firstMs) / kSecondMs) + 1);
    TimeScroll->setPageStep(std::max(span, 1));
    TimeScroll->setValue(static_cast<int>((toMs - firstMs) / kSecondMs));
}

void TGraphForm::FillTable() {
    const auto lines = Statistics(store_, NowMs());
    StatisticsTable->setRowCount(static_cast<int>(lines.size()));
    for (size_t row = 0; row < lines.size(); ++row) {
        const AddressStatistics& line = lines[row];
        const RttSummary& total = line.total;
        const bool replied = total.Received() > 0;
        const QString cells[] = {
            plat::ToQ(line.address),
            plat::ToQ(line.host),
            Number(total.sent),
            Number(total.Received()),
            Number(total.lost),
            Percent(total),
            replied ? Number(total.min) : QStringLiteral("-"),
            Milliseconds(total.Average()),
            replied ? Number(total.max) : QStringLiteral("-"),
            Milliseconds(total.MeanDeviation()),
            line.lastRoundTrip ? Number(*line.lastRoundTrip) : QStringLiteral("-"),
            Percent(line.windows[0]),
            Percent(line.windows[1]),
            Percent(line.windows[2]),
        };
        for (size_t column = 0; column < std::size(cells); ++column) {
            const int r = static_cast<int>(row), c = static_cast<int>(column);
            QTableWidgetItem* item = StatisticsTable->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(column < 2 ? Qt::AlignLeft | Qt::AlignVCenter
                                                  : Qt::AlignRight | Qt::AlignVCenter);
                StatisticsTable->setItem(r, c, item);
            }
            item->setText(cells[column]);
        }
    }
}

void TGraphForm::ViewChanged() {
    drawn_ = false;
    FrameTimerTimer();
}

void TGraphForm::ZoomInButtonClick() {
    const int64_t first = store_.FirstMs().value_or(0);
    view_.ZoomIn(first, store_.LastMs().value_or(first));
    ViewChanged();
}

void TGraphForm::ZoomOutButtonClick() {
    const int64_t first = store_.FirstMs().value_or(0);
    view_.ZoomOut(first, store_.LastMs().value_or(first));
    ViewChanged();
}

void TGraphForm::AllButtonClick() {
    view_.ShowAll();
    ViewChanged();
}

void TGraphForm::TimeScrollChanged(int value) {
    const int64_t first = store_.FirstMs().value_or(0);
    const int64_t endMs = first + int64_t{value} * kSecondMs;
    view_.ScrollTo(value >= TimeScroll->maximum() ? endMs + kSecondMs : endMs,
                   store_.LastMs().value_or(first));
    ViewChanged();
}

void TGraphForm::ClearButtonClick() {
    store_.Clear();
    view_.ShowAll();
    ViewChanged();
}

void TGraphForm::ExportCsvButtonClick() {
    std::optional<std::string> path =
        ChooseSaveFile({"Export Results", "CSV files (*.csv)", "csv", lastCsv_}, this);
    if (!path)
        return;
    lastCsv_ = *path;
    if (std::optional<std::string> failure = ExportCsv(store_, *path))
        WarnCannotWrite(*path, *failure);
}

void TGraphForm::ExportPngButtonClick() {
    std::optional<std::string> path =
        ChooseSaveFile({"Export Chart", "PNG images (*.png)", "png", lastPng_}, this);
    if (!path)
        return;
    lastPng_ = *path;
    if (std::optional<std::string> failure = ExportPng(ChartView->grab().toImage(), *path))
        WarnCannotWrite(*path, *failure);
}

void TGraphForm::WarnCannotWrite(const std::string& path, const std::string& reason) {
    plat::MessageBeep(0);
    plat::MessageDlg("Cannot write " + path + "\n" + reason, plat::MsgDlgType::Warning,
                     plat::MsgDlgButtons::Ok);
}

} // namespace pingtool
