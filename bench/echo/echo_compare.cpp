// Echo round trips to 127.0.0.1 through TICMP, iputils ping and fping, for the same
// count, measured side by side in one run. Prints the time per echo and the median round
// trip of each, and TICMP's ratios to the two peers.
#include "echo/icmp.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Measurement {
    std::string tool;
    int replies;
    double microsecondsPerEcho;
    double medianRoundTripUs;
};

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

Measurement MeasureTicmp(int count) {
    echo::TICMP client;
    client.SetAddress("127.0.0.1");
    client.SetTimeout(1000);
    for (int i = 0; i < 10; ++i)
        client.SendPing();
    std::vector<double> roundTrips;
    int replies = 0;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        const auto sent = Clock::now();
        replies += client.SendPing();
        roundTrips.push_back(MicrosecondsSince(sent));
    }
    return {"TICMP", replies, MicrosecondsSince(start) / count, Median(roundTrips)};
}

// Runs `command` and gives its output, or nothing when it cannot run.
std::optional<std::string> Output(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string output;
    char chunk[4096];
    while (const size_t got = std::fread(chunk, 1, sizeof(chunk), pipe))
        output.append(chunk, got);
    return ::pclose(pipe) == -1 ? std::nullopt : std::optional(output);
}

// Every round trip in milliseconds that `pattern` finds in `text`, in microseconds.
std::vector<double> RoundTrips(const std::string& text, const std::regex& pattern) {
    std::vector<double> microseconds;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it)
        microseconds.push_back(std::stod((*it)[1]) * 1000.0);
    return microseconds;
}

std::optional<Measurement> MeasurePeer(const std::string& tool, const std::string& command,
                                       const std::regex& pattern, int count) {
    const auto start = Clock::now();
    const auto output = Output(command);
    const double elapsedUs = MicrosecondsSince(start);
    if (!output)
        return std::nullopt;
    const auto roundTrips = RoundTrips(*output, pattern);
    if (roundTrips.empty())
        return std::nullopt;
    return Measurement{tool, static_cast<int>(roundTrips.size()), elapsedUs / count,
                       Median(roundTrips)};
}

void Print(const Measurement& m) {
    std::printf("%-14s replies %5d   %10.2f us/echo   median round trip %8.2f us\n", m.tool.c_str(),
                m.replies, m.microsecondsPerEcho, m.medianRoundTripUs);
}

void PrintRatio(const Measurement& ours, const Measurement& peer) {
    std::printf("TICMP / %-8s time per echo %6.2f   median round trip %6.2f\n", peer.tool.c_str(),
                ours.microsecondsPerEcho / peer.microsecondsPerEcho,
                ours.medianRoundTripUs / peer.medianRoundTripUs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const std::string n = std::to_string(count);

    const Measurement ours = MeasureTicmp(count);
    // ping and fping time each echo themselves; their time per echo also counts starting
    // the process and their own pacing (fping keeps at least a millisecond between echoes).
    const auto ping = MeasurePeer("iputils ping", "ping -n -c " + n + " -i 0 127.0.0.1 2>&1",
                                  std::regex(R"(time=([0-9.]+) ms)"), count);
    const auto fping =
        MeasurePeer("fping", "fping -C " + n + " -p 1 -q 127.0.0.1 2>&1 | tr ' ' '\\n'",
                    std::regex(R"(\n([0-9]+\.[0-9]+))"), count);

    std::printf("%d echoes to 127.0.0.1\n", count);
    Print(ours);
    for (const auto& peer : {ping, fping}) {
        if (peer)
            Print(*peer);
    }
    for (const auto& peer : {ping, fping}) {
        if (peer)
            PrintRatio(ours, *peer);
        else
            std::printf("a peer did not run: is it installed?\n");
    }
    return 0;
}
