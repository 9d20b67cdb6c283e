#pragma once

#include "echo/icmp_types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace echo {

// Serves the thread that sends an echo while the echo is away, so that it can do other
// work (a window stays usable) and give the echo up.
class EchoWaiter {
public:
    virtual ~EchoWaiter() = default;
    // Serves the caller until EchoEnded has been called, or until the caller gives the
    // echo up; answers whether the echo ended.
    virtual bool AwaitEcho() = 0;
    // After AwaitEcho gave up: serves the caller until EchoEnded has been called.
    virtual void FinishEcho() = 0;
    // Called on the echo's own thread as the echo ends.
    virtual void EchoEnded() = 0;
};

// Sends one ICMP echo request to one host at a time (IPv4, or IPv6 over ICMPv6) and waits
// for the answer, through the ICMP module looked up by name. Reports through three events.
// Reply() reads alike for both families; an IPv6 reply's Address is 0 (ResolvedAddress
// names the host). The IPv6 handle opens for the first IPv6 echo, which raises
// TICMPException("Unable to get ping handle") when it cannot.
class TICMP : public plat::TObject {
public:
    // Raises TICMPException with one of the four construction messages.
    TICMP();
    ~TICMP() override;
    TICMP(const TICMP&) = delete;
    TICMP& operator=(const TICMP&) = delete;

    const std::string& Address() const;
    // A text that differs (exactly, case-sensitively) forgets the earlier resolution.
    void SetAddress(const std::string& address);

    int32_t Size() const;
    void SetSize(int32_t size);
    int32_t Timeout() const;
    void SetTimeout(int32_t timeoutMs);
    int32_t TTL() const;
    void SetTTL(int32_t ttl);

    TICMPDisplay OnDisplay;
    TNotifyEvent OnEchoRequest;
    TICMPReply OnEchoReply;

    // With a waiter, each echo runs on a thread of its own while the waiter serves this
    // one; without (the default), the echo blocks the caller. The waiter must outlive
    // this object or be replaced first.
    void SetWaiter(EchoWaiter* waiter);

    // Sends one request, waits, and returns the number of replies (0 = none). A reply
    // whose data differs from the data sent counts as none, with EchoDataChanged. An echo
    // the waiter gives up returns 0 with ERROR_OPERATION_ABORTED as the last error and
    // reports no reply.
    int32_t SendPing();

    const ICMP_ECHO_REPLY& Reply() const;
    // The last echo's round trip in microseconds, of which Reply().RoundTripTime holds
    // the whole milliseconds. 0 for an echo given up.
    uint32_t RoundTripUs() const;
    int32_t LastError() const;
    std::string ErrorText() const;
    const std::string& ResolvedName() const;
    const std::string& ResolvedAddress() const;

private:
    // Turns Address into TargetAddress, by a blocking lookup when it is a name.
    void ResolveTarget();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The error of a reply whose data is not the data sent: a faulty card or a box on the way
// changed it.
inline constexpr int32_t EchoDataChanged = 11900;

// The text of an IP status or other error code, as ErrorText shows it.
std::string IcmpErrorText(int32_t code);

// The request data of `size` bytes: the fixed text, cut short or padded with blanks.
std::string EchoRequestData(int32_t size);

} // namespace echo
