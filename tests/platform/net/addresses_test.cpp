#include "platform/net/icmp_packet.h"
#include "platform/net/ip_status.h"
#include "platform/net/winsock.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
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
    const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);
}

TEST(IpStatus, FromIcmpErrorTypeAndCode) {
    struct Case {
        uint8_t type;
        uint8_t code;
        std::optional<uint32_t> status;
    };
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

TEST(IpStatus, FromSendError) {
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
    static std::vector<uint8_t> IpPacket(uint32_t from, uint32_t to,
                                         const std::vector<uint8_t>& icmp) {
        std::vector<uint8_t> packet(20);
        packet[0] = 0x45;
        packet[8] = 61; // TTL
        packet[9] = 1;  // ICMP
        std::memcpy(&packet[12], &from, 4);
        std::memcpy(&packet[16], &to, 4);
        packet.insert(packet.end(), icmp.begin(), icmp.end());
        return packet;
    }
    static std::vector<uint8_t> EchoReply(uint16_t identifier, uint16_t sequence) {
        auto icmp = BuildEchoRequest(identifier, sequence, data);
        icmp[0] = ICMP_ECHOREPLY_TYPE;
        icmp[2] = icmp[3] = 0;
        const uint16_t checksum = InternetChecksum(icmp);
        icmp[2] = static_cast<uint8_t>(checksum >> 8);
        icmp[3] = static_cast<uint8_t>(checksum);
        return icmp;
    }
    static std::vector<uint8_t> Unreachable(uint8_t code, const std::vector<uint8_t>& quoted) {
        std::vector<uint8_t> icmp{3, code, 0, 0, 0, 0, 0, 0};
        icmp.insert(icmp.end(), quoted.begin(), quoted.begin() + 28);
        return icmp;
    }

    static inline const std::vector<uint8_t> data{'a', 'b', 'c'};
    const uint32_t us = inet_addr("127.0.0.1");
    const uint32_t target = inet_addr("127.0.0.9");
    const EchoExpectation expected{target, 0x1234, 7};
};

TEST_F(RawPacketTest, TellsOurRepliesAndErrorsFromOtherPackets) {
    auto corrupted = EchoReply(0x1234, 7);
    corrupted.back() ^= 0xFF;
    const auto ourRequest = IpPacket(us, target, BuildEchoRequest(0x1234, 7, data));
    const auto otherRequest = IpPacket(us, target, BuildEchoRequest(0x1234, 8, data));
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

} // namespace
