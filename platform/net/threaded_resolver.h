#pragma once

#include "platform/net/resolver.h"

#include <functional>
#include <memory>
#include <string>

namespace plat::net {

// A resolver back end over a blocking lookup function: each asynchronous lookup runs the
// function on a thread of its own and hands its result to PostLookupResult.
//
// A blocking lookup cannot be interrupted, so a cancelled one still runs to its end and
// only its result is dropped. With a thread per lookup a new lookup never waits behind
// cancelled ones stuck on a slow name server. The number of lookups running at once, the
// cancelled ones included, is bounded all the same: past the bound a lookup does not start
// (WSAENOBUFS) rather than wait. Threads are detached, so one blocked in a slow lookup
// never holds up the program's exit, and share what they use with the back end, so it may
// go before they end.
class ThreadedResolver : public ResolverBackend {
public:
    using BlockingLookup = std::function<HostLookupResult(const std::string& name)>;

    explicit ThreadedResolver(BlockingLookup lookup, int maxRunning = MAX_RUNNING);

    HostLookupResult Resolve(const std::string& name) override;
    int StartLookup(TaskHandle task, const std::string& name) override;
    int CancelLookup(TaskHandle task) override;

    // Lookups whose threads have not ended yet.
    int Running() const;

    static constexpr int MAX_RUNNING = 64;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

} // namespace plat::net
