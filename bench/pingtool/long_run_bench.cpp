// An INFINITE run of hostprobe's main window against 127.0.0.1, offscreen, for a fixed
// number of rounds. Prints the rounds per second and the resident memory as the run goes,
// and the memory each 100,000 output lines cost while the output box fills and after.
//
//   long_run_bench [ROUNDS]     (default 1,000,000)
#include "bench/pingtool/process_memory.h"
#include "pingtool/main_form.h"
#include "pingtool/run_state.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

// Counts the run's rounds: the run lets the message pump work exactly once per round, and
// a zero-interval timer fires once per pass of the pump. Stops the run after `total`.
class RoundCounter {
public:
    RoundCounter(pingtool::TPingTstForm& form, long total) : form_(form), total_(total) {
        tick_.setInterval(0);
        QObject::connect(&tick_, &QTimer::timeout, [this] { Tick(); });
    }

    void Run() {
        start_ = Clock::now();
        lastReport_ = start_;
        baseline_ = {0, StatusKilobytes("VmRSS")};
        std::printf("%10s %12s %10s %10s\n", "rounds", "rounds/s", "RSS MB", "peak MB");
        tick_.start();
        form_.PingButton->click();
        tick_.stop();
        Summarise();
    }

private:
    void Tick() {
        ++rounds_;
        if (rounds_ == kReportEvery / kLinesPerRound)
            boxFull_ = {rounds_, StatusKilobytes("VmRSS")};
        if (rounds_ % kReportEvery == 0)
            Report();
        if (rounds_ >= total_)
            form_.CancelButton->click();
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

    pingtool::TPingTstForm& form_;
    long total_;
    long rounds_ = 0;
    QTimer tick_;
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
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "long_run_bench";
    std::filesystem::create_directories(folder);
    pingtool::RunState state;
    pingtool::TPingTstForm form(state, folder);
    form.show();
    form.ComboPingLoops->setEditText(QStringLiteral("INFINITE"));
    if (!form.ComboPingLoopsExit())
        return 1;
    form.HostCombo->setEditText(QStringLiteral("127.0.0.1"));

    RoundCounter counter(form, rounds);
    counter.Run();
    std::filesystem::remove_all(folder);
    return 0;
}
