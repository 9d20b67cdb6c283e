// What hostprobe says on standard error when it cannot open an ICMP socket: the reason,
// the setting as the kernel holds it, and the administrator's line.
#include "pingtool/ping_handle_advice.h"

#include <gtest/gtest.h>

namespace {

using pingtool::PingHandleAdvice;

// The setting is given as the kernel writes it, with a tab and a newline; the message must show it
// as "1 0". Its low end lies above its high end, so the range holds no group.
TEST(PingHandleAdvice, SaysWhyAndTheLineThatLetsUsersPing) {
    const std::string advice = PingHandleAdvice("Unable to get ping handle", "1\t0\n");
    EXPECT_EQ(advice.substr(0, advice.find('\n')),
              "hostprobe: Unable to get ping handle: no ICMP socket could be opened. Ordinary "
              "users may open ICMP datagram sockets only when their group lies in "
              "net.ipv4.ping_group_range, which is \"1 0\"; a raw ICMP socket needs root or "
              "CAP_NET_RAW.");
    EXPECT_NE(advice.find("\n  sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"\n"),
              std::string::npos);
    EXPECT_EQ(advice.back(), '\n');
}

TEST(PingHandleAdvice, ShowsTheRangeOnlyAsTheKernelWritesIt) {
    struct Case {
        std::optional<std::string> file;
        std::string said;
    };
    // Only two numbers that fit count as a range. One, three, a negative, an escape sequence or
    // 99999999999, which exceeds 32 bits, must read the same as nullopt, so that no stray text
    // reaches the terminal.
    const Case cases[] = {
        {"0 2147483647\n", "which is \"0 2147483647\";"},
        {std::nullopt, "which could not be read;"},
        {"", "which could not be read;"},
        {"1", "which could not be read;"},
        {"1 0 7", "which could not be read;"},
        {"1 \x1b[2J", "which could not be read;"},
        {"-1 0", "which could not be read;"},
        {"99999999999 0", "which could not be read;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.file));
        EXPECT_NE(PingHandleAdvice("Unable to get ping handle", c.file).find(c.said),
                  std::string::npos);
    }
}

TEST(PingHandleAdvice, OtherErrorsGetNothing) {
    // The range is well formed in each call, so the error alone decides. The third text differs
    // from the known message only by its full stop: a match on the beginning would not do.
    for (const char* error : {"Error initialising Winsock", "Unable to register icmp.dll",
                              "Unable to get ping handle.", ""})
        EXPECT_EQ(PingHandleAdvice(error, "1 0"), "") << error;
}

TEST(PingHandleAdvice, ReadsThisMachinesSetting) {
    const std::optional<std::string> range = pingtool::ReadPingGroupRange();
    ASSERT_TRUE(range);
    // The numbers vary between machines, so only the words that introduce an accepted range are
    // looked for.
    EXPECT_NE(PingHandleAdvice("Unable to get ping handle", range).find("which is \""),
              std::string::npos)
        << *range;
}

} // namespace
