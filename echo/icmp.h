#pragma once

#include "echo/icmp_types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace echo {

// Sends one ICMP echo request to one IPv4 host at a time and waits for the answer,
// through the ICMP module looked up by name. Reports through three events.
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

    // Sends one request, waits, and returns the number of replies (0 = none).
    int32_t SendPing();

    const ICMP_ECHO_REPLY& Reply() const;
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

// The text of an IP status or other error code, as ErrorText shows it.
std::string IcmpErrorText(int32_t code);

// The request data of `size` bytes: the fixed text, cut short or padded with blanks.
std::string EchoRequestData(int32_t size);

} // namespace echo
