/*
 * Drives the graph window through real Qt widgets and checks what it plots, tabulates and exports.
 * Results reach it through an echo result store, which most tests fill by hand with back-dated
 * entries and the last two fill by running scripted pings in the main window. The window reads
 * that store when it is built and again on each frame, so a test either adds results first or lets
 * a frame pass before looking. Save choosers, message boxes and beeps go to recorders instead of
 * the desktop, and the scripted answers must be queued before the click that consumes them.
 */
#include "pingtool/graph_form.h"
#include "pingtool/graph_legend.h"
#include "pingtool/graph_placement.h"
#include "pingtool/graph_plot_item.h"
#include "pingtool/save_dialog.h"
#include "pingtool/timed_chart_view.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/memo.h"
#include "tests/pingtool/ui/hostprobe_window.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_dir.h"

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using pingtool::EchoResult;
using pingtool::TGraphForm;
using pingtool_test::HostprobeWindow;
using plat::ModalResult;
using plat::MsgDlgType;
using plat::net::testing::EchoAnswer;
using testing_support::BeepRecorder;
using testing_support::DialogRecorder;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Answers the save chooser from a script while it lives; a chooser nobody scripted fails.
class SaveChooserRecorder : public pingtool::SaveDialogBackend {
public:
    // Installs itself as the process-wide backend and keeps the one it replaced, so that recorders
    // nest if they are destroyed in reverse order of construction.
    SaveChooserRecorder() : previous_(pingtool::SetSaveDialogBackend(this)) {}
    ~SaveChooserRecorder() override {
        pingtool::SetSaveDialogBackend(previous_);
        // An answer left over means that an export the test expected never asked for a path, so it
        // fails the test as surely as an unexpected chooser does.
        EXPECT_TRUE(answers_.empty()) << "a scripted save chooser was never shown";
    }
    // Answers are handed out in the order they were queued; returning the recorder lets a test
    // chain several in one statement.
    SaveChooserRecorder& Answer(std::optional<std::string> path) {
        answers_.push_back(std::move(path));
        return *this;
    }
    std::optional<std::string> Execute(const pingtool::SaveFileRequest& request,
                                       QWidget* owner) override {
        // Recorded before the script is consulted, so the request and its owner can be inspected
        // even when no answer was queued.
        requests.push_back(request);
        owners.push_back(owner);
        // ADD_FAILURE marks the test failed but does not leave the function, so the return is
        // needed: front() on an empty deque is undefined.
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected save chooser";
            return std::nullopt;
        }
        std::optional<std::string> answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    std::vector<pingtool::SaveFileRequest> requests;
    std::vector<QWidget*> owners;

private:
    std::deque<std::optional<std::string>> answers_;
    // Borrowed, not owned: it is only put back by the destructor.
    pingtool::SaveDialogBackend* previous_;
};

// Stands for an echo without a reply. Zero could not serve, since it would be indistinguishable
// from a reply that took less than a microsecond.
constexpr uint32_t kLost = UINT32_MAX;

// Builds a result dated the given time before now, with the round trip in microseconds. The clock
// is read anew on each call, so results made in sequence lie a trifle further apart than their
// nominal ages. The host holds a comma on purpose, which makes the CSV export quote it. A lost
// echo carries a round trip of 0, so code reading it has to look at the replied flag first.
EchoResult Result(std::chrono::milliseconds ago, const std::string& address, uint32_t roundTripUs) {
    const bool replied = roundTripUs != kLost;
    return {pingtool::ResultClock::now() - ago,
            "host, typed",
            address,
            replied,
            replied ? pingtool::kReplyStatus : "Request timed out",
            replied ? roundTripUs : 0};
}

void FeedTwoAddresses(pingtool::EchoResultStore& store) {
    using std::chrono::milliseconds;
    store.Add(Result(milliseconds(3000), "127.0.0.1", 4125));
    store.Add(Result(milliseconds(2900), "127.0.0.2", kLost));
    store.Add(Result(milliseconds(2000), "127.0.0.1", 8375));
    store.Add(Result(milliseconds(1900), "127.0.0.2", 20000));
    store.Add(Result(milliseconds(1000), "127.0.0.1", kLost));
}

// QTableWidget::item gives null for a cell that was never filled; the marker keeps that apart from
// a cell filled with empty text.
std::string Cell(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().toStdString() : std::string("<none>");
}

// googletest builds a fresh fixture for each test, so stores and scripts do not leak between
// tests. The windows are locals of the test bodies and are therefore destroyed before these
// members, which matters because a window uses the store and may call the recorders for as long as
// it lives.
class GraphWindow : public testing::Test {
protected:
    TempDir folder;
    DialogRecorder dialogs;
    BeepRecorder beeps;
    SaveChooserRecorder chooser;
    pingtool::EchoResultStore store;
};

TEST_F(GraphWindow, ShowsEachAddressAndItsLossesInAColourOfItsOwn) {
    FeedTwoAddresses(store);
    TGraphForm graph(store, nullptr);
    graph.show();

    const auto& tracks = graph.Plot->Tracks();
    // ASSERT rather than EXPECT, because the lines below index into the list.
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_NE(tracks[0].colour, tracks[1].colour);
    ASSERT_EQ(graph.Legend->count(), 2);
    EXPECT_EQ(graph.Legend->item(0)->text(), "127.0.0.1");
    EXPECT_EQ(graph.Legend->item(1)->text(), "127.0.0.2");
    // 127.0.0.1's two replies (4.125 and 8.375 ms), a second apart as the run sends, join;
    // its loss comes after them, on its own track.
    ASSERT_EQ(tracks[0].trace.pieces.size(), 1u);
    const auto& line = tracks[0].trace.pieces[0];
    ASSERT_EQ(line.size(), 2u);
    EXPECT_DOUBLE_EQ(line[0].roundTripMs, 4.125);
    EXPECT_DOUBLE_EQ(line[1].roundTripMs, 8.375);
    ASSERT_EQ(tracks[0].trace.lossTimesMs.size(), 1u);
    EXPECT_GT(tracks[0].trace.lossTimesMs[0], line[1].timeMs);
    // 127.0.0.2 lost its first echo, then replied once.
    ASSERT_EQ(tracks[1].trace.lossTimesMs.size(), 1u);
    ASSERT_EQ(tracks[1].trace.pieces.size(), 1u);
    EXPECT_EQ(tracks[1].trace.pieces[0][0].roundTripMs, 20);
    EXPECT_LT(tracks[1].trace.lossTimesMs[0], tracks[1].trace.pieces[0][0].timeMs);

    QTableWidget* table = graph.StatisticsTable;
    ASSERT_EQ(table->rowCount(), 2);
    // Round trips in milliseconds with three decimals, as ping prints them.
    const std::vector<std::string> first = {"127.0.0.1", "host, typed", "3",      "2",     "1",
                                            "33.3 %",    "4.125",       "6.250",  "8.375", "2.125",
                                            "lost",      "33.3 %",      "33.3 %", "33.3 %"};
    for (int column = 0; column < table->columnCount(); ++column) {
        SCOPED_TRACE(table->horizontalHeaderItem(column)->text().toStdString());
        EXPECT_EQ(Cell(table, 0, column), first[static_cast<size_t>(column)]);
    }
    EXPECT_EQ(Cell(table, 1, 5), "50.0 %");
    // A single reply has no spread, so the deviation is zero rather than blank.
    EXPECT_EQ(Cell(table, 1, 9), "0.000");
    EXPECT_EQ(Cell(table, 1, 10), "20.000");
    // The row carries the colour of its line, which ties the table to the chart.
    EXPECT_EQ(table->item(1, 0)->data(Qt::DecorationRole).value<QColor>(), tracks[1].colour);
}

// A second without results breaks the line; an address hidden in the legend leaves the chart
// until it is shown again.
TEST_F(GraphWindow, LinesBreakAtHolesAndTheLegendHidesAddresses) {
    using std::chrono::milliseconds;
    // The steps are one second except between 6000 and 2000, a hole of four seconds, so the six
    // replies form two pieces: four points, then two.
    for (int ago : {9000, 8000, 7000, 6000, 2000, 1000})
        store.Add(Result(milliseconds(ago), "127.0.0.1", 5000));
    // The slower address, at 9 ms, is the one left showing later, and the expected axis end of 10
    // is taken from it.
    store.Add(Result(milliseconds(500), "127.0.0.2", 9000));
    TGraphForm graph(store, nullptr);
    graph.show();
    ASSERT_EQ(graph.Plot->Tracks().size(), 2u);
    EXPECT_EQ(graph.Plot->Tracks()[0].trace.pieces.size(), 2u);

    const QColor second = graph.Plot->Tracks()[1].colour;
    graph.Legend->item(0)->setCheckState(Qt::Unchecked);
    ASSERT_EQ(graph.Plot->Tracks().size(), 1u);
    // The remaining address keeps its colour instead of inheriting that of the first track.
    EXPECT_EQ(graph.Plot->Tracks()[0].colour, second);
    EXPECT_EQ(graph.RoundTripAxis->max(), 10) << "the scale follows what is shown";
    store.Add(Result(milliseconds(0), "127.0.0.1", 5000));
    // Runs the frame by hand. Without it nothing would have been redrawn since the result was
    // added, and the next check would pass without proving anything.
    graph.FrameTimerTimer();
    EXPECT_EQ(graph.Plot->Tracks().size(), 1u) << "a new result leaves a hidden address hidden";
    graph.Legend->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(graph.Plot->Tracks().size(), 2u);
}

// Zoom In goes down to a second, so that a loopback run's echoes, milliseconds apart, stand
// apart; the marks of the time axis fall on round times.
TEST_F(GraphWindow, ZoomsDownToASecondWithRoundTicks) {
    using std::chrono::milliseconds;
    // One reply every 5 ms over a minute, 12,001 in all, so even the narrowest view is full of
    // data.
    for (int ago = 60'000; ago >= 0; ago -= 5)
        store.Add(Result(milliseconds(ago), "127.0.0.1", 1));
    TGraphForm graph(store, nullptr);
    graph.show();
    for (int i = 0; i < 10; ++i)
        graph.ZoomInButton->click();
    // The shown range is in milliseconds; ten clicks have to end on exactly one second, not below
    // it.
    const auto [from, to] = graph.Shown();
    EXPECT_EQ(to - from, 1000);
    const QList<QString> labels = graph.TimeAxis->categoriesLabels();
    ASSERT_GE(labels.size(), 2);
    for (const QString& label : labels) {
        SCOPED_TRACE(label.toStdString());
        // QCategoryAxis finds a mark's position by its label text, so the labels are the only way
        // to the values.
        const double at = graph.TimeAxis->endValue(label);
        // A mark at 12,300 ms passes; one at 12,350 leaves 50 and fails.
        EXPECT_EQ(static_cast<int64_t>(at) % 100, 0) << "a mark between round tenths";
        EXPECT_GE(at, static_cast<double>(from));
        EXPECT_LE(at, static_cast<double>(to));
    }
}

// Esc closes the window from any of its controls, as it closes the other secondary windows.
TEST_F(GraphWindow, EscapeCloses) {
    TGraphForm graph(store, nullptr);
    // One window serves all three rounds: Esc only hides it, and show() brings it back for the
    // next control.
    for (QWidget* control :
         std::initializer_list<QWidget*>{graph.ZoomInButton, graph.Legend, graph.StatisticsTable}) {
        graph.show();
        graph.activateWindow();
        // Focus set in an inactive window takes effect only once the window is activated, so the
        // test waits first. The 30 seconds are an upper bound; the wait returns as soon as the
        // condition holds.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&graph, 30000));
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_FALSE(graph.isVisible()) << control->metaObject()->className();
    }
}

// All the columns at the size the window opens with, and the table's rows grow with it.
TEST_F(GraphWindow, TableShowsEveryColumnAndGrowsWithTheWindow) {
    for (int i = 1; i <= 40; ++i)
        store.Add(Result(std::chrono::milliseconds(0), "127.0.0." + std::to_string(i), 1'234));
    TGraphForm graph(store, nullptr);
    graph.show();
    QTableWidget* table = graph.StatisticsTable;
    // Column widths may settle only once events are processed, hence the wait. The header's length
    // is the sum of its column widths, so fitting the viewport means no sideways scrolling.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return table->horizontalHeader()->length() <= table->viewport()->width(); }, 30000))
        << table->horizontalHeader()->length() << " > " << table->viewport()->width();
    // Growth is checked in reverse: a window 150 pixels lower must leave the table lower too.
    const int before = table->height();
    graph.resize(graph.width(), graph.height() - 150);
    EXPECT_LT(table->height(), before);
}

// The window opens whole on its screen, beside its owner where there is room.
TEST(GraphPlacement, BesideTheOwnerAndWholeOnTheScreen) {
    const QRect screen(0, 0, 1280, 1024);
    // Left, top, right, bottom: a 20 pixel title bar and 2 pixel borders.
    const QMargins frame(2, 20, 2, 2);
    struct Case {
        const char* what;
        QRect owner;
        QSize wanted;
        QRect placed; // the inside
    };
    // The frame is what touches the owner or the screen edge, so the inside is offset by its
    // margins. Right of an owner ending at 400: x = 400 + 2 = 402, y = 0 + 20. Left of one
    // starting at 800: 800 - 2 - 700 = 98. With no room on either side: 1280 - 2 - 800 = 478. Too
    // large: 1280 - 4 = 1276 by 1024 - 22 = 1002. Too low: y = 1024 - 2 - 400 = 622.
    const Case cases[] = {
        {"right of the owner", {0, 0, 400, 500}, {800, 600}, {402, 20, 800, 600}},
        {"left of an owner at the right edge",
         {800, 100, 480, 500},
         {700, 600},
         {98, 120, 700, 600}},
        {"no room on either side: as far right as it goes",
         {300, 0, 600, 500},
         {800, 600},
         {478, 20, 800, 600}},
        {"larger than the screen: the screen, frame included",
         {0, 0, 400, 500},
         {1800, 1200},
         {2, 20, 1276, 1002}},
        {"low on the screen: lifted to stay whole",
         {0, 900, 300, 100},
         {600, 400},
         {302, 622, 600, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = pingtool::PlaceBeside(c.owner, c.wanted, frame, screen);
        EXPECT_EQ(placed, c.placed);
        // Adding the margins turns the inside back into the outer rectangle, so this also guards
        // the expected values in the table.
        EXPECT_TRUE(screen.contains(placed + frame));
    }
}

TEST_F(GraphWindow, OpensWholeOnItsOwnersScreen) {
    QWidget owner;
    owner.setGeometry(50, 50, 300, 200);
    owner.show();
    TGraphForm graph(store, &owner);
    graph.show();
    // The available area leaves out panels and docks, and frameGeometry takes in the title bar, so
    // the whole decorated window has to fit.
    const QRect area = owner.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(graph.frameGeometry()))
        << graph.frameGeometry().width() << "x" << graph.frameGeometry().height() << " on "
        << area.width() << "x" << area.height();
}

// New results reach an open window on its next frame, not by the echo itself.
TEST_F(GraphWindow, LaterResultsAppearOnTheNextFrame) {
    TGraphForm graph(store, nullptr);
    graph.show();
    EXPECT_TRUE(graph.Plot->Tracks().empty());
    FeedTwoAddresses(store);
    store.Add(Result(std::chrono::milliseconds(0), "127.0.0.3", 1));
    // No events have been processed since the results were added, so a frame timer cannot have
    // fired; tracks here could only come from drawing straight from the store.
    EXPECT_TRUE(graph.Plot->Tracks().empty()) << "drawn per echo";
    // Waiting runs the event loop, which lets the window's own timer deliver the frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return graph.Plot->Tracks().size() == 3; }, 30000));
    EXPECT_EQ(graph.StatisticsTable->rowCount(), 3);
}

TEST_F(GraphWindow, ClearEmptiesTheChartAndTheTable) {
    FeedTwoAddresses(store);
    TGraphForm graph(store, nullptr);
    graph.show();
    graph.ClearButton->click();
    // The button empties the shared store itself, not just this window's view of it.
    EXPECT_TRUE(store.Series().empty());
    EXPECT_TRUE(graph.Plot->Tracks().empty());
    EXPECT_EQ(graph.Legend->count(), 0);
    EXPECT_EQ(graph.StatisticsTable->rowCount(), 0);
}

TEST_F(GraphWindow, ExportsCsvAndPngThroughTheChooser) {
    FeedTwoAddresses(store);
    TGraphForm graph(store, nullptr);
    graph.show();
    // Consumed in order, so the CSV export has to be clicked before the PNG one.
    chooser.Answer((folder / "results.csv").string()).Answer((folder / "chart.png").string());
    graph.ExportCsvButton->click();
    graph.ExportPngButton->click();

    ASSERT_EQ(chooser.owners.size(), 2u);
    EXPECT_EQ(chooser.owners[0], &graph);
    EXPECT_EQ(chooser.requests[0].defaultSuffix, "csv");
    const std::string csv = ReadFile(folder / "results.csv");
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(csv.rfind("time,host,address,status,round trip (ms)\r\n", 0), 0u);
    // The host is quoted for its comma, and a lost echo ends in an empty field, not a 0.
    EXPECT_NE(csv.find(",\"host, typed\",127.0.0.2,Request timed out,\r\n"), std::string::npos);
    // The picture says what it shows: the title above the chart, the table below it.
    QImage png((folder / "chart.png").c_str(), "png");
    ASSERT_FALSE(png.isNull());
    EXPECT_GT(png.width(), graph.ChartView->width());
    const int rowHeight = graph.fontMetrics().height();
    // Four text rows are the least that the additions need: the title, the table's header and its
    // two rows.
    EXPECT_GT(png.height(), graph.ChartView->height() + 4 * rowHeight);
    const std::string title = graph.TitleLabel->text().toStdString();
    EXPECT_EQ(
        title.rfind("host, typed: " + QDate::currentDate().toString(Qt::ISODate).toStdString(), 0),
        0u)
        << title;
    EXPECT_TRUE(dialogs.Shown().empty());
}

// A folder that cannot be written, holding an earlier export: a read-only file system of its
// own for root, whom permissions do not stop, and a folder without write permission for
// anyone else.
class ReadOnlyFolder {
public:
    ReadOnlyFolder(const std::filesystem::path& where, const std::string& oldFile) : where_(where) {
        std::filesystem::create_directory(where_);
        if (::geteuid() != 0) {
            // Written while the folder still accepts files; after the chmod this would fail.
            WriteFile(where_ / "results.csv", oldFile);
            readOnly_ = ::chmod(where_.c_str(), 0555) == 0;
            return;
        }
        // The old file is written only after this mount, because a new mount hides whatever the
        // directory already held.
        mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted_)
            return;
        WriteFile(where_ / "results.csv", oldFile);
        // A remount changes the flags of the existing mount and keeps its contents, so the old
        // export stays readable.
        readOnly_ = ::mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder() {
        // Undone so that the temporary folder can be removed. The detaching unmount works even if
        // something still holds a file open there; without a mount, restoring the write permission
        // is enough.
        if (mounted_)
            ::umount2(where_.c_str(), MNT_DETACH);
        else
            ::chmod(where_.c_str(), 0755);
    }
    // False when the mount or the permission change failed; the caller then has to skip, since a
    // write would succeed.
    bool ReadOnly() const { return readOnly_; }

private:
    std::filesystem::path where_;
    bool mounted_ = false;
    bool readOnly_ = false;
};

// The export fails with the warning box; the old file, the results and the window stay, and
// the next export elsewhere writes everything.
TEST_F(GraphWindow, ExportToAReadOnlyFolderWarnsAndLosesNothing) {
    // A local of the test, so it is undone before the fixture's temporary folder is destroyed.
    ReadOnlyFolder readOnly(folder / "ro", "old export\r\n");
    if (!readOnly.ReadOnly())
        GTEST_SKIP() << "cannot make a read-only folder here: " << std::strerror(errno);
    FeedTwoAddresses(store);
    TGraphForm graph(store, nullptr);
    graph.show();
    const std::string target = (folder / "ro" / "results.csv").string();
    const std::string image = (folder / "ro" / "chart.png").string();
    // Two paths in the read-only folder for the failing exports, then one outside it for the retry
    // at the end.
    chooser.Answer(target).Answer(image).Answer((folder / "results.csv").string());
    dialogs
        .Expect(MsgDlgType::Warning, "Cannot write " + target + "\nFile access denied",
                ModalResult::Ok)
        .Expect(MsgDlgType::Warning, "Cannot write " + image + "\nFile access denied",
                ModalResult::Ok);

    graph.ExportCsvButton->click();
    graph.ExportPngButton->click();

    EXPECT_EQ(dialogs.Pending(), 0u);
    // One beep for each of the two warnings.
    EXPECT_EQ(beeps.Count(), 2u);
    EXPECT_EQ(ReadFile(target), "old export\r\n");
    // A failed export must not leave an empty or partial picture behind.
    EXPECT_FALSE(std::filesystem::exists(image));
    EXPECT_EQ(store.WholeCount(), 5u);
    graph.ExportCsvButton->click();
    const std::string csv = ReadFile(folder / "results.csv");
    // The header and the five results, each ending in a newline, make six.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 6);
}

// The menu item, above the separator; the window it opens stands in front of the main one,
// and closing it leaves the run alone.
TEST_F(GraphWindow, FileMenuGraphOpensTheWindowFedByEveryRun) {
    HostprobeWindow window(folder.Path());
    window.icmp.Answer("127.0.0.9", EchoAnswer::ReplyInUs(12'345))
        .Answer("127.0.0.9", EchoAnswer::Failure(11010))
        .Answer("127.0.0.10", EchoAnswer::Failure(11003));
    window.Show();
    QList<QAction*> items = window.form.File1->actions();
    // The positions below are indexed directly, so the count has to hold first.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), "&Clear IP History");
    EXPECT_EQ(items[1]->text(), "&Graph");
    EXPECT_EQ(items[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), "Q&uit Velto");

    window.form.Graph1->trigger();
    ASSERT_NE(window.form.GraphForm, nullptr);
    EXPECT_TRUE(window.form.GraphForm->isVisible());
    EXPECT_EQ(window.form.GraphForm->windowTitle(), "Velto Graph");
    EXPECT_EQ(window.form.GraphForm->parentWidget(), &window.form);

    window.Ping("127.0.0.9");
    const auto lines = window.form.DisplayMemo->Lines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "  Received 56 bytes from 127.0.0.9 in 12 msecs"),
        lines.end());
    window.Ping("127.0.0.9");
    // Closed between runs: the results belong to the main window, so the last ping must still be
    // recorded.
    window.form.GraphForm->close();
    window.Ping("127.0.0.10");

    // Series stand in the order in which their addresses first appeared.
    const auto& series = window.form.Results.Series();
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].Address(), "127.0.0.9");
    EXPECT_EQ(series[0].Total().sent, 2u);
    EXPECT_EQ(series[0].Total().lost, 1u);
    // The result keeps the microseconds; the box's line, whole milliseconds.
    EXPECT_EQ(series[0].Total().max, 12'345u);
    EXPECT_EQ(series[1].Address(), "127.0.0.10");
    ASSERT_EQ(series[1].Recent().size(), 1u);
    // A stored result carries only a label key; the host and status texts are looked up through
    // the store.
    const pingtool::ResultLabel& label = window.form.Results.Label(series[1].Recent()[0].label);
    EXPECT_EQ(label.host, "127.0.0.10");
    EXPECT_EQ(label.status, "Destination host unreachable");
    // Recent() starts with the oldest result, so index 0 is the reply although the later echo to
    // this address failed.
    EXPECT_EQ(window.form.Results.Label(series[0].Recent()[0].label).status, "Received");
}

// A climb gives each address its row, under the host typed for the run.
TEST_F(GraphWindow, AClimbsRowsNameTheirAddressesUnderTheHostTyped) {
    HostprobeWindow window(folder.Path());
    // Reply takes whole milliseconds, unlike ReplyInUs, so 3 appears in the table as 3.000.
    window.icmp.Answer("127.0.0.9", EchoAnswer::Reply(3))
        .Answer("127.0.0.10", EchoAnswer::Failure(11010))
        .Answer("127.0.0.11", EchoAnswer::Reply(5));
    window.Show();
    window.form.CheckClimb->setChecked(true);
    // A climb of 3 covers the typed address and the two after it, .9 to .11, matching the three
    // answers scripted above.
    window.Leave(window.form.ComboClimb, "3");
    window.Ping("127.0.0.9");
    // Opened only after the run has ended, so the rows must come from what the store kept.
    window.form.Graph1->trigger();

    QTableWidget* table = window.form.GraphForm->StatisticsTable;
    ASSERT_EQ(table->rowCount(), 3);
    const char* const addresses[] = {"127.0.0.9", "127.0.0.10", "127.0.0.11"};
    const char* const last[] = {"3.000", "lost", "5.000"};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Cell(table, row, 0), addresses[row]);
        // The host column repeats the typed address even in the rows of the other two.
        EXPECT_EQ(Cell(table, row, 1), "127.0.0.9");
        EXPECT_EQ(Cell(table, row, 10), last[row]);
    }
}

} // namespace
