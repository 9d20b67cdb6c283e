// The pace of an INFINITE run of hostprobe's main window against 127.0.0.1, offscreen, with
// the graph window closed and open, in turns, so that both meet the same machine. Prints
// the rounds per second of each turn, the best of each side and their ratio (goal: the run
// keeps at least 90 % of its pace with the window open).
//
//   graph_pace_bench [ROUNDS PER TURN] [TURNS]     (default 50,000 and 3)
#include "pingtool/graph_form.h"
#include "pingtool/main_form.h"
#include "pingtool/run_state.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the window's INFINITE run for `rounds` rounds and answers its rounds per second. The
// run lets the message pump work once per round, and a zero-interval timer fires once per
// pass of the pump.
double RoundsPerSecond(pingtool::TPingTstForm& form, long rounds) {
    long counted = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (++counted == rounds)
            form.CancelButton->click();
    });
    tick.start();
    const Clock::time_point start = Clock::now();
    form.PingButton->click();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return static_cast<double>(counted) / seconds;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long rounds = argc > 1 ? std::atol(argv[1]) : 50000;
    const int turns = argc > 2 ? std::atoi(argv[2]) : 3;

    std::filesystem::path folder = std::filesystem::temp_directory_path() / "graph_pace_bench";
    std::filesystem::create_directories(folder);
    pingtool::RunState state;
    pingtool::TPingTstForm form(state, folder);
    form.show();
    form.ComboPingLoops->setEditText(QStringLiteral("INFINITE"));
    if (!form.ComboPingLoopsExit())
        return 1;
    form.HostCombo->setEditText(QStringLiteral("127.0.0.1"));
    form.Graph1Click();
    form.GraphForm->resize(1200, 700);

    double bestClosed = 0, bestOpen = 0;
    std::printf("%6s %12s %12s %14s\n", "turn", "closed r/s", "open r/s", "results kept");
    for (int turn = 1; turn <= turns; ++turn) {
        form.GraphForm->hide();
        const double closed = RoundsPerSecond(form, rounds);
        form.Graph1Click();
        const double open = RoundsPerSecond(form, rounds);
        bestClosed = std::max(bestClosed, closed);
        bestOpen = std::max(bestOpen, open);
        std::printf("%6d %12.0f %12.0f %14zu\n", turn, closed, open, form.Results.WholeCount());
        std::fflush(stdout);
    }
    std::printf("best with the graph window closed %.0f rounds/s, open %.0f rounds/s: "
                "%.1f %% of the pace (goal: at least 90 %%)\n",
                bestClosed, bestOpen, 100.0 * bestOpen / bestClosed);
    std::filesystem::remove_all(folder);
    return 0;
}
