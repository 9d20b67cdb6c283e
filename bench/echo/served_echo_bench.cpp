// The echo as the window sends it: on a thread of its own while the event loop is served.
// Measures, in a network namespace of its own (needs root), the time from a stop during an
// echo that waits out a 30 s time-out to the return of the echo, and what serving the loop
// adds to each loopback echo against an echo that blocks.
#include "bench/support/own_network.h"
#include "echo/ping.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

void Report(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%-44s median %8.3f ms  max %8.3f ms  (%zu runs)\n", what,
                values[values.size() / 2], values.back(), values.size());
}

// A stop 50 ms into an echo that would wait 30 s for a host that never answers.
std::vector<double> StopLatencies(int runs) {
    std::vector<double> latencies;
    bool stop = false;
    Clock::time_point stopAt;
    echo::TPing ping;
    ping.SetAddress("127.0.0.1");
    ping.SetTimeout(30000);
    ping.ServeEventsWhileEchoing([&] { return stop; });
    for (int i = 0; i < runs; ++i) {
        stop = false;
        QTimer::singleShot(50, [&] {
            stopAt = Clock::now();
            stop = true;
        });
        ping.SendPing();
        latencies.push_back(Milliseconds(Clock::now() - stopAt));
    }
    return latencies;
}

double MeanEchoMs(echo::TPing& ping, int echoes) {
    const auto start = Clock::now();
    for (int i = 0; i < echoes; ++i)
        ping.SendPing();
    return Milliseconds(Clock::now() - start) / echoes;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!bench::EnterOwnNetworkNamespace() || !bench::SetEchoIgnored(true)) {
        std::fprintf(stderr, "served_echo_bench: needs root for a network namespace\n");
        return 1;
    }
    Report("stop during a 30 s time-out -> echo returns", StopLatencies(20));

    bench::SetEchoIgnored(false);
    constexpr int echoes = 2000;
    std::vector<double> blocking;
    std::vector<double> served;
    for (int round = 0; round < 5; ++round) {
        echo::TPing plain;
        plain.SetAddress("127.0.0.1");
        blocking.push_back(MeanEchoMs(plain, echoes));
        echo::TPing serving;
        serving.SetAddress("127.0.0.1");
        serving.ServeEventsWhileEchoing([] { return false; });
        served.push_back(MeanEchoMs(serving, echoes));
    }
    Report("loopback echo, blocking", blocking);
    Report("loopback echo, event loop served", served);
    return 0;
}
