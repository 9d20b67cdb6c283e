// An INFINITE run of hostprobe's main window against 127.0.0.1, offscreen, for a fixed
// number of rounds. Prints the rounds per second and the resident memory as the run goes,
// and the memory each 100,000 output lines cost while the output box fills and after.
//
//   long_run_bench [ROUNDS]     (default 1,000,000)
#include "bench/pingtool/loopback_window.h"
#include "bench/pingtool/process_memory.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using bench::Megabytes;
using bench::StatusKilobytes;
using Clock = std::chrono::steady_clock;

// Each round of a repeated run writes five lines: the counter, resolving, host, sending and
// received lines.
constexpr long kLinesPerRound = 5;
constexpr long kReportEvery = 100000;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Checkpoint {
    long rounds = 0;
    long rssKb = 0;
};

// Watches the run's rounds as they go, and stops the run after `total`.
class RoundCounter {
public:
    RoundCounter(bench::LoopbackWindow& window, long total) : window_(window), total_(total) {}

    void Run() {
        start_ = Clock::now();
        lastReport_ = start_;
        baseline_ = {0, StatusKilobytes("VmRSS")};
        std::printf("%10s %12s %10s %10s\n", "rounds", "rounds/s", "RSS MB", "peak MB");
        window_.RunRounds(total_, [this](long done) { Tick(done); });
        Summarise();
    }

private:
    void Tick(long done) {
        rounds_ = done;
        if (rounds_ == kReportEvery / kLinesPerRound)
            boxFull_ = {rounds_, StatusKilobytes("VmRSS")};
        if (rounds_ % kReportEvery == 0)
            Report();
    }

    void Report() {
        double seconds = SecondsSince(lastReport_);
        lastReport_ = Clock::now();
        std::printf("%10ld %12.0f %10.1f %10.1f\n", rounds_, kReportEvery / seconds,
                    Megabytes(StatusKilobytes("VmRSS")), Megabytes(StatusKilobytes("VmHWM")));
        std::fflush(stdout);
    }

    static double GrowthPer100kLines(const Checkpoint& from, const Checkpoint& to) {
        long lines = (to.rounds - from.rounds) * kLinesPerRound;
        return lines == 0 ? 0 : Megabytes(to.rssKb - from.rssKb) * 100000.0 / lines;
    }

    void Summarise() {
        Checkpoint end{rounds_, StatusKilobytes("VmRSS")};
        std::printf("rounds %ld in %.1f s: %.0f rounds/s\n", rounds_, SecondsSince(start_),
                    rounds_ / SecondsSince(start_));
        std::printf("RSS at start %.1f MB, at the end %.1f MB, peak %.1f MB (goal: under 150)\n",
                    Megabytes(baseline_.rssKb), Megabytes(end.rssKb),
                    Megabytes(StatusKilobytes("VmHWM")));
        std::printf("RSS growth per 100,000 lines: %.1f MB over the first 100,000 lines, "
                    "%.1f MB after them\n",
                    GrowthPer100kLines(baseline_, boxFull_), GrowthPer100kLines(boxFull_, end));
    }

    bench::LoopbackWindow& window_;
    long total_;
    long rounds_ = 0;
    Clock::time_point start_;
    Clock::time_point lastReport_;
    Checkpoint baseline_;
    Checkpoint boxFull_;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    long rounds = argc > 1 ? std::atol(argv[1]) : 1000000;

    // The history file goes to a folder of its own, not beside the benchmark.
    bench::LoopbackWindow window("long_run_bench");
    if (!window.Ready())
        return 1;

    RoundCounter counter(window, rounds);
    counter.Run();
    return 0;
}
