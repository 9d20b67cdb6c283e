#include "platform/net/ip_status.h"

#include <cerrno>

namespace plat::net {
namespace {

constexpr uint8_t ICMP_DEST_UNREACH = 3;
constexpr uint8_t ICMP_SOURCE_QUENCH = 4;
constexpr uint8_t ICMP_TIME_EXCEEDED = 11;
constexpr uint8_t ICMP_PARAMETERPROB = 12;

std::optional<uint32_t> UnreachableStatus(uint8_t code) {
    switch (code) {
    case 0:  // network unreachable
    case 6:  // network unknown
    case 9:  // network administratively prohibited
    case 11: // network unreachable for the type of service
        return IP_DEST_NET_UNREACHABLE;
    case 1:
    case 7:
    case 8:
    case 10:
    case 12:
    case 13:
    case 14:
    case 15:
        return IP_DEST_HOST_UNREACHABLE;
    case 2:
        return IP_DEST_PROT_UNREACHABLE;
    case 3:
        return IP_DEST_PORT_UNREACHABLE;
    case 4:
        return IP_PACKET_TOO_BIG;
    case 5:
        return IP_BAD_ROUTE;
    default: // codes added since the table above still say the host cannot be reached
        return IP_DEST_HOST_UNREACHABLE;
    }
}

} // namespace

std::optional<uint32_t> IpStatusFromIcmpError(uint8_t type, uint8_t code) {
    switch (type) {
    case ICMP_DEST_UNREACH:
        return UnreachableStatus(code);
    case ICMP_SOURCE_QUENCH:
        return IP_SOURCE_QUENCH;
    case ICMP_TIME_EXCEEDED:
        return code == 0 ? IP_TTL_EXPIRED_TRANSIT : IP_TTL_EXPIRED_REASSEM;
    case ICMP_PARAMETERPROB:
        return IP_PARAM_PROBLEM;
    default:
        return std::nullopt;
    }
}

uint32_t IpStatusFromSendError(int error) {
    switch (error) {
    case ENETUNREACH:
        return IP_DEST_NET_UNREACHABLE;
    case EHOSTUNREACH:
        return IP_DEST_HOST_UNREACHABLE;
    case EMSGSIZE:
        return IP_PACKET_TOO_BIG;
    case ENOBUFS:
        return IP_NO_RESOURCES;
    default:
        return IP_GENERAL_FAILURE;
    }
}

std::optional<uint32_t> IpStatusFromIcmp6Error(uint8_t type, uint8_t code) {
    constexpr uint8_t DESTINATION_UNREACHABLE = 1, PACKET_TOO_BIG = 2, TIME_EXCEEDED = 3,
                      PARAMETER_PROBLEM = 4;
    switch (type) {
    case DESTINATION_UNREACHABLE:
        if (code == 0) // no route
            return IP_DEST_NET_UNREACHABLE;
        // 4 port unreachable; 1 prohibited, 2 beyond scope, 3 address unreachable, 5 and 6
        // refused by policy or a reject route: the host cannot be reached.
        return code == 4 ? IP_DEST_PORT_UNREACHABLE : IP_DEST_HOST_UNREACHABLE;
    case PACKET_TOO_BIG:
        return IP_PACKET_TOO_BIG;
    case TIME_EXCEEDED:
        return code == 0 ? IP_TTL_EXPIRED_TRANSIT : IP_TTL_EXPIRED_REASSEM;
    case PARAMETER_PROBLEM:
        return IP_PARAM_PROBLEM;
    default: // informational messages (a redirect, say) are no result of the echo
        return std::nullopt;
    }
}

} // namespace plat::net
