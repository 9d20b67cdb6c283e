#include "platform/net/echo_socket.h"

#include "platform/net/icmp_packet.h"
#include "platform/net/ip_status.h"
#include "platform/net/last_error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <linux/errqueue.h>
#include <linux/filter.h>
#include <linux/icmp.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat::net {
namespace {

using Clock = std::chrono::steady_clock;

// Largest IP packet, enough for any reply or error we may read.
constexpr size_t MAX_PACKET = 65536;

using Family = IpAddress::Family;

int OpenSocket(Family family, int type) {
    return family == Family::V6 ? ::socket(AF_INET6, type | SOCK_CLOEXEC, IPPROTO_ICMPV6)
                                : ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP);
}

bool SetIntOption(int fd, int level, int name, int value) {
    return ::setsockopt(fd, level, name, &value, sizeof(value)) == 0;
}

// A raw ICMP socket receives every ICMP packet on the host, our own looped-back requests
// included; let through only replies and the errors that may be about a request.
bool FilterRawSocketByType(int fd) {
    icmp_filter filter{};
    filter.data =
        ~((1u << ICMP_ECHOREPLY) | (1u << ICMP_DEST_UNREACH) | (1u << ICMP_SOURCE_QUENCH) |
          (1u << ICMP_TIME_EXCEEDED) | (1u << ICMP_PARAMETERPROB));
    return ::setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof(filter)) == 0;
}

// The type filter still lets in every other program's echo replies, and while we are idle
// enough of them fill the socket's queue that our own reply finds no room. This program
// runs in the kernel on each packet that passed the type filter, before it is queued, and
// keeps only what can be ours: an echo reply with our identifier, or an error that quotes
// an echo request of ours. A raw socket's packet starts with its IP header; a load past
// the end of a packet drops it.
bool FilterRawSocketByIdentifier(int fd, uint16_t identifier) {
    constexpr uint8_t QUOTED_IP = 8; // after the error's ICMP header
    constexpr uint8_t QUOTED_PROTOCOL = QUOTED_IP + 9;
    constexpr uint8_t QUOTED_ICMP = QUOTED_IP; // once X also counts the quoted IP header
    // Jumps count the instructions they pass over: the two last ones keep and drop.
    sock_filter program[] = {
        // 0-1: X = the length of the IP header; A = the ICMP type after it.
        BPF_STMT(BPF_LDX | BPF_B | BPF_MSH, 0),
        BPF_STMT(BPF_LD | BPF_B | BPF_IND, 0),
        // 2: an echo reply goes on at 3, anything else (an error) at 5.
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ICMP_ECHOREPLY, 0, 2),
        // 3-4: an echo reply is kept when it carries our identifier.
        BPF_STMT(BPF_LD | BPF_H | BPF_IND, 4),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, identifier, 11, 12),
        // 5-6: an error must quote an ICMP packet,
        BPF_STMT(BPF_LD | BPF_B | BPF_IND, QUOTED_PROTOCOL),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, IPPROTO_ICMP, 0, 10),
        // 7-11: X += the length of the quoted IP header,
        BPF_STMT(BPF_LD | BPF_B | BPF_IND, QUOTED_IP),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, 0x0F),
        BPF_STMT(BPF_ALU | BPF_LSH | BPF_K, 2),
        BPF_STMT(BPF_ALU | BPF_ADD | BPF_X, 0),
        BPF_STMT(BPF_MISC | BPF_TAX, 0),
        // 12-15: an echo request with our identifier.
        BPF_STMT(BPF_LD | BPF_B | BPF_IND, QUOTED_ICMP),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ICMP_ECHO, 0, 3),
        BPF_STMT(BPF_LD | BPF_H | BPF_IND, QUOTED_ICMP + 4),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, identifier, 0, 1),
        // 16: keep the whole packet; 17: drop it.
        BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFF),
        BPF_STMT(BPF_RET | BPF_K, 0),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    return ::setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &filter, sizeof(filter)) == 0;
}

// Without IP_RECVERR the kernel drops ICMP errors for a datagram ICMP socket and every
// failure would look like a time-out; IP_RECVTTL hands us the reply's time-to-live.
bool PrepareDatagramSocket(int fd) {
    return SetIntOption(fd, SOL_IP, IP_RECVERR, 1) && SetIntOption(fd, SOL_IP, IP_RECVTTL, 1);
}

// The same for ICMPv6, where the hop limit stands for the time-to-live.
bool PrepareDatagram6Socket(int fd) {
    return SetIntOption(fd, SOL_IPV6, IPV6_RECVERR, 1) &&
           SetIntOption(fd, SOL_IPV6, IPV6_RECVHOPLIMIT, 1);
}

// A raw ICMPv6 socket hands over the message without the IPv6 header, so the hop limit
// comes as a message of its own; it lets through only replies and the errors that may be
// about a request. Other programs' replies pass, and are told apart by their identifier.
bool PrepareRaw6Socket(int fd) {
    icmp6_filter filter;
    ICMP6_FILTER_SETBLOCKALL(&filter);
    for (const int type : {ICMP6_ECHO_REPLY, ICMP6_DST_UNREACH, ICMP6_PACKET_TOO_BIG,
                           ICMP6_TIME_EXCEEDED, ICMP6_PARAM_PROB})
        ICMP6_FILTER_SETPASS(type, &filter);
    return ::setsockopt(fd, IPPROTO_ICMPV6, ICMP6_FILTER, &filter, sizeof(filter)) == 0 &&
           SetIntOption(fd, SOL_IPV6, IPV6_RECVHOPLIMIT, 1);
}

uint16_t NextRawIdentifier() {
    static std::atomic<uint16_t> counter{0};
    return static_cast<uint16_t>(::getpid() * 31 + counter++);
}

uint32_t MicrosecondsBetween(Clock::time_point from, Clock::time_point to) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(to - from).count();
    return us > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(std::max<int64_t>(us, 0));
}

// Milliseconds to hand poll until `deadline`, rounded up so that we never wake early.
int PollTimeout(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > INT32_MAX ? INT32_MAX : static_cast<int>(ms);
}

EchoOutcome Failure(uint32_t status, const IpAddress& from) {
    return {status, from, 0, 0, 0, {}};
}

EchoOutcome OutcomeOf(const ParsedPacket& parsed, const IpAddress& from) {
    return {
        parsed.status, from,       0,
        parsed.ttl,    parsed.tos, std::vector<uint8_t>(parsed.data.begin(), parsed.data.end())};
}

IpAddress AddressOf(const sockaddr_in6& address) {
    std::array<uint8_t, 16> bytes;
    std::memcpy(bytes.data(), &address.sin6_addr, bytes.size());
    return IpAddress::V6(bytes, address.sin6_scope_id);
}

// The time-to-live (IPv4) or hop limit (IPv6) the kernel handed over with a packet.
uint8_t ReceivedTtl(msghdr& message) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if ((c->cmsg_level == SOL_IP && c->cmsg_type == IP_TTL) ||
            (c->cmsg_level == SOL_IPV6 && c->cmsg_type == IPV6_HOPLIMIT)) {
            int ttl;
            std::memcpy(&ttl, CMSG_DATA(c), sizeof(ttl));
            return static_cast<uint8_t>(ttl);
        }
    }
    return 0;
}

const sock_extended_err* ExtendedError(msghdr& message) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if ((c->cmsg_level == SOL_IP && c->cmsg_type == IP_RECVERR) ||
            (c->cmsg_level == SOL_IPV6 && c->cmsg_type == IPV6_RECVERR))
            return reinterpret_cast<const sock_extended_err*>(CMSG_DATA(c));
    }
    return nullptr;
}

// The IP status of a queued error, or nothing when it is none of ours to report.
std::optional<uint32_t> StatusOfExtendedError(const sock_extended_err& error) {
    switch (error.ee_origin) {
    case SO_EE_ORIGIN_ICMP:
        return IpStatusFromIcmpError(error.ee_type, error.ee_code);
    case SO_EE_ORIGIN_ICMP6:
        return IpStatusFromIcmp6Error(error.ee_type, error.ee_code);
    case SO_EE_ORIGIN_LOCAL:
        return IpStatusFromSendError(static_cast<int>(error.ee_errno));
    default: // timestamping and other reports say nothing about reachability
        return std::nullopt;
    }
}

// Who sent an error: the offender the kernel names, else the destination.
IpAddress OffenderOf(const sock_extended_err* error, const IpAddress& destination) {
    sockaddr_storage offender;
    std::memcpy(&offender, SO_EE_OFFENDER(error), sizeof(sockaddr_in6));
    if (offender.ss_family == AF_INET)
        return IpAddress::V4(reinterpret_cast<const sockaddr_in&>(offender).sin_addr.s_addr);
    if (offender.ss_family == AF_INET6)
        return AddressOf(reinterpret_cast<const sockaddr_in6&>(offender));
    return destination;
}

} // namespace

std::unique_ptr<EchoSocket> EchoSocket::Open(Family family) {
    const int cancelFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (cancelFd < 0) {
        SetLastError(errno);
        return nullptr;
    }
    std::unique_ptr<EchoSocket> socket = OpenIcmp(cancelFd, family);
    if (!socket)
        ::close(cancelFd);
    return socket;
}

std::unique_ptr<EchoSocket> EchoSocket::OpenIcmp(int cancelFd, Family family) {
    int fd = OpenSocket(family, SOCK_DGRAM);
    if (fd >= 0) {
        if (family == Family::V6 ? PrepareDatagram6Socket(fd) : PrepareDatagramSocket(fd))
            return std::unique_ptr<EchoSocket>(
                new EchoSocket(fd, cancelFd, family, EchoSocketKind::Datagram, 0));
        SetLastError(errno);
        ::close(fd);
        return nullptr;
    }
    // As iputils does: these say the datagram kind is not allowed or not built, so the raw
    // kind is worth a try; anything else (out of descriptors, say) would fail it too.
    if (errno != EACCES && errno != EAFNOSUPPORT && errno != EPROTONOSUPPORT) {
        SetLastError(errno);
        return nullptr;
    }
    fd = OpenSocket(family, SOCK_RAW);
    const uint16_t identifier = NextRawIdentifier();
    const bool prepared =
        fd >= 0 && (family == Family::V6
                        ? PrepareRaw6Socket(fd)
                        : FilterRawSocketByType(fd) && FilterRawSocketByIdentifier(fd, identifier));
    if (!prepared) {
        SetLastError(errno);
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<EchoSocket>(
        new EchoSocket(fd, cancelFd, family, EchoSocketKind::Raw, identifier));
}

EchoSocket::EchoSocket(int fd, int cancelFd, Family family, EchoSocketKind kind,
                       uint16_t identifier)
    : fd_(fd), family_(family), cancelFd_(cancelFd), kind_(kind), identifier_(identifier),
      buffer_(MAX_PACKET) {}

EchoSocket::~EchoSocket() {
    ::close(fd_);
    ::close(cancelFd_);
}

void EchoSocket::Cancel() {
    const uint64_t one = 1;
    // The counter only fails to grow when it is already readable, which is all we need.
    [[maybe_unused]] const ssize_t written = ::write(cancelFd_, &one, sizeof(one));
}

bool EchoSocket::Configure(uint8_t ttl, uint8_t tos) {
    const bool v6 = family_ == Family::V6;
    if (ttl != ttl_) {
        if (!(v6 ? SetIntOption(fd_, SOL_IPV6, IPV6_UNICAST_HOPS, ttl)
                 : SetIntOption(fd_, SOL_IP, IP_TTL, ttl)))
            return false;
        ttl_ = ttl;
    }
    if (tos != tos_) {
        if (!(v6 ? SetIntOption(fd_, SOL_IPV6, IPV6_TCLASS, tos)
                 : SetIntOption(fd_, SOL_IP, IP_TOS, tos)))
            return false;
        tos_ = tos;
    }
    return true;
}

EchoOutcome EchoSocket::Echo(const IpAddress& destination, std::span<const uint8_t> data,
                             uint8_t ttl, uint8_t tos, std::chrono::milliseconds timeout) {
    if (destination.family != family_)
        return Failure(IP_BAD_DESTINATION, destination);
    if (!Configure(ttl, tos))
        return Failure(IpStatusFromSendError(errno), destination);
    DiscardQueued();
    const Expected expected{destination, identifier_, ++sequence_};
    const auto sent = Clock::now();
    if (Send(expected, data) < 0)
        return Failure(IpStatusFromSendError(errno), destination);
    return Await(expected, sent, sent + timeout);
}

// Sends the request; below 0, with errno set, when it cannot go.
int EchoSocket::Send(const Expected& expected, std::span<const uint8_t> data) {
    if (family_ == Family::V6) {
        const auto packet = BuildEcho6Request(identifier_, expected.sequence, data);
        sockaddr_in6 to{};
        to.sin6_family = AF_INET6;
        std::memcpy(&to.sin6_addr, expected.destination.bytes.data(), sizeof(to.sin6_addr));
        to.sin6_scope_id = expected.destination.scopeId;
        return static_cast<int>(::sendto(fd_, packet.data(), packet.size(), 0,
                                         reinterpret_cast<const sockaddr*>(&to), sizeof(to)));
    }
    const auto packet = BuildEchoRequest(identifier_, expected.sequence, data);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = expected.destination.V4Address();
    return static_cast<int>(::sendto(fd_, packet.data(), packet.size(), 0,
                                     reinterpret_cast<const sockaddr*>(&to), sizeof(to)));
}

// What waits in the queue is older than the request about to go: a late reply to an
// earlier request, an error about one, or, on a raw socket, a packet that came in before
// the filters were attached. Reading it all now leaves the queue's room to the reply.
void EchoSocket::DiscardQueued() {
    iovec io{buffer_.data(), buffer_.size()};
    alignas(cmsghdr) char control[512];
    for (;;) {
        msghdr message{nullptr, 0, &io, 1, control, sizeof(control), 0};
        if (::recvmsg(fd_, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
            break;
    }
    // With the errors read, a plain read fails once the queue is empty, or for an error
    // that came in meanwhile, which the wait for the reply then reads.
    while (::recv(fd_, buffer_.data(), buffer_.size(), MSG_DONTWAIT) >= 0) {
    }
}

EchoOutcome EchoSocket::Await(const Expected& expected, Clock::time_point sent,
                              Clock::time_point deadline) {
    for (;;) {
        pollfd watches[] = {{fd_, POLLIN, 0}, {cancelFd_, POLLIN, 0}};
        const pollfd& watch = watches[0];
        const int ready = ::poll(watches, std::size(watches), PollTimeout(deadline));
        // The answer's arrival is when poll woke for it, before it is read and checked.
        const auto woken = Clock::now();
        if (ready < 0 && errno != EINTR)
            return Failure(IpStatusFromSendError(errno), expected.destination);
        if (ready > 0 && watches[1].revents != 0)
            return Failure(ERROR_OPERATION_ABORTED, expected.destination);
        std::optional<EchoOutcome> outcome;
        if (ready > 0 && (watch.revents & POLLERR))
            outcome = ReadError(expected);
        else if (ready > 0 && (watch.revents & POLLIN))
            outcome = ReadPacket(expected);
        if (outcome) {
            outcome->roundTripUs = MicrosecondsBetween(sent, woken);
            return *outcome;
        }
        // Packets that are not ours do not stretch the wait.
        if (Clock::now() >= deadline)
            return Failure(IP_REQ_TIMED_OUT, expected.destination);
    }
}

std::optional<EchoOutcome> EchoSocket::ReadPacket(const Expected& expected) {
    sockaddr_storage from{};
    iovec io{buffer_.data(), buffer_.size()};
    alignas(cmsghdr) char control[64];
    msghdr message{&from, sizeof(from), &io, 1, control, sizeof(control), 0};
    const ssize_t got = ::recvmsg(fd_, &message, MSG_DONTWAIT);
    // A datagram socket reports a queued error once through a failing read; the error
    // itself is read from the queue when poll says POLLERR.
    if (got < 0)
        return std::nullopt;
    const std::span<const uint8_t> packet(buffer_.data(), static_cast<size_t>(got));
    if (family_ == Family::V6) {
        const Echo6Expectation expected6{expected.destination.bytes, expected.identifier,
                                         expected.sequence};
        const ParsedPacket parsed =
            ParseIcmp6Packet(packet, expected6, kind_ == EchoSocketKind::Raw);
        if (parsed.outcome == PacketOutcome::Ignored)
            return std::nullopt;
        EchoOutcome outcome =
            OutcomeOf(parsed, AddressOf(reinterpret_cast<const sockaddr_in6&>(from)));
        outcome.ttl = ReceivedTtl(message);
        return outcome;
    }
    const EchoExpectation expected4{expected.destination.V4Address(), expected.identifier,
                                    expected.sequence};
    if (kind_ == EchoSocketKind::Raw) {
        const ParsedPacket parsed = ParseRawPacket(packet, expected4);
        return parsed.outcome == PacketOutcome::Ignored
                   ? std::nullopt
                   : std::optional(OutcomeOf(parsed, IpAddress::V4(parsed.from)));
    }
    const uint32_t sender = reinterpret_cast<const sockaddr_in&>(from).sin_addr.s_addr;
    const ParsedPacket parsed = ParseDatagramPacket(packet, sender, expected4);
    if (parsed.outcome == PacketOutcome::Ignored)
        return std::nullopt;
    EchoOutcome outcome = OutcomeOf(parsed, IpAddress::V4(parsed.from));
    outcome.ttl = ReceivedTtl(message);
    return outcome;
}

std::optional<EchoOutcome> EchoSocket::ReadError(const Expected& expected) {
    iovec io{buffer_.data(), buffer_.size()};
    alignas(cmsghdr) char control[512];
    msghdr message{nullptr, 0, &io, 1, control, sizeof(control), 0};
    const ssize_t got = ::recvmsg(fd_, &message, MSG_ERRQUEUE | MSG_DONTWAIT);
    const sock_extended_err* error = got < 0 ? nullptr : ExtendedError(message);
    // The queue hands back the request the error is about: its sequence says whether it
    // is the one we wait for or an earlier one that timed out.
    if (!error || static_cast<size_t>(got) < ICMP_HEADER_SIZE ||
        (buffer_[6] << 8 | buffer_[7]) != expected.sequence)
        return std::nullopt;
    const auto status = StatusOfExtendedError(*error);
    if (!status)
        return std::nullopt;
    return Failure(*status, OffenderOf(error, expected.destination));
}

} // namespace plat::net
