#pragma once

#include "platform/net/icmp_api.h"
#include "platform/net/icmp_packet.h"
#include "platform/net/ip_address.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace plat::net {

// What one echo came to: a reply (status 0) with its data, or the IP status of a failure.
struct EchoOutcome {
    uint32_t status = 0;
    IpAddress from; // who answered or reported the error
    // From just before the request left to the wake-up by its answer, on the monotonic
    // clock; it saturates past 71 minutes, beyond any time-out in use.
    uint32_t roundTripUs = 0;
    uint8_t ttl = 0;
    uint8_t tos = 0;
    std::vector<uint8_t> data;
};

// One ICMP (or ICMPv6) socket that sends echo requests one at a time and waits for their
// replies.
class EchoSocket {
public:
    using Family = IpAddress::Family;
    // Opens a datagram ICMP socket of `family` where this process may (its group inside the
    // namespace's ping_group_range, which rules both families), else a raw one. Null, with
    // the errno as the last error, when neither opens.
    static std::unique_ptr<EchoSocket> Open(Family family = Family::V4);
    ~EchoSocket();
    EchoSocket(const EchoSocket&) = delete;
    EchoSocket& operator=(const EchoSocket&) = delete;

    EchoSocketKind Kind() const { return kind_; }

    // Sends `data` to `destination` (of the socket's family) with time-to-live or hop limit
    // `ttl` (1..255) and type of service or traffic class `tos`, and waits up to `timeout`
    // for the reply or an error about the request.
    EchoOutcome Echo(const IpAddress& destination, std::span<const uint8_t> data, uint8_t ttl,
                     uint8_t tos, std::chrono::milliseconds timeout);
    // Ends the echo under way on another thread, and every later one, at once with
    // ERROR_OPERATION_ABORTED as their status. Safe from any thread.
    void Cancel();

private:
    // Opens the ICMP socket itself, which takes over `cancelFd`.
    // The request an echo waits for.
    struct Expected {
        IpAddress destination;
        uint16_t identifier;
        uint16_t sequence;
    };

    static std::unique_ptr<EchoSocket> OpenIcmp(int cancelFd, Family family);
    EchoSocket(int fd, int cancelFd, Family family, EchoSocketKind kind, uint16_t identifier);
    bool Configure(uint8_t ttl, uint8_t tos);
    int Send(const Expected& expected, std::span<const uint8_t> data);
    void DiscardQueued();
    EchoOutcome Await(const Expected& expected, std::chrono::steady_clock::time_point sent,
                      std::chrono::steady_clock::time_point deadline);
    std::optional<EchoOutcome> ReadPacket(const Expected& expected);
    std::optional<EchoOutcome> ReadError(const Expected& expected);

    int fd_;
    Family family_;
    // Readable once Cancel was called: wakes the wait for a reply.
    int cancelFd_;
    EchoSocketKind kind_;
    uint16_t identifier_;
    uint16_t sequence_ = 0;
    int ttl_ = -1;
    int tos_ = -1;
    // Reused by every read: large enough for any IP packet.
    std::vector<uint8_t> buffer_;
};

} // namespace plat::net
