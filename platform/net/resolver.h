#pragma once

#include "platform/net/winsock.h"

#include <cstdint>
#include <string>

// The name resolver behind gethostbyname and the asynchronous lookups. The system's
// resolver is in place unless a test installs its own.
namespace plat::net {

// Identifies one asynchronous lookup; 0 is no lookup. Handles are never reused.
using TaskHandle = uintptr_t;

// How a lookup ended: `error` 0 with `entry`, or a resolver code (11001..11004).
struct HostLookupResult {
    uint16_t error;
    HostEntry entry;
};

class ResolverBackend {
public:
    virtual ~ResolverBackend() = default;
    // Resolves `name` on the calling thread.
    virtual HostLookupResult Resolve(const std::string& name) = 0;
    // Begins resolving `name` for `task` without blocking. The result is handed to
    // PostLookupResult later, from any thread. Returns 0, or an error code when the lookup
    // cannot start (and then posts nothing).
    virtual int StartLookup(TaskHandle task, const std::string& name) = 0;
    // The lookup `task` is abandoned: its result, if it still comes, is dropped. Returns 0,
    // or an error code when the back end refuses.
    virtual int CancelLookup(TaskHandle task) = 0;
};

// The resolver in use.
ResolverBackend& CurrentResolver();
// Puts `backend` in use (null puts the system's back) and returns the one it replaces,
// or null when that was the system's.
ResolverBackend* InstallResolver(ResolverBackend* backend);

// The system's resolver: getaddrinfo for IPv4, else IPv6, a thread for each asynchronous
// lookup.
ResolverBackend& SystemResolver();

} // namespace plat::net
