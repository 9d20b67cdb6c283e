// How quickly a window's event loop answers while name lookups are pending on a resolver
// whose worker takes a long time: starting, replacing and cancelling lookups, and a
// posted event's trip through the loop, must all stay in the microseconds.
#include "echo/ping.h"
#include "platform/net/async_lookup.h"
#include "platform/net/testing/scripted_icmp.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using namespace plat::net;

// A resolver whose one worker spends `delay` on every lookup, as a resolver does when its
// name server does not answer.
class SlowResolver : public ResolverBackend {
public:
    explicit SlowResolver(std::chrono::milliseconds delay)
        : delay_(delay), worker_([this](std::stop_token stop) { Work(stop); }) {
        previous_ = InstallResolver(this);
    }
    // A lookup the worker is sleeping on still runs its course and is posted, so joining worker_
    // can take about `delay_`; tasks still queued are dropped.
    ~SlowResolver() override {
        InstallResolver(previous_);
        worker_.request_stop();
        wake_.notify_all();
    }

    HostLookupResult Resolve(const std::string&) override {
        std::this_thread::sleep_for(delay_);
        return {WSAHOST_NOT_FOUND, {}};
    }
    int StartLookup(TaskHandle task, const std::string&) override {
        std::lock_guard lock(mutex_);
        queue_.push_back(task);
        wake_.notify_one();
        return 0;
    }
    // A cancelled task stays queued: the worker still spends `delay_` on it and posts its result.
    int CancelLookup(TaskHandle) override { return 0; }

private:
    void Work(std::stop_token stop) {
        for (;;) {
            TaskHandle task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop.stop_requested() || !queue_.empty(); });
                if (stop.stop_requested())
                    return;
                task = queue_.front();
                queue_.pop_front();
            }
            // Slept with the mutex released; otherwise StartLookup would block its caller for up
            // to `delay_`, and the benchmarks would time that wait.
            std::this_thread::sleep_for(delay_);
            PostLookupResult(task, {WSAHOST_NOT_FOUND, {}});
        }
    }

    std::chrono::milliseconds delay_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<TaskHandle> queue_;
    ResolverBackend* previous_;
    // Declared last because its thread uses the members above: it starts once they exist, and is
    // joined before they are destroyed.
    std::jthread worker_;
};

// The worker finishes at most five lookups a second (1000 ms / 200 ms), far fewer than the loop
// starts, so nearly every call meets one still pending.
void BM_LookupHostReplacingAPendingLookup(benchmark::State& state) {
    testing::ScriptedIcmp icmp;
    SlowResolver resolver(std::chrono::milliseconds(200));
    echo::TPing ping;
    for (auto _ : state) {
        ping.LookupHost("slow.example");
        QCoreApplication::processEvents();
    }
    ping.CancelLookup();
}
BENCHMARK(BM_LookupHostReplacingAPendingLookup);

void BM_CancelLookup(benchmark::State& state) {
    testing::ScriptedIcmp icmp;
    SlowResolver resolver(std::chrono::milliseconds(200));
    echo::TPing ping;
    for (auto _ : state) {
        // Starting the lookup is left out of the timing, so the figure is for the cancel alone.
        state.PauseTiming();
        ping.LookupHost("slow.example");
        state.ResumeTiming();
        ping.CancelLookup();
    }
}
BENCHMARK(BM_CancelLookup);

void BM_PostedEventWhileLookupPending(benchmark::State& state) {
    testing::ScriptedIcmp icmp;
    SlowResolver resolver(std::chrono::milliseconds(200));
    echo::TPing ping;
    ping.LookupHost("slow.example");
    QObject window;
    for (auto _ : state) {
        bool ran = false;
        QMetaObject::invokeMethod(
            &window, [&] { ran = true; }, Qt::QueuedConnection);
        // processEvents returns at once when nothing is queued, so this spins until the lambda has
        // run; leaving earlier would let it write to a dead `ran`.
        while (!ran)
            QCoreApplication::processEvents();
    }
    ping.CancelLookup();
}
BENCHMARK(BM_PostedEventWhileLookupPending);

} // namespace

// Written out instead of BENCHMARK_MAIN because processEvents and queued calls need a
// QCoreApplication that lives through the runs.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
