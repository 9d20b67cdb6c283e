#pragma once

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

} // namespace plat::net
