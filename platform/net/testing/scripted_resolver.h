#pragma once

#include "platform/net/resolver.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plat::net::testing {

// Stands in for the system's resolver while it lives. Blocking lookups are answered from
// the hosts added with AddHost (others are not found, 11001). Asynchronous lookups are
// recorded and stay pending until the test completes them one by one; a completion is
// delivered to the requester by its event loop, like a real one, so the test lets events
// run (for example QCoreApplication::processEvents) to see it arrive.
// Only one may live at a time.
class ScriptedResolver : public ResolverBackend {
public:
    enum class State { Pending, Completed, Cancelled };
    struct Lookup {
        TaskHandle task;
        std::string name;
        State state;
    };

    ScriptedResolver();
    ~ScriptedResolver() override;
    ScriptedResolver(const ScriptedResolver&) = delete;
    ScriptedResolver& operator=(const ScriptedResolver&) = delete;

    // A host that blocking lookups find: its address (dotted IPv4 or IPv6 text), and its
    // official name (the name looked up when empty).
    ScriptedResolver& AddHost(const std::string& name, const std::string& address,
                              const std::string& officialName = {});

    // Completes the oldest pending lookup of `name` with an address. Throws
    // std::logic_error when none is pending.
    void Complete(const std::string& name, const std::string& address);
    // Completes the oldest pending lookup of `name` with an error code (11001, ...).
    void Fail(const std::string& name, uint16_t error);
    // Completes lookup number `index` of Lookups(), whatever its state: a cancelled one
    // shows that a late result is dropped.
    void CompleteAt(size_t index, const std::string& address);

    // Every later start of a lookup fails with `errorCode`; 0 lets them start again.
    void SetStartError(int errorCode) { startError_ = errorCode; }
    // Every later cancel fails with `errorCode`; 0 lets them succeed again.
    void SetCancelError(int errorCode) { cancelError_ = errorCode; }

    // Every asynchronous lookup started, in order.
    const std::vector<Lookup>& Lookups() const { return lookups_; }
    // The names of the lookups still pending, oldest first.
    std::vector<std::string> PendingNames() const;
    // Every name looked up by a blocking lookup, in order.
    const std::vector<std::string>& BlockingLookups() const { return blockingLookups_; }

    HostLookupResult Resolve(const std::string& name) override;
    int StartLookup(TaskHandle task, const std::string& name) override;
    int CancelLookup(TaskHandle task) override;

private:
    Lookup& OldestPending(const std::string& name);
    void Finish(Lookup& lookup, HostLookupResult result);

    std::map<std::string, HostEntry> hosts_;
    std::vector<Lookup> lookups_;
    std::vector<std::string> blockingLookups_;
    int startError_ = 0;
    int cancelError_ = 0;
    ResolverBackend* previous_;
};

} // namespace plat::net::testing
