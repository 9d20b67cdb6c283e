/*
 * Feeds tables of addresses to HasLetters and NextAddress and compares the results exactly, so the
 * tables fix how sloppy input is read as well as plain counting up.
 */
#include "pingtool/address_climb.h"

#include <gtest/gtest.h>

namespace {

// A colon alone does not exempt a text: "fd00::a" is valid IPv6 and gives false, but "fd00:::a"
// and "fd00::g" are not, so their letters count.
TEST(AddressClimb, HasLettersCountsAsciiLettersOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"192.0.2.1", false},
        {" 1.2.3.4 ", false},
        {"localhost", true},
        {"10.0.0.a", true},
        {"Z", true},
        {"\xe9\xe8", false},
        {"-_/:@[`{", false},
        // IPv6 addresses climb, their hexadecimal digits notwithstanding.
        {"fd00::a", false},
        {" FD00::5 ", false},
        {"fd00:::a", true},
        {"fd00::g", true},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(pingtool::HasLetters(text), expected);
    }
}

TEST(AddressClimb, NextAddressCarriesFromTheLastPart) {
    const std::pair<const char*, const char*> cases[] = {
        {"192.0.2.254", "192.0.2.255"},
        {"192.0.2.255", "192.0.3.0"},
        {"10.255.255.255", "11.0.0.0"},
        {"255.255.255.255", "1.0.0.0"},
        {"254.255.255.255", "255.0.0.0"},
        {"300.255.255.255", "1.0.0.0"},
        {"10.1", "10.0.0.2"},
        {"192.0.2.300", "192.0.3.0"},
        {"10.300.0.1", "10.300.0.2"},
        {"", "0.0.0.1"},
        {" 1. 2. 3. 4", "1.2.3.5"},
        {"1.2.3.4x", "1.2.3.5"},
        {"01.002.0003.9", "1.2.3.10"},
        {"1.2.3.99999999999999999999", "1.2.4.0"},
        {"1.2.3.4.5", "1.2.3.5"},
    };
    for (const auto& [address, next] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(pingtool::NextAddress(address), next);
    }
}

TEST(AddressClimb, NextIpv6AddressStepsTheLastGroup) {
    // The carry crosses groups, so "fd00::ffff:ffff" gives "fd00::1:0:0", and the highest address
    // wraps to "::".
    const std::pair<const char*, const char*> cases[] = {
        {"fd00::5", "fd00::6"},
        {" fd00::5 ", "fd00::6"},
        {"FD00:0:0:0:0:0:0:FFFE", "fd00::ffff"},
        {"fd00::ffff", "fd00::1:0"},
        {"fd00::ffff:ffff", "fd00::1:0:0"},
        {"::", "::1"},
        {"::1", "::2"},
        {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "::"},
        {"::ffff:192.0.2.1", "::ffff:192.0.2.2"},
    };
    for (const auto& [address, next] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(pingtool::NextAddress(address), next);
    }
}

} // namespace
