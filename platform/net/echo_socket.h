#pragma once

#include "platform/net/icmp_api.h"
#include "platform/net/icmp_packet.h"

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
    uint32_t from = 0; // who answered or reported the error, network order
    // From just before the request left to the wake-up by its answer, on the monotonic
    // clock; it saturates past 71 minutes, beyond any time-out in use.
    uint32_t roundTripUs = 0;
    uint8_t ttl = 0;
    uint8_t tos = 0;
    std::vector<uint8_t> data;
};

// One ICMP socket that sends echo requests one at a time and waits for their replies.
class EchoSocket {
public:
    // Opens a datagram ICMP socket where this process may (its group inside the
    // namespace's ping_group_range), else a raw one. Null, with the errno as the last
    // error, when neither opens.
    static std::unique_ptr<EchoSocket> Open();
    ~EchoSocket();
    EchoSocket(const EchoSocket&) = delete;
    EchoSocket& operator=(const EchoSocket&) = delete;

    EchoSocketKind Kind() const { return kind_; }

    // Sends `data` to `destination` with time-to-live `ttl` (1..255) and type of service
    // `tos`, and waits up to `timeout` for the reply or an error about the request.
    EchoOutcome Echo(uint32_t destination, std::span<const uint8_t> data, uint8_t ttl, uint8_t tos,
                     std::chrono::milliseconds timeout);
    // Ends the echo under way on another thread, and every later one, at once with
    // ERROR_OPERATION_ABORTED as their status. Safe from any thread.
    void Cancel();

private:
    // Opens the ICMP socket itself, which takes over `cancelFd`.
    static std::unique_ptr<EchoSocket> OpenIcmp(int cancelFd);
    EchoSocket(int fd, int cancelFd, EchoSocketKind kind, uint16_t identifier);
    bool Configure(uint8_t ttl, uint8_t tos);
    void DiscardQueued();
    EchoOutcome Await(const EchoExpectation& expected, std::chrono::steady_clock::time_point sent,
                      std::chrono::steady_clock::time_point deadline);
    std::optional<EchoOutcome> ReadPacket(const EchoExpectation& expected);
    std::optional<EchoOutcome> ReadError(const EchoExpectation& expected);

    int fd_;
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
