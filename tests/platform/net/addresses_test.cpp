/*
 * Feeds text, ICMP types, errno values and hand-built packets to the address, status and packet
 * functions and compares what comes back; the tests open no socket themselves. Most tests are
 * tables walked by a loop, with a trace naming the row that failed. The pieces lean on one
 * another: inet_addr and ParseIpv6Address supply addresses for later tests, and BuildEchoRequest
 * and BuildEcho6Request supply messages that are turned into replies or quoted inside errors
 * before being parsed. A wrong result in a builder can therefore show up as a parsing failure.
 */
#include "platform/net/icmp_packet.h"
#include "platform/net/ip_address.h"
#include "platform/net/ip_status.h"
#include "platform/net/winsock.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <optional>
#include <string>

namespace {

using namespace plat::net;

TEST(InetAddr, ClassicFormsAndJunk) {
    struct Case {
        const char* text;
        const char* dotted; // null: not an address
    };
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"10.0.0.1", "10.0.0.1"},
        {"127.1", "127.0.0.1"},
        {"10.1.2", "10.1.0.2"},
        {"10.65535", "10.0.255.255"},
        {"2130706433", "127.0.0.1"},
        {"0x7f.1", "127.0.0.1"},
        {"0X7F.0.0.1", "127.0.0.1"},
        {"0177.0.0.01", "127.0.0.1"},
        {"0", "0.0.0.0"},
        {"0xFFFFFFFE", "255.255.255.254"},
        {"1.2.3.4 trailing words", "1.2.3.4"},
        {"1.2.3.4\t", "1.2.3.4"},
        {"255.255.255.255", nullptr},
        {"0xffffffff", nullptr},
        {"", nullptr},
        {" 1.2.3.4", nullptr},
        {"1.2.3.4.5", nullptr},
        {"1.2.3.", nullptr},
        {"256.1.1.1", nullptr},
        {"1.2.3.256", nullptr},
        {"1.2.65536", nullptr},
        {"4294967296", nullptr},
        {"08.1.1.1", nullptr},
        {"0x", nullptr},
        {"1..2", nullptr},
        {"1.2.3.4x", nullptr},
        {"localhost", nullptr},
        {"-1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        const uint32_t address = inet_addr(c.text);
        if (c.dotted)
            EXPECT_EQ(inet_ntoa(address), c.dotted);
        else
            EXPECT_EQ(address, INADDR_NONE);
    }
}

TEST(InetAddr, ResultIsInNetworkOrder) {
    const uint32_t address = inet_addr("1.2.3.4");
    // Looking at the bytes in memory order gives the same check on little-endian and big-endian
    // machines: the first part of the text must lie at the lowest address.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);
}

TEST(IpStatus, FromIcmpErrorTypeAndCode) {
    struct Case {
        uint8_t type;
        uint8_t code;
        // Empty for messages that are no error about a request, such as an echo request (8), an
        // echo reply (0) or a redirect (5).
        std::optional<uint32_t> status;
    };
    // Many codes share a status. For type 3, codes 0, 6, 9 and 11 concern the network and give
    // 11002, while 13 (administratively prohibited) falls in with the host codes at 11003. For
    // type 11 the code decides between 11013 and 11014.
    const Case cases[] = {
        {3, 0, 11002},  {3, 6, 11002},  {3, 9, 11002},  {3, 11, 11002}, {3, 1, 11003},
        {3, 7, 11003},  {3, 8, 11003},  {3, 10, 11003}, {3, 12, 11003}, {3, 13, 11003},
        {3, 14, 11003}, {3, 15, 11003}, {3, 2, 11004},  {3, 3, 11005},  {3, 4, 11009},
        {3, 5, 11012},  {11, 0, 11013}, {11, 1, 11014}, {12, 0, 11015}, {4, 0, 11016},
        {5, 1, {}},     {0, 0, {}},     {8, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " code " + std::to_string(c.code));
        EXPECT_EQ(IpStatusFromIcmpError(c.type, c.code), c.status);
    }
}

TEST(IpStatus, FromIcmp6ErrorTypeAndCode) {
    struct Case {
        uint8_t type;
        uint8_t code;
        std::optional<uint32_t> status;
    };
    // ICMPv6 numbers its errors differently, so the two functions cannot stand in for each other:
    // type 3 code 0 is 11013 here but 11002 in the IPv4 table. The empty rows are the redirect
    // (137) and the echo request and reply (128 and 129).
    const Case cases[] = {
        {1, 0, 11002}, {1, 1, 11003}, {1, 2, 11003}, {1, 3, 11003}, {1, 4, 11005},
        {1, 5, 11003}, {1, 6, 11003}, {2, 0, 11009}, {3, 0, 11013}, {3, 1, 11014},
        {4, 0, 11015}, {4, 1, 11015}, {137, 0, {}},  {128, 0, {}},  {129, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " code " + std::to_string(c.code));
        EXPECT_EQ(IpStatusFromIcmp6Error(c.type, c.code), c.status);
    }
}

// IPv6 text reads into an address and comes back in its shortest form; IPv4 and junk are
// no IPv6 address.
TEST(Ipv6Address, ReadAndWritten) {
    // A zone may be given by interface name or index and is written back by name: %1 becomes %lo,
    // because loopback has index 1 on Linux. An empty zone or one that names no interface makes
    // the whole text invalid; the address is not kept without it.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"::1", "::1"},
        {"fd00::5", "fd00::5"},
        {"FD00:0:0:0:0:0:0:5", "fd00::5"},
        {"::ffff:192.0.2.1", "::ffff:192.0.2.1"},
        {"fe80::1%lo", "fe80::1%lo"},
        {"fe80::1%1", "fe80::1%lo"},
        {"fe80::1%no-such-interface", std::nullopt},
        {"fe80::1%", std::nullopt},
        {"192.0.2.1", std::nullopt},
        {"fd00:::5", std::nullopt},
        {" ::1", std::nullopt},
        {"localhost", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, written] : cases) {
        SCOPED_TRACE(text);
        const auto address = ParseIpv6Address(text);
        // This has to stop the test on a mismatch, since the block below dereferences the expected
        // text whenever an address was parsed.
        ASSERT_EQ(address.has_value(), written.has_value());
        if (address) {
            EXPECT_TRUE(address->IsV6());
            EXPECT_EQ(AddressText(*address), *written);
        }
    }
    EXPECT_EQ(AddressText(IpAddress::V4(inet_addr("192.0.2.7"))), "192.0.2.7");
}

// Of what a lookup found, in whatever order the system sorted it, a name keeps its IPv4
// address where it has one.
TEST(Ipv6Address, ANameKeepsIpv4WhereItHasIt) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_addr.s_addr = inet_addr("192.0.2.7");
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    const auto fd00 = ParseIpv6Address("fd00::7");
    ASSERT_TRUE(fd00);
    // The parsed bytes are already in network order, as sin6_addr wants them, so they are copied
    // unchanged.
    std::memcpy(&v6.sin6_addr, fd00->bytes.data(), sizeof(v6.sin6_addr));
    // The address is taken by reference because the entry keeps a pointer to it; v4 and v6 must
    // outlive the list. The reference also keeps the concrete type, so ai_addrlen is the size of
    // sockaddr_in or sockaddr_in6 and not of a general sockaddr.
    auto entry = [](auto& address, int family) {
        addrinfo one{};
        one.ai_family = family;
        one.ai_addr = reinterpret_cast<sockaddr*>(&address);
        one.ai_addrlen = sizeof(address);
        return one;
    };
    // IPv6 comes first on purpose: code that simply took the head of the list would return fd00::7
    // and fail.
    addrinfo ipv6First = entry(v6, AF_INET6), thenIpv4 = entry(v4, AF_INET);
    ipv6First.ai_next = &thenIpv4;
    EXPECT_EQ(AddressText(PreferredAddress(&ipv6First)), "192.0.2.7");
    // A new entry has a null ai_next, so this list ends after the IPv6 address and there is no
    // IPv4 one to prefer.
    addrinfo ipv6Only = entry(v6, AF_INET6);
    EXPECT_EQ(AddressText(PreferredAddress(&ipv6Only)), "fd00::7");
}

TEST(IpStatus, FromSendError) {
    // EACCES and EINVAL, which Linux can return for prohibit and blackhole routes, share the
    // general status 11050 with EPERM.
    const std::pair<int, uint32_t> cases[] = {
        {ENETUNREACH, 11002}, {EHOSTUNREACH, 11003}, {EMSGSIZE, 11009}, {ENOBUFS, 11006},
        {EACCES, 11050},      {EINVAL, 11050},       {EPERM, 11050},
    };
    for (const auto& [error, status] : cases) {
        SCOPED_TRACE("errno " + std::to_string(error));
        EXPECT_EQ(IpStatusFromSendError(error), status);
    }
}

// A raw socket hands us whole IP packets; these are built the way the kernel would.
class RawPacketTest : public ::testing::Test {
protected:
    // Both addresses are expected in network order, as inet_addr returns them, and go in as they
    // are. The total length and header checksum stay zero, so these tests hold only while the
    // parser does not insist on them.
    static std::vector<uint8_t> IpPacket(uint32_t from, uint32_t to,
                                         const std::vector<uint8_t>& icmp) {
        std::vector<uint8_t> packet(20);
        // Version 4 and a header of 5 words of 4 bytes: the ICMP message starts at byte 20.
        packet[0] = 0x45;
        packet[8] = 61; // TTL
        packet[9] = 1;  // ICMP
        std::memcpy(&packet[12], &from, 4);
        std::memcpy(&packet[16], &to, 4);
        packet.insert(packet.end(), icmp.begin(), icmp.end());
        return packet;
    }
    // Makes a reply from a request with the same identifier, sequence and data. Changing the type
    // invalidates the checksum, so it is computed again.
    static std::vector<uint8_t> EchoReply(uint16_t identifier, uint16_t sequence) {
        auto icmp = BuildEchoRequest(identifier, sequence, data);
        icmp[0] = ICMP_ECHOREPLY_TYPE;
        // The sum covers its own field, which must be zero while it is computed.
        icmp[2] = icmp[3] = 0;
        const uint16_t checksum = InternetChecksum(icmp);
        icmp[2] = static_cast<uint8_t>(checksum >> 8);
        icmp[3] = static_cast<uint8_t>(checksum);
        return icmp;
    }
    // Quotes 28 bytes, the 20-byte IP header plus the 8-byte ICMP header that holds identifier and
    // sequence. The quoted packet must be at least that long. The error's own checksum is left
    // zero.
    static std::vector<uint8_t> Unreachable(uint8_t code, const std::vector<uint8_t>& quoted) {
        std::vector<uint8_t> icmp{3, code, 0, 0, 0, 0, 0, 0};
        icmp.insert(icmp.end(), quoted.begin(), quoted.begin() + 28);
        return icmp;
    }

    static inline const std::vector<uint8_t> data{'a', 'b', 'c'};
    const uint32_t us = inet_addr("127.0.0.1");
    const uint32_t target = inet_addr("127.0.0.9");
    // Has to stay below target: members are initialised in the order they are declared, and this
    // one copies it.
    const EchoExpectation expected{target, 0x1234, 7};
};

TEST_F(RawPacketTest, TellsOurRepliesAndErrorsFromOtherPackets) {
    auto corrupted = EchoReply(0x1234, 7);
    // Spoils a data byte after the checksum was computed, so the header still looks like our reply
    // and only the sum gives it away.
    corrupted.back() ^= 0xFF;
    const auto ourRequest = IpPacket(us, target, BuildEchoRequest(0x1234, 7, data));
    const auto otherRequest = IpPacket(us, target, BuildEchoRequest(0x1234, 8, data));
    // A reply is recognised by identifier and sequence, whatever address it comes from. An error
    // is recognised by the request it quotes: the two error rows differ just in the quoted
    // sequence, 7 against 8.
    const struct {
        const char* what;
        std::vector<uint8_t> packet;
        PacketOutcome outcome;
        uint32_t status;
    } cases[] = {
        {"our reply", IpPacket(target, us, EchoReply(0x1234, 7)), PacketOutcome::Reply, 0},
        {"other identifier", IpPacket(target, us, EchoReply(0x1235, 7)), PacketOutcome::Ignored, 0},
        {"earlier sequence", IpPacket(target, us, EchoReply(0x1234, 6)), PacketOutcome::Ignored, 0},
        {"our reply from another address of the host", IpPacket(us, us, EchoReply(0x1234, 7)),
         PacketOutcome::Reply, 0},
        {"bad checksum", IpPacket(target, us, corrupted), PacketOutcome::Ignored, 0},
        {"truncated", {0x45, 0, 0}, PacketOutcome::Ignored, 0},
        {"error about our request", IpPacket(us, us, Unreachable(1, ourRequest)),
         PacketOutcome::Error, 11003},
        {"error about another request", IpPacket(us, us, Unreachable(1, otherRequest)),
         PacketOutcome::Ignored, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ParsedPacket parsed = ParseRawPacket(c.packet, expected);
        EXPECT_EQ(parsed.outcome, c.outcome);
        EXPECT_EQ(parsed.status, c.status);
        if (c.outcome == PacketOutcome::Reply) {
            EXPECT_EQ(std::vector<uint8_t>(parsed.data.begin(), parsed.data.end()), data);
            EXPECT_EQ(parsed.ttl, 61);
        }
    }
}

// An ICMPv6 socket hands over the message without its IPv6 header, raw or datagram.
TEST(Icmp6Packet, TellsOurRepliesAndErrorsFromOtherPackets) {
    const std::vector<uint8_t> data{'a', 'b', 'c'};
    std::array<uint8_t, 16> target{};
    target[0] = 0xfd;
    target[15] = 5;
    const Echo6Expectation expected{target, 0x1234, 7};
    // The checksum is not redone here. In ICMPv6 it also covers addresses from the IPv6 header,
    // which these packets do not carry.
    auto reply = [&](uint16_t identifier, uint16_t sequence) {
        auto icmp = BuildEcho6Request(identifier, sequence, data);
        icmp[0] = ICMPV6_ECHO_REPLY_TYPE;
        return icmp;
    };
    // An error quotes the request's IPv6 header (next header 58, destination at 24).
    auto error = [&](uint8_t type, uint8_t code, uint16_t sequence,
                     const std::array<uint8_t, 16>& to) {
        std::vector<uint8_t> icmp{type, code, 0, 0, 0, 0, 0, 0};
        // The quoted IPv6 header is 40 bytes, so behind the 8-byte error header the quoted request
        // starts at byte 48 and its identifier at byte 52.
        std::vector<uint8_t> quoted(40);
        quoted[0] = 0x60;
        quoted[6] = 58;
        std::copy(to.begin(), to.end(), quoted.begin() + 24);
        const auto request = BuildEcho6Request(0x1234, sequence, data);
        quoted.insert(quoted.end(), request.begin(), request.end());
        icmp.insert(icmp.end(), quoted.begin(), quoted.end());
        return icmp;
    };
    std::array<uint8_t, 16> elsewhere = target;
    elsewhere[15] = 6;
    const struct {
        const char* what;
        std::vector<uint8_t> packet;
        // False for a datagram socket, where the kernel puts in an identifier of its own and does
        // the matching: 0x0042 is then accepted although 0x1234 was expected. The sequence still
        // has to match.
        bool matchIdentifier;
        PacketOutcome outcome;
        uint32_t status;
    } cases[] = {
        {"our reply", reply(0x1234, 7), true, PacketOutcome::Reply, 0},
        {"another identifier on a raw socket", reply(0x1235, 7), true, PacketOutcome::Ignored, 0},
        {"the kernel's identifier on a datagram socket", reply(0x0042, 7), false,
         PacketOutcome::Reply, 0},
        {"an earlier sequence", reply(0x1234, 6), true, PacketOutcome::Ignored, 0},
        {"our own request", BuildEcho6Request(0x1234, 7, data), true, PacketOutcome::Ignored, 0},
        {"truncated", {129, 0, 0}, true, PacketOutcome::Ignored, 0},
        {"no route for our request", error(1, 0, 7, target), true, PacketOutcome::Error, 11002},
        {"hop limit exceeded for our request", error(3, 0, 7, target), true, PacketOutcome::Error,
         11013},
        {"an error about another request", error(1, 3, 8, target), true, PacketOutcome::Ignored, 0},
        {"an error about another destination", error(1, 3, 7, elsewhere), true,
         PacketOutcome::Ignored, 0},
        {"an error cut short", std::vector<uint8_t>(20, 1), true, PacketOutcome::Ignored, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ParsedPacket parsed = ParseIcmp6Packet(c.packet, expected, c.matchIdentifier);
        EXPECT_EQ(parsed.outcome, c.outcome);
        EXPECT_EQ(parsed.status, c.status);
        if (c.outcome == PacketOutcome::Reply) {
            EXPECT_EQ(std::vector<uint8_t>(parsed.data.begin(), parsed.data.end()), data);
        }
    }
}

} // namespace
