/*
 * Runs the blocking lookup directly for Resolve and on a detached thread for StartLookup. Each
 * start takes a slot in the shared count, given back when its thread finishes or cannot be
 * created.
 */
#include "platform/net/threaded_resolver.h"

#include "platform/net/async_lookup.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

namespace plat::net {

struct ThreadedResolver::Shared {
    Shared(BlockingLookup blocking, int bound) : lookup(std::move(blocking)), maxRunning(bound) {}
    BlockingLookup lookup;
    int maxRunning;
    std::atomic<int> running{0};
};

ThreadedResolver::ThreadedResolver(BlockingLookup lookup, int maxRunning)
    : shared_(std::make_shared<Shared>(std::move(lookup), maxRunning)) {}

HostLookupResult ThreadedResolver::Resolve(const std::string& name) {
    return shared_->lookup(name);
}

int ThreadedResolver::StartLookup(TaskHandle task, const std::string& name) {
    // Counting before comparing keeps two simultaneous starts from sharing the last slot: with a
    // bound of 64 and 63 running, one reads 63 and goes on, the other reads 64 and backs out.
    if (shared_->running.fetch_add(1) >= shared_->maxRunning) {
        --shared_->running;
        return WSAENOBUFS;
    }
    try {
        std::thread([shared = shared_, task, name] {
            PostLookupResult(task, shared->lookup(name));
            --shared->running;
        }).detach();
    } catch (const std::system_error&) {
        --shared_->running;
        return WSAENOBUFS;
    }
    return 0;
}

// The lookup's thread cannot be stopped; its result finds no task to go to.
int ThreadedResolver::CancelLookup(TaskHandle) {
    return 0;
}

int ThreadedResolver::Running() const {
    return shared_->running.load();
}

} // namespace plat::net
