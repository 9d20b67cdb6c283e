// The memory the graph's results take: synthetic echo results at loopback pace (one a
// millisecond) from two addresses, one in 101 lost, added to the store the graph window
// reads. Prints the resident memory they add every million results, the time each takes
// to make and add, and the figure for 100 million, extrapolated from the growth over the last half
// of the run (goal: under 64 MB).
//
//   graph_memory_bench [RESULTS]     (default 10,000,000)
#include "bench/pingtool/process_memory.h"
#include "pingtool/echo_result_store.h"
#include "pingtool/result_statistics.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using bench::Megabytes;
using bench::StatusKilobytes;
using Clock = std::chrono::steady_clock;

} // namespace

int main(int argc, char** argv) {
    const long total = argc > 1 ? std::atol(argv[1]) : 10'000'000;
    const long step = 1'000'000;
    const auto start = pingtool::ResultClock::now();
    pingtool::EchoResultStore store;
    pingtool::EchoResult result{start, "localhost", "127.0.0.1", true, pingtool::kReplyStatus, 0};
    const long baseline = StatusKilobytes("VmRSS");
    long halfway = baseline;
    const Clock::time_point began = Clock::now();
    std::printf("%12s %10s %10s %12s %10s\n", "results", "added MB", "ns/result", "whole kept",
                "buckets");
    for (long i = 1; i <= total; ++i) {
        result.time = start + std::chrono::milliseconds(i);
        result.address = i % 2 == 0 ? "127.0.0.1" : "127.0.0.2";
        result.replied = i % 101 != 0;
        result.status = result.replied ? pingtool::kReplyStatus : "Request timed out";
        result.roundTripUs = result.replied ? static_cast<uint32_t>(i % 7 * 1000) : 0;
        store.Add(result);
        if (i == total / 2)
            halfway = StatusKilobytes("VmRSS");
        if (i % step == 0) {
            size_t buckets = 0;
            for (const pingtool::AddressSeries& series : store.Series())
                buckets += series.Seconds().size() + series.Minutes().size();
            std::printf("%12ld %10.1f %10.0f %12zu %10zu\n", i,
                        Megabytes(StatusKilobytes("VmRSS") - baseline),
                        std::chrono::duration<double>(Clock::now() - began).count() * 1e9 /
                            static_cast<double>(i),
                        store.WholeCount(), buckets);
            std::fflush(stdout);
        }
    }
    const long end = StatusKilobytes("VmRSS");
    const double perResult =
        static_cast<double>(end - halfway) / static_cast<double>(total - total / 2);
    const double at100M = static_cast<double>(end - baseline) + perResult * (100e6 - total);
    std::printf("after %ld results: %.1f MB; growth over the last half %.3f bytes a result; "
                "100,000,000 results: %.1f MB (goal: under 64 MB)\n",
                total, Megabytes(end - baseline), perResult * 1024.0, Megabytes(long(at100M)));
    for (const pingtool::AddressStatistics& line :
         pingtool::Statistics(store, store.LastMs().value_or(0)))
        std::printf("%s: sent %llu, lost %llu, lost in the last hour %llu\n", line.address.c_str(),
                    static_cast<unsigned long long>(line.total.sent),
                    static_cast<unsigned long long>(line.total.lost),
                    static_cast<unsigned long long>(line.windows[2].lost));
    return 0;
}
