#include "platform/net/resolver.h"
#include "platform/net/threaded_resolver.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace plat::net {
namespace {

uint16_t LookupErrorOf(int gaiError) {
    switch (gaiError) {
    case EAI_AGAIN:
        return WSATRY_AGAIN;
    case EAI_NONAME:
        return WSAHOST_NOT_FOUND;
#ifdef EAI_NODATA
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        return WSANO_DATA;
#endif
    default:
        return WSANO_RECOVERY;
    }
}

HostLookupResult ResolveWithGetaddrinfo(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_RAW;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (error != 0)
        return {LookupErrorOf(error), {}};
    HostLookupResult result{0, {}};
    result.entry.officialName = found->ai_canonname ? found->ai_canonname : name;
    // getaddrinfo gives only the two families asked for, and something when it succeeds.
    result.entry.address = PreferredAddress(found);
    ::freeaddrinfo(found);
    return result;
}

} // namespace

ResolverBackend& SystemResolver() {
    // Never destroyed, so that it outlives whatever asks for it while the process exits.
    static auto* backend = new ThreadedResolver(ResolveWithGetaddrinfo);
    return *backend;
}

} // namespace plat::net
