/*
 * Shows the results of an echo store as a live chart, with a legend, a time scroll bar and a table
 * of statistics. A timer polls the store's revision: a change redraws the chart and refills the
 * table, and the next interval is set from what that frame cost. Zooming, scrolling, clearing and
 * legend changes alter the view state and then go through ViewChanged, which forces a frame at
 * once. DrawChart leaves the visible span in shown_, from which the table's title and the exported
 * picture take theirs. The exports read the store directly, and a failure ends in a warning.
 */
#include "pingtool/graph_form.h"

#include "pingtool/graph_columns.h"
#include "pingtool/graph_export.h"
#include "pingtool/graph_form_accessible.h"
#include "pingtool/graph_legend.h"
#include "pingtool/graph_palette.h"
#include "pingtool/graph_picture.h"
#include "pingtool/graph_placement.h"
#include "pingtool/graph_plot_item.h"
#include "pingtool/graph_texts.h"
#include "pingtool/graph_ticks.h"
#include "pingtool/graph_trace.h"
#include "pingtool/result_statistics.h"
#include "pingtool/save_dialog.h"
#include "pingtool/timed_chart_view.h"
#include "platform/base/exception.h"
#include "platform/forms/beep.h"
#include "platform/forms/connect.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/timer.h"

#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <chrono>

namespace pingtool {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kLegendWidth = 150;
constexpr int kTickLabelGap = 30;

// Spaces frames by a multiple of what the last one cost, so that drawing takes a bounded share of
// the time. The clamp keeps fast frames from coming too often; beyond the upper limit the share
// may grow.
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
    // In a QDialog, push buttons are auto-default unless told otherwise, and Enter would then
    // press one of them.
    button->setAutoDefault(false);
    return button;
}

QColor ColourOf(size_t index) {
    const Rgb rgb = AddressColour(index);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// Sub-second marks show milliseconds; marks a day or more apart, or a span of days, the date.
QString TickFormat(int64_t stepMs, int64_t spanMs) {
    // The order of the tests matters: the step decides first, and the span only for steps between
    // a second and a day. Marks 30 s apart over ten minutes get "HH:mm:ss", but over two days "d
    // MMM HH:mm".
    if (stepMs < kSecondMs)
        return QStringLiteral("HH:mm:ss.zzz");
    if (stepMs >= 24 * kHourMs)
        return QStringLiteral("d MMM");
    if (spanMs >= 24 * kHourMs)
        return QStringLiteral("d MMM HH:mm");
    return stepMs < kMinuteMs ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
}

int64_t UtcOffsetMs(int64_t timeMs) {
    // offsetFromUtc() answers in seconds, for the given moment, so daylight saving is included.
    // Two hours east of UTC gives 7,200,000.
    return int64_t{QDateTime::fromMSecsSinceEpoch(timeMs).offsetFromUtc()} * kSecondMs;
}

} // namespace

// The controls and the timer must exist before ConnectHandlers, which dereferences them. Drawing
// starts with OnShow, not here.
TGraphForm::TGraphForm(EchoResultStore& store, QWidget* owner) : plat::Form(owner), store_(store) {
    SetCaption("Velto Graph");
    CreateControls();
    FrameTimer = new plat::Timer(this, kFrameIntervalMs, false);
    ConnectHandlers();
    NameGraphFormControls(*this);
    resize(kDefaultWidth, kDefaultHeight);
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
    TitleLabel = new QLabel(client);
    TitleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(TitleLabel);

    Splitter = new QSplitter(Qt::Vertical, client);
    Splitter->setChildrenCollapsible(false);
    // The pane and the table are made without a parent; the splitter takes ownership of both. The
    // order of adding gives them the indexes 0 and 1 that the stretch factors below refer to.
    Splitter->addWidget(CreateChart());
    CreateTable();
    Splitter->addWidget(StatisticsTable);
    Splitter->setStretchFactor(0, 3);
    Splitter->setStretchFactor(1, 2);
    layout->addWidget(Splitter, 1);
}

// The chart with its legend beside it and the scroll bar below.
QWidget* TGraphForm::CreateChart() {
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    Chart = new QChart;
    Chart->setAnimationOptions(QChart::NoAnimation);
    Chart->legend()->hide();
    TimeAxis = new QCategoryAxis;
    // By default QCategoryAxis centres a label between two marks. Here a label names the exact
    // time of its mark, so it has to stand at the mark.
    TimeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    RoundTripAxis = new QValueAxis;
    RoundTripAxis->setTitleText(QStringLiteral("Round trip (ms)"));
    RoundTripAxis->setLabelFormat(QStringLiteral("%g"));
    Chart->addAxis(TimeAxis, Qt::AlignBottom);
    Chart->addAxis(RoundTripAxis, Qt::AlignLeft);
    // No Qt series is added to the chart. Plot receives the tracks and the ranges through
    // SetTracks, so the ranges set on the axes and those given to Plot must agree.
    Plot = new GraphPlotItem(Chart);
    ChartView = new TimedChartView(Chart, pane);
    ChartView->setRenderHint(QPainter::Antialiasing, false);
    ChartView->setMinimumSize(200, 150);
    row->addWidget(ChartView, 1);
    Legend = new GraphLegend(pane);
    Legend->setFixedWidth(kLegendWidth);
    row->addWidget(Legend);
    layout->addLayout(row, 1);
    TimeScroll = new QScrollBar(Qt::Horizontal, pane);
    layout->addWidget(TimeScroll);
    return pane;
}

void TGraphForm::CreateTable() {
    const QStringList titles = StatisticsTitles();
    StatisticsTable = new QTableWidget(0, static_cast<int>(titles.size()));
    StatisticsTable->setHorizontalHeaderLabels(titles);
    StatisticsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StatisticsTable->verticalHeader()->setVisible(false);
    StatisticsTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    StatisticsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    StatisticsTable->setMinimumHeight(60);
}

void TGraphForm::ConnectHandlers() {
    // Placing happens on the first show only, so a window the user has moved stays where it was
    // put. The direct call draws a frame at once instead of after the first interval.
    OnShow = [this] {
        if (!placed_)
            PlaceBesideOwner();
        FrameTimer->SetEnabled(true);
        FrameTimerTimer();
    };
    FrameTimer->OnTimer = [this] {
        FrameTimerTimer();
    };
    // A change in the legend leaves the store's revision as it was, so the redraw has to be
    // forced.
    Legend->OnChange = [this] {
        ViewChanged();
    };
    plat::Connect(ZoomInButton, &QPushButton::clicked, this, [this] { ZoomInButtonClick(); });
    plat::Connect(ZoomOutButton, &QPushButton::clicked, this, [this] { ZoomOutButtonClick(); });
    plat::Connect(AllButton, &QPushButton::clicked, this, [this] { AllButtonClick(); });
    plat::Connect(ClearButton, &QPushButton::clicked, this, [this] { ClearButtonClick(); });
    plat::Connect(ExportCsvButton, &QPushButton::clicked, this, [this] { ExportCsvButtonClick(); });
    plat::Connect(ExportPngButton, &QPushButton::clicked, this, [this] { ExportPngButtonClick(); });
    // valueChanged also fires when code moves the bar, which is why SyncScrollBar blocks signals
    // while it updates it.
    plat::Connect(TimeScroll, &QScrollBar::valueChanged, this,
                  [this](int value) { TimeScrollChanged(value); });
    // Esc closes the window, as it closes the other secondary windows.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    plat::Connect(escape, &QShortcut::activated, this, [this] { close(); });
}

// The first time it opens, the window goes beside its owner, whole on the owner's screen
// however large the scale makes it; the window manager's frame counts as the owner's does.
void TGraphForm::PlaceBesideOwner() {
    // Set before the early return below, so placing is tried once even where there is no screen.
    placed_ = true;
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = owner ? owner->screen() : this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect ownerFrame = owner ? owner->frameGeometry() : QRect(area.center(), QSize(0, 0));
    // The thickness of the owner's window frame on each side, as the distance between its outer
    // and inner rectangle: an outer left of 100 and an inner left of 104 give 4.
    const QMargins frame = owner ? QMargins(owner->geometry().left() - ownerFrame.left(),
                                            owner->geometry().top() - ownerFrame.top(),
                                            ownerFrame.right() - owner->geometry().right(),
                                            ownerFrame.bottom() - owner->geometry().bottom())
                                 : QMargins();
    setGeometry(PlaceBeside(ownerFrame, size(), frame, area));
}

// A hidden window stops its tick: a run with the window closed pays nothing for it.
void TGraphForm::FrameTimerTimer() {
    if (!isVisible()) {
        // OnShow enables the timer again and draws whatever has changed meanwhile.
        FrameTimer->SetEnabled(false);
        return;
    }
    const SteadyClock::time_point began = SteadyClock::now();
    const int64_t now = NowMs();
    // drawn_ is false before the first frame and after ViewChanged. Otherwise the revision tells
    // whether results were added or cleared since the last frame.
    const bool changed = !drawn_ || store_.Revision() != drawnRevision_;
    if (changed)
        DrawChart();
    // The statistics depend on the current time as well, so the table is refilled now and then
    // even without new results. DrawChart comes first because FillTable puts shown_ into the
    // title.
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

void TGraphForm::DrawChart() {
    const auto& series = store_.Series();
    std::vector<std::string> addresses;
    for (const AddressSeries& one : series)
        addresses.push_back(one.Address());
    // The legend must know the addresses before Shows is asked about them below.
    Legend->SetAddresses(addresses);
    // An empty store gives a first and last time of now, so the chart still has axes to show.
    const int64_t firstMs = store_.FirstMs().value_or(NowMs());
    const int64_t lastMs = store_.LastMs().value_or(firstMs);
    const auto [fromMs, toMs] = view_.Visible(firstMs, lastMs);
    shown_ = {fromMs, toMs};
    // The plot area may have little or no width before the chart is laid out; the floor of 100
    // also keeps the division below from dividing by zero.
    const int columns = std::max(100, static_cast<int>(Chart->plotArea().width()));
    // Kept fractional so that the column times do not drift: 60,000 ms over 800 columns is 75 ms
    // each, but over 700 about 85.7.
    const double columnMs = static_cast<double>(toMs - fromMs) / columns;
    std::vector<GraphPlotItem::Track> tracks;
    uint32_t highestUs = 0;
    for (size_t i = 0; i < series.size(); ++i) {
        // Hidden addresses are left out of highestUs too, so the scale fits what is shown. Colours
        // go by the index in the store, not by the track, so hiding one address does not recolour
        // the others.
        if (!Legend->Shows(addresses[i]))
            continue;
        const auto sampled = SampleColumns(series[i], fromMs, toMs, columns);
        for (const GraphColumn& column : sampled)
            if (column.replies > 0)
                highestUs = std::max(highestUs, column.maxUs);
        tracks.push_back(
            {TraceColumns(sampled, fromMs, columnMs, RunSpacingMs(series[i], toMs)), ColourOf(i)});
    }
    DrawTimeAxis(fromMs, toMs);
    // Loopback and LAN round trips lie well below a millisecond: the scale goes down to one.
    RoundTripAxis->setRange(0, std::max(1.0, highestUs / 1000.0 * 1.1));
    // Widens the range to round numbers, so Plot is given max() below and not highestUs. A highest
    // reply of 20,000 µs asks for 22 ms, with its tenth of headroom, before the rounding.
    RoundTripAxis->applyNiceNumbers();
    // The loss rows stand above the plot, in room the chart's top margin keeps for them.
    QMargins margins = Chart->margins();
    const int top = GraphPlotItem::LossRowsHeight(tracks.size()) + 8;
    // New margins lay the chart out again, so they are set only when the number of tracks has
    // changed the height.
    if (margins.top() != top) {
        margins.setTop(top);
        Chart->setMargins(margins);
    }
    Plot->SetTracks(std::move(tracks), static_cast<double>(fromMs), static_cast<double>(toMs),
                    RoundTripAxis->max());
    SyncScrollBar(firstMs, lastMs, fromMs, toMs);
}

// Marks at round times of the local clock, as many as their labels leave room for.
void TGraphForm::DrawTimeAxis(int64_t fromMs, int64_t toMs) {
    const QFontMetrics metrics(TimeAxis->labelsFont());
    // Measured with a time in milliseconds whatever format follows, because the format depends on
    // the step, and the step on how many marks fit.
    const int labelWidth =
        metrics.horizontalAdvance(QStringLiteral("00:00:00.000")) + kTickLabelGap;
    // With labels of 100 pixels, the gap makes 130, so a plot 800 wide takes up to 6 marks. A very
    // narrow one still asks for 2.
    const int maxTicks = std::max(2, static_cast<int>(Chart->plotArea().width()) / labelWidth);
    const TimeTicks ticks = RoundTimeTicks(fromMs, toMs, maxTicks, UtcOffsetMs(fromMs));
    const QString format = TickFormat(ticks.stepMs, toMs - fromMs);
    // Set on each call, ahead of the early return, since the span may slide while its marks stay
    // the same.
    TimeAxis->setRange(static_cast<double>(fromMs), static_cast<double>(toMs));
    // Each change of the marks lays the chart out again: only when they move.
    if (ticks.timesMs == tickTimes_ && format == tickFormat_)
        return;
    tickTimes_ = ticks.timesMs;
    tickFormat_ = format;
    // QCategoryAxis wants unique labels, so the old ones go before new ones are appended.
    // categoriesLabels() returns a list of its own, which removing does not disturb.
    for (const QString& label : TimeAxis->categoriesLabels())
        TimeAxis->remove(label);
    // The lower edge of the first category, set while the axis has no categories and before the
    // marks are appended in rising order.
    TimeAxis->setStartValue(static_cast<double>(fromMs));
    for (int64_t tick : ticks.timesMs)
        TimeAxis->append(QDateTime::fromMSecsSinceEpoch(tick).toString(format),
                         static_cast<double>(tick));
    const QDate from = QDateTime::fromMSecsSinceEpoch(fromMs).date();
    const QDate to = QDateTime::fromMSecsSinceEpoch(toMs).date();
    const QString day = QStringLiteral("yyyy-MM-dd");
    TimeAxis->setTitleText(QStringLiteral("Time of day, ") + from.toString(day) +
                           (from == to ? QString() : QStringLiteral(" to ") + to.toString(day)));
}

// The bar counts seconds from the first result to the end of the span shown.
void TGraphForm::SyncScrollBar(int64_t firstMs, int64_t lastMs, int64_t fromMs, int64_t toMs) {
    // Without this, setRange and setValue would call TimeScrollChanged, which moves the view and
    // draws again from within the drawing.
    QSignalBlocker quiet(TimeScroll);
    const int span = static_cast<int>((toMs - fromMs) / kSecondMs);
    TimeScroll->setEnabled(!view_.ShowsAll());
    // The value is the end of the span, so the minimum is one span: there the view starts at the
    // first result. A run of 600 s seen through 60 s gives 60 to 601, and a value of 300 shows
    // seconds 240 to 300. The added second makes up for the rounding down, so the newest result
    // can be reached.
    TimeScroll->setRange(span, static_cast<int>((lastMs - firstMs) / kSecondMs) + 1);
    TimeScroll->setPageStep(std::max(span, 1));
    TimeScroll->setValue(static_cast<int>((toMs - firstMs) / kSecondMs));
}

void TGraphForm::FillTable() {
    const auto lines = Statistics(store_, NowMs());
    TitleLabel->setText(ChartTitle(lines, shown_.first, shown_.second));
    // Rows beyond the new count are dropped with their items, so after a clear the table is empty.
    StatisticsTable->setRowCount(static_cast<int>(lines.size()));
    for (size_t row = 0; row < lines.size(); ++row) {
        const QStringList cells = StatisticsCells(lines[row]);
        for (int column = 0; column < cells.size(); ++column) {
            const int r = static_cast<int>(row);
            // Items are made once per cell and then only get new text. Alignment and colour depend
            // on the position alone, so they need no update.
            QTableWidgetItem* item = StatisticsTable->item(r, column);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(column < kTextColumns ? Qt::AlignLeft | Qt::AlignVCenter
                                                             : Qt::AlignRight | Qt::AlignVCenter);
                // The row number stands for the index of the address, so the colour matches the
                // chart as long as the statistics come in the order of the store's series.
                if (column == 0)
                    item->setData(Qt::DecorationRole, ColourOf(row));
                // The table owns the item from here on.
                StatisticsTable->setItem(r, column, item);
            }
            item->setText(cells[column]);
        }
    }
}

void TGraphForm::ViewChanged() {
    // Makes the next frame count as changed although the revision is the same. If the window is
    // hidden, the call below draws nothing and the flag stays false, so the redraw happens on the
    // next show.
    drawn_ = false;
    FrameTimerTimer();
}

void TGraphForm::ZoomInButtonClick() {
    // Both ends become 0 for an empty store. The view works from the store's present ends, which
    // may be newer than the last frame.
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
    // Turns the bar's seconds back into a time, the reverse of SyncScrollBar: the value is where
    // the span ends, counted from the first result.
    const int64_t endMs = first + int64_t{value} * kSecondMs;
    // The maximum dates from the last SyncScrollBar, and more results may have come since. With
    // the newest at 600.4 s then, the maximum is 601 and the end passed on is 602 s, more than a
    // second past it.
    view_.ScrollTo(value >= TimeScroll->maximum() ? endMs + kSecondMs : endMs,
                   store_.LastMs().value_or(first));
    ViewChanged();
}

void TGraphForm::ClearButtonClick() {
    store_.Clear();
    // The zoom and the hidden addresses belong to the old results, so both are reset before
    // ViewChanged draws the empty store.
    view_.ShowAll();
    Legend->ShowAll();
    ViewChanged();
}

void TGraphForm::ExportCsvButtonClick() {
    std::optional<std::string> path =
        ChooseSaveFile({"Export Results", "CSV files (*.csv)", "csv", lastCsv_}, this);
    if (!path)
        return;
    // Remembered before writing, so the next dialog gets this path even if the export fails. The
    // two exports each keep their own last path.
    lastCsv_ = *path;
    if (uint32_t error = ExportCsv(store_, *path))
        WarnCannotWrite(*path, error);
}

// The picture holds what the window shows of the results: the title, the chart and the
// statistics of every address, whether or not the table scrolls.
void TGraphForm::ExportPngButtonClick() {
    std::optional<std::string> path =
        ChooseSaveFile({"Export Chart", "PNG images (*.png)", "png", lastPng_}, this);
    if (!path)
        return;
    lastPng_ = *path;
    // Computed once the dialog has answered, so the table in the picture counts results up to the
    // moment of saving. The title's span is still that of the last frame drawn.
    const auto lines = Statistics(store_, NowMs());
    PictureTable table{StatisticsTitles(), {}, {}};
    for (size_t row = 0; row < lines.size(); ++row) {
        // Rows and colours are parallel lists: the colour at an index belongs to the row at the
        // same index.
        table.rows.push_back(StatisticsCells(lines[row]));
        table.colours.push_back(ColourOf(row));
    }
    // grab() renders the widget itself, so windows lying over it do not get into the picture.
    // Addresses hidden in the legend are missing from the chart but still have their row in the
    // table.
    const QImage picture = ResultsPicture(ChartTitle(lines, shown_.first, shown_.second),
                                          ChartView->grab().toImage(), table);
    if (uint32_t error = ExportPng(picture, *path))
        WarnCannotWrite(*path, error);
}

// Expects the nonzero code an export returned; its text becomes the second line of the message.
void TGraphForm::WarnCannotWrite(const std::string& path, uint32_t error) {
    plat::MessageBeep(0);
    plat::MessageDlg("Cannot write " + path + "\n" + plat::InOutErrorText(static_cast<int>(error)),
                     plat::MsgDlgType::Warning, plat::MsgDlgButtons::Ok);
}

} // namespace pingtool
