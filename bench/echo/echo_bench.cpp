// Echo round trips to 127.0.0.1 through the echo client, and through the module's entry
// point alone, to show what the client adds.
#include "echo/icmp.h"
#include "platform/net/icmp_api.h"
#include "platform/net/winsock.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

void BM_TicmpSendPingLoopback(benchmark::State& state) {
    echo::TICMP client;
    client.SetAddress("127.0.0.1");
    client.SetSize(static_cast<int32_t>(state.range(0)));
    int64_t replies = 0;
    for (auto _ : state)
        replies += client.SendPing();
    // A total over the iterations, not a rate: a figure below the iteration count means some of
    // the timed echoes went unanswered.
    state.counters["replies"] = static_cast<double>(replies);
}
// Only the 56-byte run has the payload size of BM_IcmpSendEchoLoopback, so the client's added cost
// is the difference between those two rows.
BENCHMARK(BM_TicmpSendPingLoopback)->Arg(56)->Arg(255);

void BM_IcmpSendEchoLoopback(benchmark::State& state) {
    using namespace plat::net;
    // Opened once, outside the loop, so that each iteration times the echo alone and not the
    // making of a handle.
    const HANDLE handle = IcmpCreateFile();
    const std::vector<char> data(56, 'x');
    std::vector<uint8_t> reply(sizeof(ICMP_ECHO_REPLY) + data.size());
    const IP_OPTION_INFORMATION options{64, 0, 0, 0, 0};
    const uint32_t target = inet_addr("127.0.0.1");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            IcmpSendEcho(handle, target, data.data(), static_cast<uint16_t>(data.size()), &options,
                         reply.data(), static_cast<uint32_t>(reply.size()), 1000));
    IcmpCloseHandle(handle);
}
BENCHMARK(BM_IcmpSendEchoLoopback);

} // namespace

BENCHMARK_MAIN();
