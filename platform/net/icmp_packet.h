#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// ICMP echo packets: building a request and telling what a received packet means for it.
// Pure byte work, no sockets.
namespace plat::net {

inline constexpr uint8_t ICMP_ECHOREPLY_TYPE = 0;
inline constexpr uint8_t ICMP_ECHO_TYPE = 8;
inline constexpr size_t ICMP_HEADER_SIZE = 8;

// The one's complement sum that IP and ICMP use as checksum.
uint16_t InternetChecksum(std::span<const uint8_t> bytes);

// An echo request: type 8, code 0, checksum, identifier and sequence, then `data`.
std::vector<uint8_t> BuildEchoRequest(uint16_t identifier, uint16_t sequence,
                                      std::span<const uint8_t> data);

// The request a received packet is checked against.
struct EchoExpectation {
    uint32_t destination; // network order
    uint16_t identifier;  // ignored on datagram sockets, where the kernel owns it
    uint16_t sequence;
};

enum class PacketOutcome { Ignored, Reply, Error };

struct ParsedPacket {
    PacketOutcome outcome = PacketOutcome::Ignored;
    uint32_t status = 0;             // the IP status of an Error
    uint32_t from = 0;               // who sent the packet, network order
    uint8_t ttl = 0;                 // of the packet as it arrived, raw sockets only
    uint8_t tos = 0;                 // raw sockets only
    std::span<const uint8_t> data{}; // the echoed data of a Reply
};

// A packet read from a raw ICMP socket: IP header, then ICMP. A reply must carry our
// identifier and sequence and a sound checksum, whoever sent it: as on a datagram socket,
// an address of this host may be answered from another (0.0.0.0 from 127.0.0.1). An error
// must quote our request to the destination.
ParsedPacket ParseRawPacket(std::span<const uint8_t> packet, const EchoExpectation& expected);

// A packet read from a datagram ICMP socket, ICMP header first, sent by `from`. The
// kernel has already matched the identifier and checked the checksum; the sequence tells
// our reply from a late one, whoever sent it.
ParsedPacket ParseDatagramPacket(std::span<const uint8_t> packet, uint32_t from,
                                 const EchoExpectation& expected);

inline constexpr uint8_t ICMPV6_ECHO_REQUEST_TYPE = 128;
inline constexpr uint8_t ICMPV6_ECHO_REPLY_TYPE = 129;

// An ICMPv6 echo request: type 128, code 0, a checksum field of 0 (the kernel computes the
// checksum over the IPv6 pseudo-header), identifier and sequence, then `data`.
std::vector<uint8_t> BuildEcho6Request(uint16_t identifier, uint16_t sequence,
                                       std::span<const uint8_t> data);

// The request an ICMPv6 packet is checked against.
struct Echo6Expectation {
    std::array<uint8_t, 16> destination;
    uint16_t identifier; // ignored on datagram sockets, where the kernel owns it
    uint16_t sequence;
};

// A packet read from an ICMPv6 socket, raw or datagram: both hand over the ICMPv6 message
// without the IPv6 header, and the kernel has checked its checksum. A reply must carry our
// sequence (and on a raw socket, `matchIdentifier`, our identifier); an error (raw sockets
// only) must quote our request to the destination. `from` is left 0: the socket's source
// address tells who sent it.
ParsedPacket ParseIcmp6Packet(std::span<const uint8_t> packet, const Echo6Expectation& expected,
                              bool matchIdentifier);

} // namespace plat::net
