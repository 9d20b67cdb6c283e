#pragma once

#include <cstdint>
#include <optional>

// IP status codes of an echo and where they come from: ICMP error messages and failures
// of sending.
namespace plat::net {

inline constexpr uint32_t IP_SUCCESS = 0;
inline constexpr uint32_t IP_BUF_TOO_SMALL = 11001;
inline constexpr uint32_t IP_DEST_NET_UNREACHABLE = 11002;
inline constexpr uint32_t IP_DEST_HOST_UNREACHABLE = 11003;
inline constexpr uint32_t IP_DEST_PROT_UNREACHABLE = 11004;
inline constexpr uint32_t IP_DEST_PORT_UNREACHABLE = 11005;
inline constexpr uint32_t IP_NO_RESOURCES = 11006;
inline constexpr uint32_t IP_PACKET_TOO_BIG = 11009;
inline constexpr uint32_t IP_REQ_TIMED_OUT = 11010;
inline constexpr uint32_t IP_BAD_REQ = 11011;
inline constexpr uint32_t IP_BAD_ROUTE = 11012;
inline constexpr uint32_t IP_TTL_EXPIRED_TRANSIT = 11013;
inline constexpr uint32_t IP_TTL_EXPIRED_REASSEM = 11014;
inline constexpr uint32_t IP_PARAM_PROBLEM = 11015;
inline constexpr uint32_t IP_SOURCE_QUENCH = 11016;
inline constexpr uint32_t IP_BAD_DESTINATION = 11018;
inline constexpr uint32_t IP_GENERAL_FAILURE = 11050;

// The status an ICMP error message of `type` and `code` stands for, or nothing when the
// message is no result of the echo (a redirect, or a type that is not an error).
std::optional<uint32_t> IpStatusFromIcmpError(uint8_t type, uint8_t code);

// The same for an ICMPv6 error message, mapped as its IPv4 counterpart is: no route is the
// network, an address or a policy that refuses it the host.
std::optional<uint32_t> IpStatusFromIcmp6Error(uint8_t type, uint8_t code);

// The status for an errno that sending a request failed with.
uint32_t IpStatusFromSendError(int error);

} // namespace plat::net
