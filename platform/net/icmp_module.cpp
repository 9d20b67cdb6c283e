/*
 * Turns integer handles into echo sockets, runs echoes on them, and reports each outcome as a
 * reply header, a reply count and a last error. Sockets live in one table behind a mutex; a call
 * takes a shared pointer out of it, so the lock is not held while an echo waits. Both send calls
 * go through RunEcho, which makes the common checks and stores the round trip that IcmpRoundTripUs
 * reads later. A call refused by the checks leaves the reply buffer untouched, while a failed echo
 * still fills in a header with its status.
 */
#include "platform/net/echo_socket.h"
#include "platform/net/icmp_api.h"
#include "platform/net/ip_status.h"
#include "platform/net/last_error.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace plat::net {
namespace {

// The pointer is shared because an echo on another thread may still be using the socket after this
// entry is erased.
struct OpenHandle {
    std::shared_ptr<EchoSocket> socket;
    uint32_t lastRoundTripUs = 0;
};

struct HandleTable {
    std::mutex mutex;
    std::map<HANDLE, OpenHandle> handles;
    // Only counts up, so the number of a closed handle is not given to a newer socket. Starting at
    // 1 keeps clear of 0 and of INVALID_HANDLE_VALUE (-1).
    HANDLE next = 1;
};

// Built on first use; the language guarantees a single initialization even when several threads
// get here together.
HandleTable& Handles() {
    static HandleTable table;
    return table;
}

// Copies the pointer while the lock is held, so the caller's share keeps the socket alive even if
// the handle is closed right afterwards. Null for an unknown handle.
std::shared_ptr<EchoSocket> SocketOf(HANDLE handle) {
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    const auto found = table.handles.find(handle);
    return found == table.handles.end() ? nullptr : found->second.socket;
}

// Keeps the round trip of an echo for IcmpRoundTripUs, unless the handle went meanwhile.
void RememberRoundTrip(HANDLE handle, uint32_t roundTripUs) {
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    const auto found = table.handles.find(handle);
    if (found != table.handles.end())
        found->second.lastRoundTripUs = roundTripUs;
}

// Returns 0 so that the caller can use the result directly as its reply count.
uint32_t Fail(uint32_t status, ICMP_ECHO_REPLY& header) {
    header.Status = status;
    SetLastError(static_cast<int>(status));
    return 0;
}

// Copies as much of the echoed data as the buffer holds after a header of `headerSize`, and
// gives its size.
uint16_t WriteEchoedData(const EchoOutcome& outcome, void* replyBuffer, uint32_t replySize,
                         size_t headerSize) {
    // Cannot wrap around, because RunEcho has already refused a replySize below the header plus
    // the request.
    const size_t room = replySize - headerSize;
    // An answer may be longer than the request, so it is cut to the room left: a 40-byte buffer
    // with a 28-byte header takes 12 bytes of a 20-byte answer. The 0xFFFF cap keeps the count
    // within the 16-bit DataSize.
    const size_t copied = std::min({outcome.data.size(), room, size_t{0xFFFF}});
    std::memcpy(static_cast<uint8_t*>(replyBuffer) + headerSize, outcome.data.data(), copied);
    return static_cast<uint16_t>(copied);
}

// Opens the socket before taking the lock, so that a slow open does not hold up calls on other
// handles.
HANDLE OpenHandleOf(EchoSocket::Family family) {
    std::shared_ptr<EchoSocket> socket = EchoSocket::Open(family);
    if (!socket)
        return INVALID_HANDLE_VALUE;
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    const HANDLE handle = table.next++;
    table.handles.emplace(handle, OpenHandle{std::move(socket)});
    return handle;
}

// Checks what both echo calls are given, and runs the echo.
std::optional<EchoOutcome> RunEcho(HANDLE handle, const IpAddress& destination,
                                   const void* requestData, uint16_t requestSize,
                                   const IP_OPTION_INFORMATION* options, uint32_t replySize,
                                   size_t headerSize, uint32_t timeoutMs) {
    const std::shared_ptr<EchoSocket> socket = SocketOf(handle);
    if (!socket) {
        SetLastError(ERROR_INVALID_HANDLE);
        return std::nullopt;
    }
    // Makes room for the header even when the request is empty, which both callers rely on when
    // they copy the header out. With a 28-byte header and 32 bytes of data, 60 is enough and 59 is
    // refused before anything is sent.
    if (replySize < headerSize + requestSize) {
        SetLastError(static_cast<int>(IP_BUF_TOO_SMALL));
        return std::nullopt;
    }
    const uint8_t ttl = options ? options->Ttl : 64;
    const uint8_t tos = options ? options->Tos : 0;
    // A packet that may not pass a single hop cannot be sent at all.
    if (ttl == 0)
        return EchoOutcome{IP_BAD_REQ, destination, 0, 0, 0, {}};
    EchoOutcome outcome =
        socket->Echo(destination, {static_cast<const uint8_t*>(requestData), requestSize}, ttl, tos,
                     std::chrono::milliseconds(timeoutMs));
    // Done for failed echoes too, so that an earlier success does not linger as the round trip of
    // a later echo.
    RememberRoundTrip(handle, outcome.roundTripUs);
    return outcome;
}

} // namespace

HANDLE IcmpCreateFile() {
    return OpenHandleOf(EchoSocket::Family::V4);
}

HANDLE Icmp6CreateFile() {
    return OpenHandleOf(EchoSocket::Family::V6);
}

// The entry leaves the table under the lock, so when two threads close the same handle, one gets
// the socket and the other gets 0. Cancel runs after the lock is released.
int IcmpCloseHandle(HANDLE handle) {
    std::shared_ptr<EchoSocket> socket;
    {
        HandleTable& table = Handles();
        std::lock_guard lock(table.mutex);
        const auto found = table.handles.find(handle);
        if (found == table.handles.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        socket = std::move(found->second.socket);
        table.handles.erase(found);
    }
    // An echo under way holds the socket until it returns, which this makes it do now.
    socket->Cancel();
    return 1;
}

uint32_t IcmpSendEcho(HANDLE handle, uint32_t destination, const void* requestData,
                      uint16_t requestSize, const IP_OPTION_INFORMATION* options, void* replyBuffer,
                      uint32_t replySize, uint32_t timeoutMs) {
    // A null buffer counts as one without room, so the size check in RunEcho refuses it before the
    // copies below could write to it.
    if (!replyBuffer)
        replySize = 0;
    const std::optional<EchoOutcome> outcome =
        RunEcho(handle, IpAddress::V4(destination), requestData, requestSize, options, replySize,
                sizeof(ICMP_ECHO_REPLY), timeoutMs);
    if (!outcome)
        return 0;
    ICMP_ECHO_REPLY header{};
    header.Address = outcome->from.V4Address();
    // Integer division drops the fraction: 1999 microseconds become 1 and 999 become 0.
    // IcmpRoundTripUs gives the uncut value.
    header.RoundTripTime = outcome->roundTripUs / 1000;
    uint32_t replies = 0;
    if (outcome->status != IP_SUCCESS) {
        replies = Fail(outcome->status, header);
    } else {
        header.DataSize = WriteEchoedData(*outcome, replyBuffer, replySize, sizeof(header));
        header.Options.Ttl = outcome->ttl;
        header.Options.Tos = outcome->tos;
        SetLastError(0);
        replies = 1;
    }
    // Reached on failure as well, so the caller finds the status in the buffer even when the
    // return value is 0.
    std::memcpy(replyBuffer, &header, sizeof(header));
    return replies;
}

uint32_t Icmp6SendEcho2(HANDLE handle, const IpAddress* destination, const void* requestData,
                        uint16_t requestSize, const IP_OPTION_INFORMATION* options,
                        void* replyBuffer, uint32_t replySize, uint32_t timeoutMs) {
    // Comes before the handle lookup, so a bad destination is reported even when the handle is
    // unknown too.
    if (!destination || !destination->IsV6()) {
        SetLastError(static_cast<int>(IP_BAD_DESTINATION));
        return 0;
    }
    if (!replyBuffer)
        replySize = 0;
    const std::optional<EchoOutcome> outcome =
        RunEcho(handle, *destination, requestData, requestSize, options, replySize,
                sizeof(ICMPV6_ECHO_REPLY), timeoutMs);
    if (!outcome)
        return 0;
    ICMPV6_ECHO_REPLY header{};
    std::memcpy(header.Address, outcome->from.bytes.data(), sizeof(header.Address));
    header.ScopeId = outcome->from.scopeId;
    header.Status = outcome->status;
    header.RoundTripTime = outcome->roundTripUs / 1000;
    if (outcome->status == IP_SUCCESS) {
        header.DataSize = WriteEchoedData(*outcome, replyBuffer, replySize, sizeof(header));
        header.HopLimit = outcome->ttl;
        header.TrafficClass = outcome->tos;
    }
    // Serves both outcomes: a success stores 0 and so clears an older error.
    SetLastError(static_cast<int>(outcome->status));
    std::memcpy(replyBuffer, &header, sizeof(header));
    return outcome->status == IP_SUCCESS ? 1 : 0;
}

// A successful call leaves the last error as it was, and 0 is also a valid result, so a 0 alone
// does not tell an unknown handle from an echo without an answer.
uint32_t IcmpRoundTripUs(HANDLE handle) {
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    const auto found = table.handles.find(handle);
    if (found == table.handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return found->second.lastRoundTripUs;
}

// Unlike the calls above, this throws for an unknown handle and does not set the last error.
EchoSocketKind IcmpHandleKind(HANDLE handle) {
    const std::shared_ptr<EchoSocket> socket = SocketOf(handle);
    if (!socket)
        throw std::invalid_argument("not an ICMP handle: " + std::to_string(handle));
    return socket->Kind();
}

// IcmpHandleKind is not in this list, so it cannot be found by name through the module.
ModuleExports SystemIcmpExports() {
    return {{"IcmpCreateFile", ExportOf(&IcmpCreateFile)},
            {"IcmpCloseHandle", ExportOf(&IcmpCloseHandle)},
            {"IcmpSendEcho", ExportOf(&IcmpSendEcho)},
            {"IcmpRoundTripUs", ExportOf(&IcmpRoundTripUs)},
            {"Icmp6CreateFile", ExportOf(&Icmp6CreateFile)},
            {"Icmp6SendEcho2", ExportOf(&Icmp6SendEcho2)}};
}

} // namespace plat::net
