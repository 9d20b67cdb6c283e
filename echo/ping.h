#pragma once

#include "echo/icmp_types.h"
#include "platform/net/resolver.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace echo {

class TICMP;

// The error OnDnsLookupDone reports for a cancelled lookup.
inline constexpr uint16_t LookupCancelled = 10004;

// The non-visual ping component: wraps one TICMP, passes its settings and events
// through, and adds a host-name lookup that never blocks the user-interface thread.
// Lookup completions arrive from the Qt event loop, on the thread that made the
// component; a completion that is not for the pending lookup is ignored.
class TPing : public QObject, public plat::TObject {
    Q_OBJECT
public:
    // Raises TICMPException when the echo client cannot be made.
    explicit TPing(QObject* owner = nullptr);
    ~TPing() override;

    // Starts a lookup that ends in OnDnsLookupDone: inside this call for a dotted or an
    // IPv6 address, later from the event loop for a name. LookupResult is then the address
    // as text: dotted for IPv4, where the name has one; IPv6 text otherwise. Replaces a pending
    // lookup without reporting it. A name beyond ASCII is looked up by its ASCII form. Raises
    // plat::Exception when the lookup cannot start.
    virtual void LookupHost(const std::string& HostName);
    // Abandons a pending lookup and reports OnDnsLookupDone(LookupCancelled); does nothing
    // when idle.
    void CancelLookup();
    bool LookupPending() const;
    const std::string& LookupResult() const;

    // From then on SendPing serves this thread's Qt event loop while its echo is away,
    // and gives the echo up (no reply event) once `giveUp` holds after an event.
    void ServeEventsWhileEchoing(std::function<bool()> giveUp);

    int32_t SendPing();
    ICMP_ECHO_REPLY Reply() const;
    // The last echo's round trip in microseconds; Reply() has it in whole milliseconds.
    uint32_t RoundTripUs() const;
    std::string ErrorText() const;
    std::string ResolvedName() const;
    std::string ResolvedAddress() const;

    std::string Address() const;
    void SetAddress(const std::string& address);
    int32_t Size() const;
    void SetSize(int32_t size);
    int32_t Timeout() const;
    void SetTimeout(int32_t timeoutMs);
    int32_t TTL() const;
    void SetTTL(int32_t ttl);

    // The three echo events live in the echo client, so their Sender is the TICMP.
    void SetOnDisplay(TICMPDisplay handler);
    void SetOnEchoRequest(TNotifyEvent handler);
    void SetOnEchoReply(TICMPReply handler);

    TDnsLookupDone OnDnsLookupDone;

private:
    // The end of an asynchronous lookup: ignored unless `task` is the pending one.
    void LookupDone(plat::net::TaskHandle task, const plat::net::HostLookupResult& result);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace echo
