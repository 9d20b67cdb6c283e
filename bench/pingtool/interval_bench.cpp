// How well a run keeps its interval: the starts of ROUNDS rounds (default 60) at 1 s and at
// 0.2 s, start to start, with loopback echoes (fast) and with scripted echoes that each take
// 100 to 900 ms. Prints the mean interval, the worst single one, and how far the whole run's
// span is off the intervals it asked for (goal at 1 s: within 1 %).
#include "pingtool/run/ping_run.h"
#include "platform/net/testing/scripted_icmp.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Notes when each echo leaves; everything else the run reports is dropped.
class StartRecorder : public pingtool::PingRunObserver {
public:
    std::vector<Clock::time_point> starts;
    void RunBusy() override {}
    void RunIdle(bool) override {}
    void LateLookupEnded() override {}
    void ShowLine(const std::string&) override {}
    void LogLine(const std::string&) override {}
    void EchoLeaving() override { starts.push_back(Clock::now()); }
    void EchoEnded(const pingtool::EchoResult&) override {}
    std::string ShownHost() const override { return {}; }
    void HostFound() override {}
};

void Measure(const char* what, double seconds, int rounds) {
    pingtool::RunState state;
    state.RepeatCount = rounds;
    StartRecorder recorder;
    echo::TPing ping;
    pingtool::PingRun run(ping, state, recorder);
    run.SetInterval(std::chrono::microseconds(std::llround(seconds * 1e6)));
    run.Run("127.0.0.1");
    const auto& starts = recorder.starts;
    double worst = 0;
    for (size_t i = 1; i < starts.size(); ++i) {
        const double gap = std::chrono::duration<double>(starts[i] - starts[i - 1]).count();
        worst = std::max(worst, std::abs(gap - seconds));
    }
    const double span = std::chrono::duration<double>(starts.back() - starts.front()).count();
    const double asked = seconds * static_cast<double>(starts.size() - 1);
    std::printf("%-40s %3zu rounds at %.3f s: mean %.6f s, worst single %+.3f ms, span off by "
                "%+.4f %%\n",
                what, starts.size(), seconds, span / static_cast<double>(starts.size() - 1),
                worst * 1000, (span - asked) / asked * 100);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 60;
    Measure("loopback echoes", 1.0, rounds);
    Measure("loopback echoes", 0.2, rounds);
    plat::net::testing::ScriptedIcmp icmp;
    std::mt19937 random(28);
    std::uniform_int_distribution<int> echoMs(100, 900);
    icmp.OnEcho = [&](const auto&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(echoMs(random)));
    };
    Measure("echoes of 100-900 ms (scripted)", 1.0, rounds);
    return 0;
}
