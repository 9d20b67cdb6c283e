#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct addrinfo;

namespace plat::net {

// An IPv4 or an IPv6 address, in network order.
struct IpAddress {
    enum class Family { V4, V6 };

    Family family = Family::V4;
    // IPv4 in the first four bytes; the rest stays 0.
    std::array<uint8_t, 16> bytes{};
    // The interface a link-local IPv6 address belongs to; 0 for none.
    uint32_t scopeId = 0;

    static IpAddress V4(uint32_t networkOrder);
    static IpAddress V6(const std::array<uint8_t, 16>& bytes, uint32_t scopeId = 0);

    bool IsV6() const { return family == Family::V6; }
    // The IPv4 address in network order; 0 for an IPv6 one.
    uint32_t V4Address() const;

    bool operator==(const IpAddress&) const = default;
};

// The address to use of those getaddrinfo found (`found` holds at least one, each IPv4 or
// IPv6): the first IPv4 one, else the first IPv6 one, so that a name keeps IPv4 where it
// has it.
IpAddress PreferredAddress(const addrinfo* found);

// The IPv6 address `text` writes ("::1", "fd00::5", "fe80::1%eth0"); nothing for any other
// text, an IPv4 address among them.
std::optional<IpAddress> ParseIpv6Address(const std::string& text);

// The address as text: dotted decimal for IPv4, the shortest form for IPv6 with its
// interface after a "%" where it has one.
std::string AddressText(const IpAddress& address);

} // namespace plat::net
