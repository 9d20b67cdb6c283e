/*
 * Holds an atomic pointer to the resolver in use; an installed back end is never deleted here.
 */
#include "platform/net/resolver.h"

#include <atomic>

namespace plat::net {
namespace {
std::atomic<ResolverBackend*> installed{nullptr};
}

ResolverBackend& CurrentResolver() {
    ResolverBackend* backend = installed.load();
    return backend ? *backend : SystemResolver();
}

ResolverBackend* InstallResolver(ResolverBackend* backend) {
    return installed.exchange(backend);
}

} // namespace plat::net
