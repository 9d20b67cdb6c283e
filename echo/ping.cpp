/*
 * Wraps one ICMP echo client as a Qt object and adds a host lookup that reports through an event.
 * Echo settings, results and handlers pass straight through to the client, while the lookup state
 * is kept here: a handle that is nonzero while a lookup is pending, and the text of the last
 * result. An address literal is answered at once; a name goes to the asynchronous resolver, whose
 * completion is matched against the handle. An optional waiter runs the Qt event loop during an
 * echo, so that SendPing can be given up.
 */
#include "echo/ping.h"

#include "echo/ascii_host.h"
#include "echo/icmp.h"
#include "platform/forms/connect.h"
#include "platform/net/async_lookup.h"
#include "platform/net/last_error.h"
#include "platform/net/winsock.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <cstdio>

namespace echo {

namespace net = plat::net;

namespace {

// Fills a message pattern with one text and one number, as the error messages read.
std::string Format(const char* pattern, const std::string& text, int number) {
    // The first pass writes nothing and only measures. The second is given size() + 1 because
    // snprintf also writes a terminator, which lands in the slot the string keeps for its own.
    const int length = std::snprintf(nullptr, 0, pattern, text.c_str(), number);
    std::string message(static_cast<size_t>(length), '\0');
    std::snprintf(message.data(), message.size() + 1, pattern, text.c_str(), number);
    return message;
}

std::string Format(const char* pattern, int number) {
    const int length = std::snprintf(nullptr, 0, pattern, number);
    std::string message(static_cast<size_t>(length), '\0');
    std::snprintf(message.data(), message.size() + 1, pattern, number);
    return message;
}

} // namespace

// Serves the Qt event loop of the thread that sends an echo. The echo's end is posted to
// that loop like any other event, so that an event before it (a press of Cancel, say)
// counts before it too.
class EventLoopWaiter : public EchoWaiter {
public:
    EventLoopWaiter(QObject* context, std::function<bool()> giveUp)
        : context_(context), giveUp_(std::move(giveUp)) {}

    bool AwaitEcho() override {
        ended_ = false;
        arrived_ = false;
        // `giveUp` is tested before the first wait, so a condition that already holds returns
        // false without processing an event.
        while (!arrived_ && !giveUp_())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return arrived_;
    }
    void FinishEcho() override {
        while (!ended_)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void EchoEnded() override {
        // Both flags are set in the posted call, not on the echo's thread, so the loops above read
        // them without a lock. If a Cancel press was handled first, `giveUp` holds here: ended_
        // turns true, arrived_ stays false, and the echo counts as given up.
        plat::Post(context_, [this] {
            ended_ = true;
            arrived_ = !giveUp_();
        });
    }

private:
    QObject* context_;
    std::function<bool()> giveUp_;
    bool ended_ = false;
    bool arrived_ = false;
};

struct TPing::Impl {
    // Declared before the client so that it is destroyed after it: the client keeps a bare pointer
    // to the waiter.
    std::unique_ptr<EventLoopWaiter> Waiter;
    std::unique_ptr<TICMP> EchoClient;
    net::TaskHandle LookupHandle = 0;
    std::string LookupResult;
};

TPing::TPing(QObject* owner) : QObject(owner), impl_(std::make_unique<Impl>()) {
    impl_->EchoClient = std::make_unique<TICMP>();
}

TPing::~TPing() {
    // A handler that raises while the component goes cannot be reported to anyone.
    try {
        CancelLookup();
    } catch (const std::exception& error) {
        qWarning("TPing: lookup not cancelled cleanly: %s", error.what());
    }
}

void TPing::LookupHost(const std::string& HostName) {
    Impl& self = *impl_;
    if (self.LookupHandle != 0) {
        // The abandoned lookup is not reported, and a refused cancel leaves its result to
        // arrive under a handle that is no longer ours.
        net::WSACancelAsyncRequest(self.LookupHandle);
        self.LookupHandle = 0;
    }
    // Cleared before the new lookup, so a failed or cancelled one leaves an empty text, not the
    // previous host's address.
    self.LookupResult.clear();
    const uint32_t address = net::inet_addr(HostName);
    const auto address6 = net::ParseIpv6Address(HostName);
    if (address != net::INADDR_NONE || address6) {
        self.LookupResult = net::AddressText(address6.value_or(net::IpAddress::V4(address)));
        if (OnDnsLookupDone)
            OnDnsLookupDone(this, 0);
        return;
    }
    self.LookupHandle = net::WSAAsyncGetHostByName(
        this, AsciiHostName(HostName),
        [this](net::TaskHandle task, const net::HostLookupResult& result) {
            LookupDone(task, result);
        });
    if (self.LookupHandle == 0)
        throw plat::Exception(
            Format("%s: can't start DNS lookup, error #%d", HostName, net::WSAGetLastError()));
}

void TPing::LookupDone(net::TaskHandle task, const net::HostLookupResult& result) {
    Impl& self = *impl_;
    if (task != self.LookupHandle)
        return;
    // Cleared before the event, so a handler sees no pending lookup and may start the next one
    // from inside the call.
    self.LookupHandle = 0;
    if (result.error == 0)
        self.LookupResult = net::AddressText(result.entry.address);
    if (OnDnsLookupDone)
        OnDnsLookupDone(this, result.error);
}

void TPing::CancelLookup() {
    Impl& self = *impl_;
    if (self.LookupHandle == 0)
        return;
    // Unlike in LookupHost, a refused cancel raises here and keeps the handle: the lookup still
    // counts as pending, and its completion is still reported.
    if (net::WSACancelAsyncRequest(self.LookupHandle) != 0)
        throw plat::Exception(
            Format("WSACancelAsyncRequest failed, error #%d", net::WSAGetLastError()));
    self.LookupHandle = 0;
    if (OnDnsLookupDone)
        OnDnsLookupDone(this, LookupCancelled);
}

bool TPing::LookupPending() const {
    return impl_->LookupHandle != 0;
}
const std::string& TPing::LookupResult() const {
    return impl_->LookupResult;
}

void TPing::ServeEventsWhileEchoing(std::function<bool()> giveUp) {
    auto waiter = std::make_unique<EventLoopWaiter>(this, std::move(giveUp));
    // The client gets the new waiter before the assignment below destroys the old one; in the
    // other order it would briefly point at a destroyed object.
    impl_->EchoClient->SetWaiter(waiter.get());
    impl_->Waiter = std::move(waiter);
}

// With a waiter set, other event handlers of this thread, a lookup's completion among them, can
// run before this returns.
int32_t TPing::SendPing() {
    return impl_->EchoClient->SendPing();
}
ICMP_ECHO_REPLY TPing::Reply() const {
    return impl_->EchoClient->Reply();
}
uint32_t TPing::RoundTripUs() const {
    return impl_->EchoClient->RoundTripUs();
}
std::string TPing::ErrorText() const {
    return impl_->EchoClient->ErrorText();
}
std::string TPing::ResolvedName() const {
    return impl_->EchoClient->ResolvedName();
}
std::string TPing::ResolvedAddress() const {
    return impl_->EchoClient->ResolvedAddress();
}

std::string TPing::Address() const {
    return impl_->EchoClient->Address();
}
void TPing::SetAddress(const std::string& address) {
    impl_->EchoClient->SetAddress(address);
}
int32_t TPing::Size() const {
    return impl_->EchoClient->Size();
}
void TPing::SetSize(int32_t size) {
    impl_->EchoClient->SetSize(size);
}
int32_t TPing::Timeout() const {
    return impl_->EchoClient->Timeout();
}
void TPing::SetTimeout(int32_t timeoutMs) {
    impl_->EchoClient->SetTimeout(timeoutMs);
}
int32_t TPing::TTL() const {
    return impl_->EchoClient->TTL();
}
void TPing::SetTTL(int32_t ttl) {
    impl_->EchoClient->SetTTL(ttl);
}

void TPing::SetOnDisplay(TICMPDisplay handler) {
    impl_->EchoClient->OnDisplay = std::move(handler);
}
void TPing::SetOnEchoRequest(TNotifyEvent handler) {
    impl_->EchoClient->OnEchoRequest = std::move(handler);
}
void TPing::SetOnEchoReply(TICMPReply handler) {
    impl_->EchoClient->OnEchoReply = std::move(handler);
}

} // namespace echo
