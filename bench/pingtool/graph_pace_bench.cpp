// The pace of an INFINITE run of hostprobe's main window against 127.0.0.1, offscreen, with
// the graph window closed and open, in turns, so that both meet the same machine. Prints
// the rounds per second of each turn, the best of each side and their ratio (goal: the run
// keeps at least 90 % of its pace with the window open).
//
//   graph_pace_bench [ROUNDS PER TURN] [TURNS]     (default 50,000 and 3)
#include "bench/pingtool/loopback_window.h"
#include "pingtool/graph_form.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the window's INFINITE run for `rounds` rounds and answers its rounds per second.
double RoundsPerSecond(bench::LoopbackWindow& window, long rounds) {
    const Clock::time_point start = Clock::now();
    const long done = window.RunRounds(rounds);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return static_cast<double>(done) / seconds;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long rounds = argc > 1 ? std::atol(argv[1]) : 50000;
    const int turns = argc > 2 ? std::atoi(argv[2]) : 3;

    bench::LoopbackWindow window("graph_pace_bench");
    if (!window.Ready())
        return 1;
    pingtool::TPingTstForm& form = window.Form();
    form.Graph1Click();
    form.GraphForm->resize(1200, 700);

    double bestClosed = 0, bestOpen = 0;
    std::printf("%6s %12s %12s %14s\n", "turn", "closed r/s", "open r/s", "results kept");
    for (int turn = 1; turn <= turns; ++turn) {
        form.GraphForm->hide();
        const double closed = RoundsPerSecond(window, rounds);
        form.Graph1Click();
        const double open = RoundsPerSecond(window, rounds);
        bestClosed = std::max(bestClosed, closed);
        bestOpen = std::max(bestOpen, open);
        std::printf("%6d %12.0f %12.0f %14zu\n", turn, closed, open, form.Results.WholeCount());
        std::fflush(stdout);
    }
    std::printf("best with the graph window closed %.0f rounds/s, open %.0f rounds/s: "
                "%.1f %% of the pace (goal: at least 90 %%)\n",
                bestClosed, bestOpen, 100.0 * bestOpen / bestClosed);
    return 0;
}
