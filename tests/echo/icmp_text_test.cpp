/*
 * Pins down two plain functions behind the echo client, the text for a status code and the data an
 * echo carries, through tables of inputs and exact results.
 */
#include "echo/icmp.h"

#include <gtest/gtest.h>

namespace {

// The last three cases have no text of their own and fall back to one built from the number: 10060
// lies outside the range, 11022 comes just after the last code before a gap, and -5 shows that the
// sign is kept.
TEST(IcmpErrorText, KnownCodesAndFallback) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "No error"},
        {11001, "Buffer too small"},
        {11002, "Destination network unreachable"},
        {11003, "Destination host unreachable"},
        {11004, "Destination protocol unreachable"},
        {11005, "Destination port unreachable"},
        {11006, "No resources"},
        {11007, "Bad option"},
        {11008, "Hardware error"},
        {11009, "Packet too big"},
        {11010, "Request timed out"},
        {11011, "Bad request"},
        {11012, "Bad route"},
        {11013, "TTL expired in transit"},
        {11014, "TTL expired in reassembly"},
        {11015, "Parameter problem"},
        {11016, "Source quench"},
        {11017, "Option too big"},
        {11018, "Bad Destination"},
        {11019, "Address deleted"},
        {11020, "Spec MTU change"},
        {11021, "MTU change"},
        {11050, "General failure"},
        {11255, "Pending"},
        {10060, "ICMP error #10060"},
        {11022, "ICMP error #11022"},
        {-5, "ICMP error #-5"},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(echo::IcmpErrorText(code), text);
    }
}

TEST(EchoRequestData, FixedTextCutOrPaddedToSize) {
    const std::string text = "Pinging from Ombrel code written by Harlquist";
    // The padding counts below rest on this length: 56 - 45 leaves 11 spaces and 255 - 45 leaves
    // 210, while size 45 needs neither a cut nor padding.
    ASSERT_EQ(text.size(), 45u);
    const std::pair<int32_t, std::string> cases[] = {
        {56, text + std::string(11, ' ')},
        {10, "Pinging fr"},
        {45, text},
        {1, "P"},
        {255, text + std::string(210, ' ')},
        {0, ""},
    };
    for (const auto& [size, data] : cases) {
        SCOPED_TRACE(size);
        EXPECT_EQ(echo::EchoRequestData(size), data);
    }
}

} // namespace
