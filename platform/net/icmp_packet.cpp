/*
 * Builds echo requests and decides whether received bytes answer a given request, for ICMP and
 * ICMPv6. Each parser checks lengths before it reads fields, then returns a reply, an error that
 * quotes the request, or an empty result that means the packet is to be ignored. Nothing is kept
 * between calls. The data of a parsed reply is a view into the caller's packet, so that buffer
 * must stay unchanged for as long as the data is used.
 */
#include "platform/net/icmp_packet.h"

#include "platform/net/ip_status.h"

#include <algorithm>
#include <cstring>

namespace plat::net {
namespace {

constexpr size_t IP_MIN_HEADER_SIZE = 20;
constexpr uint8_t IPPROTO_ICMP_NUMBER = 1;

// Takes the high byte first whatever the host's byte order: 0x12, 0x34 give 0x1234. Nothing is
// checked here, so the caller must know that at + 1 lies inside the span.
uint16_t ReadBigEndian16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Keeps the bytes in network order, so the result compares directly with
// EchoExpectation::destination. The copy avoids a misaligned read.
uint32_t ReadAddress(std::span<const uint8_t> bytes, size_t at) {
    uint32_t address;
    std::memcpy(&address, bytes.data() + at, sizeof(address));
    return address;
}

// The length of the IP header at the start of `packet`, or 0 when it is not one.
size_t IpHeaderLength(std::span<const uint8_t> packet) {
    if (packet.size() < IP_MIN_HEADER_SIZE || (packet[0] >> 4) != 4)
        return 0;
    // The low four bits count 32-bit words: a first byte of 0x45 gives 5 * 4 = 20 bytes, 0x46
    // gives 24 with options. Counts below 5, or beyond the bytes at hand, are rejected.
    const size_t length = static_cast<size_t>(packet[0] & 0x0F) * 4;
    return length >= IP_MIN_HEADER_SIZE && length <= packet.size() ? length : 0;
}

// The size test must stay first, since it guards the reads after it. Without matchIdentifier the
// sequence alone tells requests apart.
bool IsOurEcho(std::span<const uint8_t> icmp, uint8_t type, const EchoExpectation& expected,
               bool matchIdentifier) {
    return icmp.size() >= ICMP_HEADER_SIZE && icmp[0] == type && icmp[1] == 0 &&
           (!matchIdentifier || ReadBigEndian16(icmp, 4) == expected.identifier) &&
           ReadBigEndian16(icmp, 6) == expected.sequence;
}

// An ICMP error quotes the IP header of the packet that caused it and at least the first
// 8 bytes of its ICMP header: enough to tell whether it was our request.
ParsedPacket ParseQuotedError(std::span<const uint8_t> icmp, uint32_t from,
                              const EchoExpectation& expected) {
    // Reading type and code relies on the caller having checked for a full ICMP header.
    const auto status = IpStatusFromIcmpError(icmp[0], icmp[1]);
    const auto quoted = icmp.subspan(ICMP_HEADER_SIZE);
    const size_t quotedHeader = IpHeaderLength(quoted);
    // A quotedHeader of 0 ends the test before the protocol at byte 9 and the destination at byte
    // 16 are read, so a short quote is ignored rather than overrun.
    if (!status || quotedHeader == 0 || quoted[9] != IPPROTO_ICMP_NUMBER ||
        ReadAddress(quoted, 16) != expected.destination ||
        !IsOurEcho(quoted.subspan(quotedHeader), ICMP_ECHO_TYPE, expected, true))
        return {};
    return {PacketOutcome::Error, *status, from};
}

} // namespace

uint16_t InternetChecksum(std::span<const uint8_t> bytes) {
    uint32_t sum = 0;
    // Written as i + 1 < size because size - 1 would wrap around for an empty span.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        sum += ReadBigEndian16(bytes, i);
    // An odd last byte counts as the high half of a word whose low half is 0.
    if (bytes.size() % 2 != 0)
        sum += static_cast<uint32_t>(bytes.back()) << 8;
    // Adds the carries back in until 16 bits remain: 0x12345 becomes 0x2345 + 1 = 0x2346, and the
    // result is its complement, 0xDCB9.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

std::vector<uint8_t> BuildEchoRequest(uint16_t identifier, uint16_t sequence,
                                      std::span<const uint8_t> data) {
    std::vector<uint8_t> packet(ICMP_HEADER_SIZE + data.size());
    packet[0] = ICMP_ECHO_TYPE;
    packet[4] = static_cast<uint8_t>(identifier >> 8);
    packet[5] = static_cast<uint8_t>(identifier);
    packet[6] = static_cast<uint8_t>(sequence >> 8);
    packet[7] = static_cast<uint8_t>(sequence);
    std::copy(data.begin(), data.end(), packet.begin() + ICMP_HEADER_SIZE);
    // Must follow all other fields and the data, with bytes 2 and 3 still 0. Identifier 0x1234,
    // sequence 1 and no data sum to 0x0800 + 0x1234 + 0x0001 = 0x1A35, so the checksum is 0xE5CA.
    const uint16_t checksum = InternetChecksum(packet);
    packet[2] = static_cast<uint8_t>(checksum >> 8);
    packet[3] = static_cast<uint8_t>(checksum);
    return packet;
}

ParsedPacket ParseRawPacket(std::span<const uint8_t> packet, const EchoExpectation& expected) {
    const size_t headerLength = IpHeaderLength(packet);
    if (headerLength == 0 || packet.size() < headerLength + ICMP_HEADER_SIZE)
        return {};
    const uint32_t from = ReadAddress(packet, 12);
    const auto icmp = packet.subspan(headerLength);
    ParsedPacket parsed;
    // For an intact message, checksum field included, the words add up to 0xFFFF, so
    // InternetChecksum gives 0.
    if (icmp[0] == ICMP_ECHOREPLY_TYPE) {
        // A raw socket sees every echo reply on the host; only ours, intact, counts.
        if (!IsOurEcho(icmp, ICMP_ECHOREPLY_TYPE, expected, true) || InternetChecksum(icmp) != 0)
            return {};
        parsed = {PacketOutcome::Reply, 0, from, 0, 0, icmp.subspan(ICMP_HEADER_SIZE)};
    } else {
        parsed = ParseQuotedError(icmp, from, expected);
    }
    // These come from the outer IP header, so for an error they describe the error packet, not our
    // request. They are also set when ParseQuotedError ignored the packet, so look at the outcome
    // first.
    parsed.tos = packet[1];
    parsed.ttl = packet[8];
    return parsed;
}

// Has no IP header to read, so ttl and tos stay 0 in the result. Anything but a matching echo
// reply is ignored.
ParsedPacket ParseDatagramPacket(std::span<const uint8_t> packet, uint32_t from,
                                 const EchoExpectation& expected) {
    if (!IsOurEcho(packet, ICMP_ECHOREPLY_TYPE, expected, false))
        return {};
    return {PacketOutcome::Reply, 0, from, 0, 0, packet.subspan(ICMP_HEADER_SIZE)};
}

std::vector<uint8_t> BuildEcho6Request(uint16_t identifier, uint16_t sequence,
                                       std::span<const uint8_t> data) {
    // Identifier, sequence and data sit at the same offsets in both protocols, so only the type
    // and the checksum need replacing.
    std::vector<uint8_t> packet = BuildEchoRequest(identifier, sequence, data);
    packet[0] = ICMPV6_ECHO_REQUEST_TYPE;
    packet[2] = packet[3] = 0;
    return packet;
}

// An ICMPv6 error: type, code, checksum, 4 bytes, then as much of the offending packet as
// fits: its 40-byte IPv6 header and, when no extension header came between, the request.
ParsedPacket ParseIcmp6Packet(std::span<const uint8_t> packet, const Echo6Expectation& expected,
                              bool matchIdentifier) {
    constexpr size_t IPV6_HEADER_SIZE = 40;
    constexpr uint8_t NEXT_HEADER_ICMPV6 = 58;
    if (packet.size() < ICMP_HEADER_SIZE)
        return {};
    // Makes the same test as IsOurEcho against an Echo6Expectation, for the reply itself and for
    // the request quoted in an error.
    auto sameEcho = [&](std::span<const uint8_t> icmp, uint8_t type) {
        return icmp.size() >= ICMP_HEADER_SIZE && icmp[0] == type && icmp[1] == 0 &&
               (!matchIdentifier || ReadBigEndian16(icmp, 4) == expected.identifier) &&
               ReadBigEndian16(icmp, 6) == expected.sequence;
    };
    if (packet[0] == ICMPV6_ECHO_REPLY_TYPE) {
        if (!sameEcho(packet, ICMPV6_ECHO_REPLY_TYPE))
            return {};
        return {PacketOutcome::Reply, 0, 0, 0, 0, packet.subspan(ICMP_HEADER_SIZE)};
    }
    const auto status = IpStatusFromIcmp6Error(packet[0], packet[1]);
    const auto quoted = packet.subspan(ICMP_HEADER_SIZE);
    // The size test guards the fixed offsets: next header at byte 6, destination at bytes 24 to
    // 39. An extension header puts another number in byte 6, so such an error is ignored. A quote
    // that ends right after the IPv6 header fails in sameEcho.
    if (!status || quoted.size() < IPV6_HEADER_SIZE || (quoted[0] >> 4) != 6 ||
        quoted[6] != NEXT_HEADER_ICMPV6 ||
        !std::equal(expected.destination.begin(), expected.destination.end(),
                    quoted.begin() + 24) ||
        !sameEcho(quoted.subspan(IPV6_HEADER_SIZE), ICMPV6_ECHO_REQUEST_TYPE))
        return {};
    return {PacketOutcome::Error, *status, 0};
}

} // namespace plat::net
