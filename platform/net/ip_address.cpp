/*
 * Converts IP addresses between the IpAddress value, the system's socket structures and text.
 * Parsing and writing treat an IPv6 zone alike: an interface name is tried first, then its number.
 * Interface names are looked up on the running system, so the same text can give different results
 * on different hosts.
 */
#include "platform/net/ip_address.h"

#include "platform/net/winsock.h"

#include <arpa/inet.h>
#include <cstring>
#include <net/if.h>
#include <netdb.h>

namespace plat::net {

// The other 12 bytes stay 0, so equal IPv4 addresses also compare equal under the defaulted
// operator==.
IpAddress IpAddress::V4(uint32_t networkOrder) {
    IpAddress address;
    std::memcpy(address.bytes.data(), &networkOrder, sizeof(networkOrder));
    return address;
}

IpAddress IpAddress::V6(const std::array<uint8_t, 16>& bytes, uint32_t scopeId) {
    return {Family::V6, bytes, scopeId};
}

uint32_t IpAddress::V4Address() const {
    if (IsV6())
        return 0;
    uint32_t networkOrder;
    std::memcpy(&networkOrder, bytes.data(), sizeof(networkOrder));
    return networkOrder;
}

IpAddress PreferredAddress(const addrinfo* found) {
    for (const addrinfo* one = found; one; one = one->ai_next) {
        if (one->ai_family == AF_INET)
            return IpAddress::V4(
                reinterpret_cast<const sockaddr_in*>(one->ai_addr)->sin_addr.s_addr);
    }
    // With no IPv4 entry in the list, its first entry must be IPv6; this relies on the list not
    // being empty.
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(found->ai_addr);
    std::array<uint8_t, 16> bytes;
    std::memcpy(bytes.data(), &v6->sin6_addr, bytes.size());
    return IpAddress::V6(bytes, v6->sin6_scope_id);
}

// A zone names an interface ("eth0") or gives its number ("2").
std::optional<IpAddress> ParseIpv6Address(const std::string& text) {
    // Without a "%", find gives npos and substr then takes the whole text.
    const size_t percent = text.find('%');
    const std::string plain = text.substr(0, percent);
    std::array<uint8_t, 16> bytes;
    if (::inet_pton(AF_INET6, plain.c_str(), bytes.data()) != 1)
        return std::nullopt;
    uint32_t scopeId = 0;
    if (percent != std::string::npos) {
        const std::string zone = text.substr(percent + 1);
        scopeId = ::if_nametoindex(zone.c_str());
        // At most nine digits are accepted, so the value is at most 999999999, which fits in 32
        // bits and keeps stoul from throwing.
        if (scopeId == 0 && !zone.empty() &&
            zone.find_first_not_of("0123456789") == std::string::npos && zone.size() < 10)
            scopeId = static_cast<uint32_t>(std::stoul(zone));
        // Refuses an unknown name, an empty zone as in "fe80::1%", and the number 0, which stands
        // for no interface.
        if (scopeId == 0)
            return std::nullopt;
    }
    return IpAddress::V6(bytes, scopeId);
}

std::string AddressText(const IpAddress& address) {
    if (!address.IsV6())
        return inet_ntoa(address.V4Address());
    char text[INET6_ADDRSTRLEN];
    ::inet_ntop(AF_INET6, address.bytes.data(), text, sizeof text);
    std::string written = text;
    if (address.scopeId != 0) {
        char name[IF_NAMESIZE];
        written += '%';
        // Falls back to the number when the interface has no name, for example because it is gone.
        written += ::if_indextoname(address.scopeId, name) ? name : std::to_string(address.scopeId);
    }
    return written;
}

} // namespace plat::net
