/*
 * Sends real ICMP echoes through the module and checks the reply buffer, the last error and the
 * packets on the wire. Apart from the plain loopback tests, each test runs its body in a new
 * network namespace, where it can change kernel settings, routes and firewall rules without
 * touching the host. There the order is fixed: choose the socket kind, set up the obstacle, then
 * open a handle, since the kind is settled when the handle is opened. EchoOnce and Echo6Once
 * gather the outcome of one echo for the checks. When a tool, a permission or the namespace cannot
 * be had, the test is skipped, not failed.
 */
#include "platform/net/icmp_api.h"
#include "platform/net/icmp_packet.h"
#include "platform/net/ip_address.h"
#include "platform/net/last_error.h"
#include "platform/net/winsock.h"
#include "tests/platform/net/netns.h"
#include "tests/support/icmp_socket.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace plat::net;
using net_testing::RunCommand;
using net_testing::RunInNewNetworkNamespace;
using net_testing::WriteIpv4Setting;

const std::string payload = "echo payload";

// Holds copies of what the handle and the reply buffer had to say, so it can be checked after both
// are gone. The header is filled in for failures too: its Status then repeats the last error.
struct EchoResult {
    uint32_t replies;
    int lastError;
    ICMP_ECHO_REPLY header;
    std::string echoed;
    std::chrono::milliseconds elapsed;
    uint32_t roundTripUs;
};

// One echo through a fresh handle, the way a program uses the module.
EchoResult EchoOnce(const std::string& target, uint8_t ttl = 64, uint32_t timeoutMs = 2000) {
    const HANDLE handle = IcmpCreateFile();
    // This only records a failure and goes on, because the fatal form cannot be used in a function
    // that returns a value.
    EXPECT_NE(handle, INVALID_HANDLE_VALUE) << "errno " << GetLastError();
    IP_OPTION_INFORMATION options{ttl, 0, 0, 0, 0};
    // Exactly the header plus the data sent, the smallest buffer that is accepted; one byte less
    // gives 11001. It starts out zeroed, so a header that was not written reads as no data.
    std::vector<uint8_t> reply(sizeof(ICMP_ECHO_REPLY) + payload.size());
    const auto start = std::chrono::steady_clock::now();
    EchoResult result{};
    result.replies = IcmpSendEcho(handle, inet_addr(target), payload.data(),
                                  static_cast<uint16_t>(payload.size()), &options, reply.data(),
                                  static_cast<uint32_t>(reply.size()), timeoutMs);
    // Read straight after the echo, before another call can replace it.
    result.lastError = GetLastError();
    // The finer time is kept with the handle, not in the reply, so it has to be fetched before the
    // handle is closed.
    result.roundTripUs = IcmpRoundTripUs(handle);
    result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // Copied out because a byte buffer gives no promise of the alignment the structure needs.
    std::memcpy(&result.header, reply.data(), sizeof(ICMP_ECHO_REPLY));
    result.echoed.assign(reinterpret_cast<const char*>(reply.data()) + sizeof(ICMP_ECHO_REPLY),
                         result.header.DataSize);
    IcmpCloseHandle(handle);
    return result;
}

void ExpectReplyFrom(const EchoResult& result, const std::string& target) {
    EXPECT_EQ(result.replies, 1u);
    EXPECT_EQ(result.lastError, 0);
    EXPECT_EQ(result.header.Status, 0u);
    EXPECT_EQ(inet_ntoa(result.header.Address), target);
    // The echoed bytes are found by their place behind the header; this field carries no pointer
    // to them.
    EXPECT_EQ(result.header.Data, 0u);
    EXPECT_EQ(result.echoed, payload);
    EXPECT_GT(result.header.Options.Ttl, 0);
    // On loopback, a fraction of a millisecond that the header's whole ones lose.
    EXPECT_GT(result.roundTripUs, 0u);
    // Whole milliseconds, rounded down: 250 microseconds are reported as 0 and 1700 as 1.
    EXPECT_EQ(result.header.RoundTripTime, result.roundTripUs / 1000);
}

// Echoes on the machine's own loopback, where this process may open an ICMP socket.
class LoopbackEcho : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string whyNot = testing_support::WhyNoIcmpSocket();
        // A skip during set-up keeps the test body from running.
        if (!whyNot.empty())
            GTEST_SKIP() << whyNot;
    }
};

TEST_F(LoopbackEcho, AnswersWithTheDataSent) {
    for (const char* target : {"127.0.0.1", "127.0.0.2"}) {
        SCOPED_TRACE(target);
        ExpectReplyFrom(EchoOnce(target), target);
    }
}

TEST_F(LoopbackEcho, RequestsThatCannotGoOutFailAtOnce) {
    const HANDLE handle = IcmpCreateFile();
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    IP_OPTION_INFORMATION options{0, 0, 0, 0, 0};
    std::vector<uint8_t> reply(sizeof(ICMP_ECHO_REPLY) + payload.size());
    EXPECT_EQ(IcmpSendEcho(handle, inet_addr("127.0.0.1"), payload.data(),
                           static_cast<uint16_t>(payload.size()), &options, reply.data(),
                           static_cast<uint32_t>(reply.size()), 1000),
              0u);
    EXPECT_EQ(GetLastError(), 11011) << "time-to-live 0 cannot pass a single hop";

    // The same handle is used again: a refused request must leave it fit for the next one.
    options.Ttl = 64;
    EXPECT_EQ(IcmpSendEcho(handle, inet_addr("127.0.0.1"), payload.data(),
                           static_cast<uint16_t>(payload.size()), &options, reply.data(),
                           static_cast<uint32_t>(reply.size() - 1), 1000),
              0u);
    EXPECT_EQ(GetLastError(), 11001) << "no room for the echoed data";
    // Closing gives 1 the first time and 0 the second, when the handle is no longer known.
    EXPECT_EQ(IcmpCloseHandle(handle), 1);
    EXPECT_EQ(IcmpCloseHandle(handle), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Every ICMP packet that crosses the namespace's loopback, IP header first.
class LoopbackCapture {
public:
    // A raw socket needs a privilege, so this is created inside a namespace, and Open must be
    // checked before anything else. It queues packets from its creation on, so it has to exist
    // before the echo it is meant to see.
    LoopbackCapture() : fd_(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP)) {}
    ~LoopbackCapture() { ::close(fd_); }
    bool Open() const { return fd_ >= 0; }
    // Blocks until an echo request goes out on loopback.
    void WaitForEchoRequest() const {
        // Large enough for the longest IPv4 packet, 65535 bytes, so nothing is cut off.
        std::vector<uint8_t> packet(65536);
        for (;;) {
            const ssize_t got = ::recv(fd_, packet.data(), packet.size(), 0);
            ASSERT_GT(got, 0) << "errno " << errno;
            // The low four bits give the header length in words of four bytes: 0x45 means 5 words,
            // so the ICMP type is at byte 20. The length check below makes sure that byte was
            // received.
            const size_t header = (packet[0] & 0x0F) * 4u;
            if (static_cast<size_t>(got) > header && packet[header] == ICMP_ECHO)
                return;
        }
    }
    // Takes what is queued without waiting and returns when the queue is empty, so it is called
    // after the echo has finished. Replies are read and dropped; packets it has read are gone for
    // a later call.
    std::vector<std::vector<uint8_t>> EchoRequests() const {
        std::vector<std::vector<uint8_t>> requests;
        std::vector<uint8_t> packet(65536);
        for (;;) {
            const ssize_t got = ::recv(fd_, packet.data(), packet.size(), MSG_DONTWAIT);
            if (got <= 0)
                return requests;
            const size_t header = (packet[0] & 0x0F) * 4u;
            if (static_cast<size_t>(got) > header && packet[header] == ICMP_ECHO)
                requests.emplace_back(packet.begin(), packet.begin() + got);
        }
    }

private:
    int fd_;
};

TEST(IcmpEcho, RequestOnTheWireCarriesDataAndTimeToLive) {
    // A time-to-live of 1 is enough for loopback, as the packet is not forwarded by a router.
    for (const uint8_t ttl : {uint8_t{64}, uint8_t{44}, uint8_t{1}}) {
        SCOPED_TRACE("ttl " + std::to_string(ttl));
        // Filled inside the namespace and examined outside it, which works because the body runs
        // in this process and has ended by then.
        std::vector<std::vector<uint8_t>> requests;
        const std::string failure = RunInNewNetworkNamespace([&] {
            LoopbackCapture capture;
            ASSERT_TRUE(capture.Open());
            ExpectReplyFrom(EchoOnce("127.0.0.1", ttl), "127.0.0.1");
            requests = capture.EchoRequests();
        });
        if (!failure.empty())
            GTEST_SKIP() << failure;
        // Stops here on any other count, since the first element is used below.
        ASSERT_EQ(requests.size(), 1u);
        const auto& packet = requests[0];
        EXPECT_EQ(packet[8], ttl);
        // The data starts after 20 bytes of IP header, which has no options here, and 8 bytes of
        // ICMP header.
        EXPECT_EQ(std::string(packet.begin() + 28, packet.end()), payload);
    }
}

// In a namespace whose ping_group_range takes in our group, the module uses an
// unprivileged datagram socket; everywhere else here it has to use a raw one.
void UseDatagramSockets() {
    // The setting is an inclusive range of group ids: this one takes in group 0 alone. If the
    // write fails, the assertion leaves this helper but not the test that called it, which goes on
    // with the failure recorded.
    ASSERT_TRUE(WriteIpv4Setting("ping_group_range", "0 0"));
}
void UseRawSockets() {
    // The lower end is above the upper, so the range is empty and no group may open a datagram
    // ICMP socket.
    ASSERT_TRUE(WriteIpv4Setting("ping_group_range", "1 0"));
}

struct SocketKindCase {
    const char* name;
    // Runs inside the namespace and before the handle is opened; a later change would not alter a
    // socket already made.
    void (*prepare)();
    EchoSocketKind kind;
};
const SocketKindCase socketKinds[] = {
    {"datagram", UseDatagramSockets, EchoSocketKind::Datagram},
    {"raw", UseRawSockets, EchoSocketKind::Raw},
};

TEST(IcmpEcho, EachSocketKindEchoes) {
    for (const auto& kind : socketKinds) {
        SCOPED_TRACE(kind.name);
        const std::string failure = RunInNewNetworkNamespace([&] {
            kind.prepare();
            const HANDLE handle = IcmpCreateFile();
            ASSERT_NE(handle, INVALID_HANDLE_VALUE);
            // Without this check, a module that quietly fell back to the other kind would pass the
            // echo below and the loop would test one kind twice.
            EXPECT_EQ(IcmpHandleKind(handle), kind.kind);
            IcmpCloseHandle(handle);
            ExpectReplyFrom(EchoOnce("127.0.0.1"), "127.0.0.1");
        });
        if (!failure.empty())
            GTEST_SKIP() << failure;
    }
}

// Linux delivers 0.0.0.0 to this host, which answers from 127.0.0.1; both socket kinds
// take that reply as the kernel's datagram socket matches it, by identifier and sequence.
TEST(IcmpEcho, TheAnyAddressIsAnsweredByLoopback) {
    for (const auto& kind : socketKinds) {
        SCOPED_TRACE(kind.name);
        const std::string failure = RunInNewNetworkNamespace([&] {
            kind.prepare();
            ExpectReplyFrom(EchoOnce("0.0.0.0", 64, 1000), "127.0.0.1");
        });
        if (!failure.empty())
            GTEST_SKIP() << failure;
    }
}

TEST(IcmpEcho, NoAnswerTimesOutAfterTheTimeout) {
    constexpr uint32_t timeoutMs = 300;
    for (const auto& kind : socketKinds) {
        SCOPED_TRACE(kind.name);
        const std::string failure = RunInNewNetworkNamespace([&] {
            kind.prepare();
            // The kernel then drops echo requests without a word, so the request goes out properly
            // and nothing comes back.
            ASSERT_TRUE(WriteIpv4Setting("icmp_echo_ignore_all", "1"));
            const EchoResult result = EchoOnce("127.0.0.1", 64, timeoutMs);
            EXPECT_EQ(result.replies, 0u);
            EXPECT_EQ(result.lastError, 11010);
            // No replies are counted, yet the header in the buffer still carries the time-out
            // status.
            EXPECT_EQ(result.header.Status, 11010u);
            // Never before the time-out; how long after it depends on the machine's load,
            // and an echo that never returns is a hang that the suite's own limit ends.
            EXPECT_GE(result.elapsed.count(), timeoutMs);
        });
        if (!failure.empty())
            GTEST_SKIP() << failure;
    }
}

// A program that gives up an echo closes its handle from another thread: the echo ends
// then, long before its time-out.
TEST(IcmpEcho, ClosingTheHandleEndsAnEchoUnderWay) {
    // A minute is far more than the test needs, so an echo that returns soon was ended by the
    // close. The error code confirms it: a time-out would give 11010.
    constexpr uint32_t timeoutMs = 60000;
    for (const auto& kind : socketKinds) {
        SCOPED_TRACE(kind.name);
        const std::string failure = RunInNewNetworkNamespace([&] {
            kind.prepare();
            ASSERT_TRUE(WriteIpv4Setting("icmp_echo_ignore_all", "1"));
            // Opened before the thread starts, or the request could go out unseen and the wait
            // below would not end.
            LoopbackCapture capture;
            ASSERT_TRUE(capture.Open());
            const HANDLE handle = IcmpCreateFile();
            ASSERT_NE(handle, INVALID_HANDLE_VALUE);
            std::vector<uint8_t> reply(sizeof(ICMP_ECHO_REPLY) + payload.size());
            // Starts at 1 so that the 0 expected later must have come from the call.
            uint32_t replies = 1;
            int lastError = 0;
            std::thread echo([&] {
                replies = IcmpSendEcho(handle, inet_addr("127.0.0.1"), payload.data(),
                                       static_cast<uint16_t>(payload.size()), nullptr, reply.data(),
                                       static_cast<uint32_t>(reply.size()), timeoutMs);
                // Read on the thread that made the call, directly after it.
                lastError = GetLastError();
            });
            // The close must strike an echo that is already waiting for its answer. Without this
            // wait it could come before the call had even begun, which is a different case.
            capture.WaitForEchoRequest();
            EXPECT_EQ(IcmpCloseHandle(handle), 1);
            // The thread writes to variables of this scope by reference, so it has to end before
            // they are read or go away.
            echo.join();
            EXPECT_EQ(replies, 0u);
            EXPECT_EQ(lastError, ERROR_OPERATION_ABORTED);
        });
        if (!failure.empty())
            GTEST_SKIP() << failure;
    }
}

// A handle stays open between pings while other programs ping too. Their replies must not
// take the room that ours needs: a flood of them, left unread, comes before our request.
TEST(IcmpEcho, APingFloodLeavesRoomForOurReplyOnEitherSocket) {
    if (!RunCommand("command -v ping"))
        GTEST_SKIP() << "ping (iputils-ping) is not installed";
    for (const auto& kind : socketKinds) {
        SCOPED_TRACE(kind.name);
        const std::string failure = RunInNewNetworkNamespace([&] {
            kind.prepare();
            // Opened before the flood, so that its socket is the one exposed to the foreign
            // replies while nobody reads it.
            const HANDLE handle = IcmpCreateFile();
            ASSERT_NE(handle, INVALID_HANDLE_VALUE);
            // Some two megabytes of replies, ten times what a socket queues by default.
            ASSERT_TRUE(RunCommand("ping -q -f -c 2000 -s 1000 127.0.0.1 >/dev/null"));
            IP_OPTION_INFORMATION options{64, 0, 0, 0, 0};
            std::vector<uint8_t> reply(sizeof(ICMP_ECHO_REPLY) + payload.size());
            // The reply must come through on the first try: a full queue would make the kernel
            // drop it and the call would time out.
            EXPECT_EQ(IcmpSendEcho(handle, inet_addr("127.0.0.1"), payload.data(),
                                   static_cast<uint16_t>(payload.size()), &options, reply.data(),
                                   static_cast<uint32_t>(reply.size()), 2000),
                      1u)
                << "status " << GetLastError();
            IcmpCloseHandle(handle);
        });
        if (!failure.empty())
            GTEST_SKIP() << failure;
    }
}

// Another program pinging on the same host, through a raw ICMP socket of its own: it
// sends echo requests with its identifier and counts the replies that come back.
class OtherPinger {
public:
    OtherPinger() : fd_(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP)) {}
    ~OtherPinger() { ::close(fd_); }
    bool Open() const { return fd_ >= 0; }

    // The identifier of the first echo request seen on the loopback: the one a raw socket
    // of ours put in it.
    std::optional<uint16_t> SeenRequestIdentifier() {
        // Does not wait: it looks through what is queued and gives nothing when no request is
        // among it. An echo must therefore have been sent since this socket was opened.
        std::vector<uint8_t> packet(65536);
        for (;;) {
            const ssize_t got = ::recv(fd_, packet.data(), packet.size(), MSG_DONTWAIT);
            if (got <= 0)
                return std::nullopt;
            const size_t header = (packet[0] & 0x0F) * 4u;
            // At least 8 bytes must follow the IP header, the length of an ICMP header. The
            // identifier is at its bytes 4 and 5, high byte first: 0x12 and 0x34 make 0x1234.
            if (static_cast<size_t>(got) >= header + 8 && packet[header] == ICMP_ECHO)
                return static_cast<uint16_t>(packet[header + 4] << 8 | packet[header + 5]);
        }
    }

    // Pings 127.0.0.1 `count` times with `identifier`, reading its own replies as they come
    // so that none is lost to a full queue of its own; true once all have come back.
    bool Flood(uint16_t identifier, int count) {
        // Replies are counted by identifier alone, so the identifier must not be in use by another
        // pinger, and a second flood with the same one should begin with nothing left over.
        int replies = 0;
        for (int sent = 0; sent < count; ++sent) {
            if (!Send(identifier, static_cast<uint16_t>(sent)))
                return false;
            replies += ReadReplies(identifier);
        }
        // Collects the replies still outstanding after the last request. A wait that runs out
        // means they will not come, and the flood has failed.
        while (replies < count) {
            if (!Readable())
                return false;
            replies += ReadReplies(identifier);
        }
        return true;
    }

private:
    bool Send(uint16_t identifier, uint16_t sequence) {
        const std::vector<uint8_t> data(56, 'x');
        // This is the ICMP message alone; the kernel puts the IP header in front of it.
        const auto packet = BuildEchoRequest(identifier, sequence, data);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = inet_addr("127.0.0.1");
        return ::sendto(fd_, packet.data(), packet.size(), 0,
                        reinterpret_cast<const sockaddr*>(&to), sizeof(to)) > 0;
    }
    // Waits for the next packet; a loopback that stays silent this long has lost it.
    bool Readable() const {
        // Any ICMP packet ends the wait, even one that is not counted, because a raw socket sees
        // the requests on loopback too. The loop in Flood then simply waits again. The limit of 10
        // seconds applies to each wait, not to the whole flood.
        pollfd watch{fd_, POLLIN, 0};
        return ::poll(&watch, 1, 10000) > 0;
    }
    // Empties the queue without blocking and returns how many replies to this identifier were in
    // it. Requests and replies to others are read as well and dropped, which is what keeps the
    // queue short.
    int ReadReplies(uint16_t identifier) {
        int replies = 0;
        std::vector<uint8_t> packet(65536);
        for (;;) {
            const ssize_t got = ::recv(fd_, packet.data(), packet.size(), MSG_DONTWAIT);
            if (got <= 0)
                return replies;
            const size_t header = (packet[0] & 0x0F) * 4u;
            if (static_cast<size_t>(got) >= header + 8 && packet[header] == ICMP_ECHOREPLY &&
                (packet[header + 4] << 8 | packet[header + 5]) == identifier)
                ++replies;
        }
    }

    int fd_;
};

// Where a raw socket has to be used, every echo reply on the host reaches it; hundreds of
// other programs' replies, queued while we are idle, must not crowd out the one we wait for.
TEST(IcmpEcho, OtherProgramsPingsLeaveRoomForOurReply) {
    const std::string failure = RunInNewNetworkNamespace([&] {
        UseRawSockets();
        // Must be open before the first echo below, because the identifier is learned by watching
        // that request go by.
        OtherPinger other;
        ASSERT_TRUE(other.Open());
        const HANDLE handle = IcmpCreateFile();
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        // The test means something only on a raw socket; on a datagram one the kernel would filter
        // out the foreign replies itself.
        ASSERT_EQ(IcmpHandleKind(handle), EchoSocketKind::Raw);
        // Gives 0 for one reply and the last error otherwise, so a failed check prints the reason.
        // It uses the same handle each time, which therefore sits idle with its queue filling
        // between the two calls.
        const auto echo = [&] {
            IP_OPTION_INFORMATION options{64, 0, 0, 0, 0};
            std::vector<uint8_t> reply(sizeof(ICMP_ECHO_REPLY) + payload.size());
            const uint32_t replies =
                IcmpSendEcho(handle, inet_addr("127.0.0.1"), payload.data(),
                             static_cast<uint16_t>(payload.size()), &options, reply.data(),
                             static_cast<uint32_t>(reply.size()), 2000);
            return replies == 1 ? 0 : GetLastError();
        };
        // Shows that the handle works before the flood and puts our identifier on the wire.
        ASSERT_EQ(echo(), 0);
        const auto ours = other.SeenRequestIdentifier();
        ASSERT_TRUE(ours);
        // Flipping the bits gives an identifier that differs from ours whatever it is: 0x1234
        // becomes 0xEDCB. The flood's replies can thus never pass for our own.
        ASSERT_TRUE(other.Flood(static_cast<uint16_t>(~*ours), 1000));
        EXPECT_EQ(echo(), 0) << "our reply was lost behind the other program's";
        IcmpCloseHandle(handle);
    });
    if (!failure.empty())
        GTEST_SKIP() << failure;
}

bool HaveIp() {
    // The shell's own lookup succeeds only when the command can be found, and does not run it.
    return RunCommand("command -v ip");
}

TEST(IcmpEcho, RoutesThatRefuseTheRequest) {
    if (!HaveIp())
        GTEST_SKIP() << "ip (iproute2) is not installed";
    const struct {
        const char* route; // null: no route at all
        const char* target;
        int status;
    } routes[] = {
        {nullptr, "10.66.0.1", 11002},
        {"unreachable 10.77.0.0/16", "10.77.0.1", 11003},
        {"prohibit 10.78.0.0/16", "10.78.0.1", 11050},
    };
    for (const auto& kind : socketKinds) {
        for (const auto& row : routes) {
            SCOPED_TRACE(std::string(kind.name) + " " + (row.route ? row.route : "no route"));
            const std::string failure = RunInNewNetworkNamespace([&] {
                kind.prepare();
                if (row.route) {
                    ASSERT_TRUE(RunCommand(std::string("ip route add ") + row.route));
                }
                const EchoResult result = EchoOnce(row.target, 64, 1000);
                EXPECT_EQ(result.replies, 0u);
                EXPECT_EQ(result.lastError, row.status);
                // The caller learns the reason twice, from the last error and from the header, and
                // the two must agree.
                EXPECT_EQ(static_cast<int>(result.header.Status), row.status);
            });
            if (!failure.empty())
                GTEST_SKIP() << failure;
        }
    }
}

// The IPv6 counterpart of EchoResult, without the elapsed time, since no IPv6 test here measures a
// time-out.
struct Echo6Result {
    uint32_t replies;
    int lastError;
    ICMPV6_ECHO_REPLY header;
    std::string echoed;
    uint32_t roundTripUs;
};

// One ICMPv6 echo through a fresh handle.
Echo6Result Echo6Once(const std::string& target, uint32_t timeoutMs = 2000) {
    const HANDLE handle = Icmp6CreateFile();
    EXPECT_NE(handle, INVALID_HANDLE_VALUE) << "errno " << GetLastError();
    // Text that is no IPv6 address falls back to a default address, which the next check is there
    // to report with the text itself.
    const IpAddress destination = ParseIpv6Address(target).value_or(IpAddress{});
    EXPECT_TRUE(destination.IsV6()) << target;
    IP_OPTION_INFORMATION options{64, 0, 0, 0, 0};
    std::vector<uint8_t> reply(sizeof(ICMPV6_ECHO_REPLY) + payload.size());
    Echo6Result result{};
    // The destination is passed by address, unlike the plain number of the IPv4 call; the buffer
    // follows the same rule of header plus data.
    result.replies =
        Icmp6SendEcho2(handle, &destination, payload.data(), static_cast<uint16_t>(payload.size()),
                       &options, reply.data(), static_cast<uint32_t>(reply.size()), timeoutMs);
    result.lastError = GetLastError();
    result.roundTripUs = IcmpRoundTripUs(handle);
    std::memcpy(&result.header, reply.data(), sizeof(ICMPV6_ECHO_REPLY));
    result.echoed.assign(reinterpret_cast<const char*>(reply.data()) + sizeof(ICMPV6_ECHO_REPLY),
                         result.header.DataSize);
    IcmpCloseHandle(handle);
    return result;
}

// Why this network namespace has no ::1 to send to (IPv6 disabled, say), or nothing.
std::string WhyNoIpv6Loopback() {
    // Connecting a UDP socket sends nothing; it makes the kernel look for a route and a source
    // address, which fails where ::1 is not set up. It has to be called inside the namespace in
    // question, because the answer belongs to that namespace and not to the host.
    const int fd = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::string("no IPv6 here: ") + std::strerror(errno);
    sockaddr_in6 loopback{};
    loopback.sin6_family = AF_INET6;
    loopback.sin6_addr = in6addr_loopback;
    // Some port has to be given, but no packet goes to it.
    loopback.sin6_port = htons(9);
    const int connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&loopback), sizeof(loopback));
    // Saved first, because closing the socket may overwrite errno.
    const int error = errno;
    ::close(fd);
    return connected == 0 ? std::string()
                          : std::string("no IPv6 loopback here: ") + std::strerror(error);
}

TEST(IcmpEcho, Ipv6LoopbackEchoesOnEachSocketKind) {
    for (const auto& kind : socketKinds) {
        SCOPED_TRACE(kind.name);
        // Declared outside because a return or skip inside the body leaves just the body. The
        // reason is carried out here and the test itself skips after the namespace is done.
        std::string noIpv6;
        const std::string failure = RunInNewNetworkNamespace([&] {
            kind.prepare();
            noIpv6 = WhyNoIpv6Loopback();
            if (!noIpv6.empty())
                return;
            const HANDLE handle = Icmp6CreateFile();
            ASSERT_NE(handle, INVALID_HANDLE_VALUE);
            EXPECT_EQ(IcmpHandleKind(handle), kind.kind);
            IcmpCloseHandle(handle);
            const Echo6Result result = Echo6Once("::1");
            EXPECT_EQ(result.replies, 1u);
            EXPECT_EQ(result.lastError, 0);
            EXPECT_EQ(result.header.Status, 0u);
            // Copies the reply's plain array into the std::array that V6 takes, so the address can
            // be compared as text.
            EXPECT_EQ(AddressText(IpAddress::V6(std::to_array(result.header.Address))), "::1");
            EXPECT_EQ(result.echoed, payload);
            EXPECT_GT(result.header.HopLimit, 0);
            EXPECT_GT(result.roundTripUs, 0u);
            EXPECT_EQ(result.header.RoundTripTime, result.roundTripUs / 1000);
        });
        if (!failure.empty())
            GTEST_SKIP() << failure;
        if (!noIpv6.empty())
            GTEST_SKIP() << noIpv6;
    }
}

TEST(IcmpEcho, Ipv6RoutesThatRefuseTheRequest) {
    if (!HaveIp())
        GTEST_SKIP() << "ip (iproute2) is not installed";
    // The IPv6 routing table gives the same two statuses as the IPv4 one for an absent and an
    // unreachable route.
    const struct {
        const char* route; // null: no route at all
        const char* target;
        int status;
    } routes[] = {
        {nullptr, "fd00:66::1", 11002},
        {"unreachable fd00:77::/64", "fd00:77::1", 11003},
    };
    for (const auto& kind : socketKinds) {
        for (const auto& row : routes) {
            SCOPED_TRACE(std::string(kind.name) + " " + (row.route ? row.route : "no route"));
            std::string noIpv6;
            const std::string failure = RunInNewNetworkNamespace([&] {
                kind.prepare();
                // Checked before the route is added: where IPv6 is disabled that command would
                // fail, and the test would be reported as broken instead of skipped.
                noIpv6 = WhyNoIpv6Loopback();
                if (!noIpv6.empty())
                    return;
                if (row.route) {
                    ASSERT_TRUE(RunCommand(std::string("ip -6 route add ") + row.route));
                }
                const Echo6Result result = Echo6Once(row.target, 1000);
                EXPECT_EQ(result.replies, 0u);
                EXPECT_EQ(result.lastError, row.status);
                EXPECT_EQ(static_cast<int>(result.header.Status), row.status);
            });
            if (!failure.empty())
                GTEST_SKIP() << failure;
            if (!noIpv6.empty())
                GTEST_SKIP() << noIpv6;
        }
    }
}

// Kernels differ on a blackhole route: most refuse the send (EINVAL), some drop the
// packet silently, which only the time-out can tell.
TEST(IcmpEcho, BlackholeRouteFailsOrTimesOut) {
    if (!HaveIp())
        GTEST_SKIP() << "ip (iproute2) is not installed";
    const std::string failure = RunInNewNetworkNamespace([&] {
        ASSERT_TRUE(RunCommand("ip route add blackhole 10.66.0.0/16"));
        // The short time-out keeps the test quick on kernels that drop the packet.
        const EchoResult result = EchoOnce("10.66.0.1", 64, 300);
        EXPECT_EQ(result.replies, 0u);
        EXPECT_TRUE(result.lastError == 11050 || result.lastError == 11010) << result.lastError;
        // The waiting time is checked for a time-out alone; a refused send returns at once and
        // would fail it.
        if (result.lastError == 11010) {
            EXPECT_EQ(result.header.Status, 11010u);
            EXPECT_GE(result.elapsed.count(), 300);
        }
    });
    if (!failure.empty())
        GTEST_SKIP() << failure;
}

TEST(IcmpEcho, IcmpErrorsBecomeTheirStatus) {
    if (!RunCommand("command -v nft"))
        GTEST_SKIP() << "nft is not installed";
    // The rule chooses the code within the ICMP type for an unreachable destination. Two rows end
    // in 11003 because codes 1 (host) and 13 (administratively prohibited) share that status.
    const struct {
        const char* reject;
        int status;
    } rejects[] = {
        {"net-unreachable", 11002},  {"host-unreachable", 11003}, {"prot-unreachable", 11004},
        {"port-unreachable", 11005}, {"admin-prohibited", 11003},
    };
    for (const auto& kind : socketKinds) {
        for (const auto& row : rejects) {
            SCOPED_TRACE(std::string(kind.name) + " " + row.reject);
            const std::string failure = RunInNewNetworkNamespace([&] {
                kind.prepare();
                // Rejecting on input lets the request leave, so the error comes back as a
                // real ICMP message to the sender.
                ASSERT_TRUE(
                    RunCommand("nft add table ip t && nft add chain ip t in "
                               "'{ type filter hook input priority 0; }' && "
                               "nft add rule ip t in icmp type echo-request reject with icmp "
                               "type " +
                               std::string(row.reject)));
                // The error should end the echo well inside these two seconds; if it were not
                // matched to the request, the result would be 11010 instead.
                const EchoResult result = EchoOnce("127.0.0.1", 64, 2000);
                EXPECT_EQ(result.replies, 0u);
                EXPECT_EQ(result.lastError, row.status);
                // For an error the header names the host that reported it, which on loopback is
                // the target itself.
                EXPECT_EQ(inet_ntoa(result.header.Address), "127.0.0.1");
            });
            if (!failure.empty())
                GTEST_SKIP() << failure;
        }
    }
}

} // namespace
