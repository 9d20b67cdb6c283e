#pragma once

#include <cstdint>

namespace plat::net {

// IP options of an echo, in the 32-bit layout of the reply header.
struct IP_OPTION_INFORMATION {
    uint8_t Ttl;
    uint8_t Tos;
    uint8_t Flags;
    uint8_t OptionsSize;
    uint32_t OptionsData; // a reference to option data; 0 here
};

// The header of an echo reply, 28 bytes in its 32-bit layout. The echoed data follows it
// in the reply buffer.
struct ICMP_ECHO_REPLY {
    uint32_t Address;       // who answered, network order
    uint32_t Status;        // IP status: 0 success, else 11002..11050
    uint32_t RoundTripTime; // whole milliseconds, cut short
    uint16_t DataSize;
    uint16_t Reserved;
    uint32_t Data; // where the echoed data lay in the reply buffer; 0 on 64-bit builds
    IP_OPTION_INFORMATION Options;
};
static_assert(sizeof(ICMP_ECHO_REPLY) == 28);

// The header of an ICMPv6 echo reply; the echoed data follows it in the reply buffer.
struct ICMPV6_ECHO_REPLY {
    uint8_t Address[16];    // who answered
    uint32_t ScopeId;       // the interface of a link-local Address; 0 for none
    uint32_t Status;        // IP status: 0 success, else 11002..11050
    uint32_t RoundTripTime; // whole milliseconds, cut short
    uint16_t DataSize;
    uint8_t HopLimit; // of the reply as it arrived
    uint8_t TrafficClass;
};
static_assert(sizeof(ICMPV6_ECHO_REPLY) == 32);
static_assert(sizeof(IP_OPTION_INFORMATION) == 8);

} // namespace plat::net
