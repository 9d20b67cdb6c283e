/*
 * Sends ICMP echoes over IPv4 or IPv6 through functions loaded from the ICMP module, and reports
 * them by return value, stored results and callbacks. SendPing resolves the address if that is
 * still to be done, picks the handle of the target's family, builds the payload and makes one echo
 * call. Without a waiter that call runs on the caller's thread; with one it moves to a kept worker
 * thread and can be cut short. Replies of both families end up in the same IPv4-shaped buffer,
 * from which the stored header and the payload check are taken.
 */
#include "echo/icmp.h"

#include "platform/net/icmp_api.h"
#include "platform/net/ip_address.h"
#include "platform/net/last_error.h"
#include "platform/net/modules.h"
#include "platform/net/winsock.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace echo {

namespace net = plat::net;

namespace {

const char FixedRequestText[] = "Pinging from Ombrel code written by Harlquist";
constexpr uint16_t WinsockVersion11 = 0x0101;
// The code that IcmpErrorText words as "Bad Destination"; SendPing sets it itself, without making
// an echo, when the target has no usable address.
constexpr int32_t BadDestination = 11018;

// Whether the data a reply brought back is what the request carried, as far as it came
// back.
bool EchoedAsSent(const ICMP_ECHO_REPLY& reply, const std::vector<uint8_t>& replyBuffer,
                  const std::string& request) {
    // The least of the three lengths keeps the comparison inside both buffers. With 70000 bytes
    // asked for, 4464 go out (70000 - 65536), and a reply of 4464 is compared over those alone. A
    // reply without data compares nothing and counts as unchanged.
    const size_t echoed = std::min<size_t>(
        {reply.DataSize, request.size(), replyBuffer.size() - sizeof(ICMP_ECHO_REPLY)});
    return std::equal(request.begin(), request.begin() + static_cast<std::ptrdiff_t>(echoed),
                      replyBuffer.begin() + sizeof(ICMP_ECHO_REPLY));
}

// The thread that makes a served client's echo calls, one at a time: kept between echoes,
// since making a thread for each would slow a run down.
class EchoThread {
public:
    EchoThread() : thread_([this] { Serve(); }) {}
    // A call already handed over still runs to its end, since Serve leaves only when it finds no
    // call; the join waits for it.
    ~EchoThread() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    EchoThread(const EchoThread&) = delete;
    EchoThread& operator=(const EchoThread&) = delete;

    // There is room for one call, so a Join must come between two Starts; otherwise the second
    // would replace a call that has not finished.
    void Start(std::function<void()> call) {
        {
            std::lock_guard lock(mutex_);
            call_ = std::move(call);
        }
        wake_.notify_one();
    }
    // Returns once the call started last has returned.
    void Join() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !call_; });
    }

private:
    void Serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            // The condition is tested before sleeping, so a Start made before this thread got here
            // is not missed.
            wake_.wait(lock, [this] { return quit_ || call_; });
            if (!call_)
                return;
            // The call runs unlocked because an echo may last its whole timeout. call_ stays set
            // meanwhile, which is what keeps Join waiting.
            lock.unlock();
            call_();
            lock.lock();
            call_ = nullptr;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    // Empty means idle: Start fills it, and Serve clears it once the call has returned.
    std::function<void()> call_;
    bool quit_ = false;
    // Declared last so that the mutex, the conditions and quit_ exist before Serve begins to use
    // them.
    std::thread thread_;
};

} // namespace

// The loaded functions, handles, settings and latest results of one client. Release also runs
// after an Acquire that stopped halfway, so the null library and the INVALID_HANDLE_VALUE handles
// mark what was not obtained.
struct TICMP::Impl {
    net::HMODULE IcmpLibrary = nullptr;
    net::IcmpCreateFileProc IcmpCreateFile = nullptr;
    net::IcmpCloseHandleProc IcmpCloseHandle = nullptr;
    net::IcmpSendEchoProc IcmpSendEcho = nullptr;
    net::IcmpRoundTripUsProc IcmpRoundTripUs = nullptr;
    net::Icmp6CreateFileProc Icmp6CreateFile = nullptr;
    net::Icmp6SendEcho2Proc Icmp6SendEcho2 = nullptr;
    net::HANDLE IcmpHandle = net::INVALID_HANDLE_VALUE;
    // Opened for the first IPv6 echo: a machine without IPv6 still pings IPv4.
    net::HANDLE Icmp6Handle = net::INVALID_HANDLE_VALUE;
    // The header from the last echo that ran to its end; an echo given up leaves it as it was.
    ICMP_ECHO_REPLY Reply{};
    uint32_t RoundTripUs = 0;
    std::string Address;
    std::string ResolvedName;
    std::string ResolvedAddress;
    net::IpAddress Target = net::IpAddress::V4(0);
    int32_t Size = 56;
    int32_t Timeout = 4000;
    int32_t TTL = 64;
    int32_t LastError = 0;
    // Set once ResolveTarget succeeds and cleared when SetAddress changes the text, so repeated
    // pings share one lookup while a failed lookup is tried again.
    bool AddressResolved = false;
    // Not owned, so it must outlive the pings made with it. Null means echoes run on the caller's
    // own thread.
    EchoWaiter* Waiter = nullptr;
    std::unique_ptr<EchoThread> Thread; // made for the first served echo

    void Acquire();
    void Release();
    // INADDR_NONE is what inet_addr gives for text that is no IPv4 address, so it doubles as the
    // mark of a target not found. An IPv6 target never counts as bad.
    bool TargetIsBad() const { return !Target.IsV6() && Target.V4Address() == net::INADDR_NONE; }
    // The handle of the target's family, and a fresh one of that family.
    net::HANDLE& TargetHandle() { return Target.IsV6() ? Icmp6Handle : IcmpHandle; }
    net::HANDLE OpenTargetHandle() const {
        return Target.IsV6() ? Icmp6CreateFile() : IcmpCreateFile();
    }
    // One echo call with its last error, on this thread or on one of its own.
    struct CallResult {
        uint32_t replies = 0;
        int lastError = 0;
        uint32_t roundTripUs = 0;
        // Tells an abandoned echo from one that ended without a reply; SendPing then skips the
        // stored header and OnEchoReply.
        bool givenUp = false;
    };
    CallResult Call(const std::string& request, std::vector<uint8_t>& replyBuffer) const;
    uint32_t Echo6(const net::IP_OPTION_INFORMATION& options, const std::string& request,
                   std::vector<uint8_t>& replyBuffer) const;
    CallResult CallServed(const std::string& request, std::vector<uint8_t>& replyBuffer);
};

TICMP::Impl::CallResult TICMP::Impl::Call(const std::string& request,
                                          std::vector<uint8_t>& replyBuffer) const {
    net::IP_OPTION_INFORMATION options{};
    // The field is one byte, so just the low 8 bits count: a TTL of 300 goes out as 44.
    options.Ttl = static_cast<uint8_t>(TTL & 0xFF);
    // A count above 65535 goes out as its low 16 bits; the buffer always holds at least
    // that many bytes.
    CallResult result;
    result.replies =
        Target.IsV6() ? Echo6(options, request, replyBuffer)
                      : IcmpSendEcho(IcmpHandle, Target.V4Address(), request.data(),
                                     static_cast<uint16_t>(request.size()), &options,
                                     replyBuffer.data(), static_cast<uint32_t>(replyBuffer.size()),
                                     static_cast<uint32_t>(Timeout));
    // Read right after the echo and on the thread that made it, before the next call can put
    // another error in its place.
    result.lastError = net::GetLastError();
    result.roundTripUs = IcmpRoundTripUs(Target.IsV6() ? Icmp6Handle : IcmpHandle);
    return result;
}

// An IPv6 echo, its reply put into `replyBuffer` as an IPv4 one would be (no address: the
// target's text says who it was), so that the rest of the client reads both alike.
uint32_t TICMP::Impl::Echo6(const net::IP_OPTION_INFORMATION& options, const std::string& request,
                            std::vector<uint8_t>& replyBuffer) const {
    // Room for the IPv6 header and as much payload as was sent. SendPing sizes replyBuffer by the
    // same rule with the IPv4 header, so the payload copied at the end fits exactly.
    std::vector<uint8_t> reply6(request.size() + sizeof(net::ICMPV6_ECHO_REPLY));
    const uint32_t replies = Icmp6SendEcho2(
        Icmp6Handle, &Target, request.data(), static_cast<uint16_t>(request.size()), &options,
        reply6.data(), static_cast<uint32_t>(reply6.size()), static_cast<uint32_t>(Timeout));
    net::ICMPV6_ECHO_REPLY header6;
    std::memcpy(&header6, reply6.data(), sizeof(header6));
    ICMP_ECHO_REPLY header{};
    header.Status = header6.Status;
    header.RoundTripTime = header6.RoundTripTime;
    header.DataSize = header6.DataSize;
    header.Options.Ttl = header6.HopLimit;
    header.Options.Tos = header6.TrafficClass;
    std::memcpy(replyBuffer.data(), &header, sizeof(header));
    // The payload has to start right behind the IPv4 header, where EchoedAsSent looks for it,
    // whatever the size of the IPv6 header it followed.
    std::copy(reply6.begin() + sizeof(header6), reply6.end(), replyBuffer.begin() + sizeof(header));
    return replies;
}

// The echo runs on a thread of its own while the waiter serves this one. An echo given up
// is ended by closing its handle, which ends the wait of a real socket at once; a new
// handle serves the next echo.
TICMP::Impl::CallResult TICMP::Impl::CallServed(const std::string& request,
                                                std::vector<uint8_t>& replyBuffer) {
    if (!Thread)
        Thread = std::make_unique<EchoThread>();
    CallResult result;
    // The lambda refers to locals of this function, so they must stay alive until the Join below.
    // The result is stored before EchoEnded tells the waiter.
    Thread->Start([&] {
        result = Call(request, replyBuffer);
        Waiter->EchoEnded();
    });
    const bool ended = Waiter->AwaitEcho();
    if (!ended) {
        // Closing has to come before the Join, which waits for the call to return: without it,
        // giving up could still take the rest of the timeout.
        IcmpCloseHandle(TargetHandle());
        Waiter->FinishEcho();
    }
    Thread->Join();
    if (ended)
        return result;
    // The closed handle must not stay in the field, or the next echo and Release would use it
    // again. If opening fails, the field holds INVALID_HANDLE_VALUE and the next SendPing tries
    // once more.
    TargetHandle() = OpenTargetHandle();
    // Whatever the ended call put into result is dropped, even a reply that arrived at the last
    // moment.
    return {.replies = 0, .lastError = net::ERROR_OPERATION_ABORTED, .givenUp = true};
}

// Goes from Winsock to the module, its functions and the IPv4 handle, each step needing the one
// before. A failure throws and leaves what was obtained in the fields, for the constructor to
// release.
void TICMP::Impl::Acquire() {
    if (net::WSAStartup(WinsockVersion11) != 0)
        throw TICMPException("Error initialising Winsock");
    IcmpLibrary = net::LoadLibrary(net::IcmpModuleName);
    if (!IcmpLibrary)
        throw TICMPException("Unable to register icmp.dll");
    IcmpCreateFile = reinterpret_cast<net::IcmpCreateFileProc>(
        net::GetProcAddress(IcmpLibrary, "IcmpCreateFile"));
    IcmpCloseHandle = reinterpret_cast<net::IcmpCloseHandleProc>(
        net::GetProcAddress(IcmpLibrary, "IcmpCloseHandle"));
    IcmpSendEcho =
        reinterpret_cast<net::IcmpSendEchoProc>(net::GetProcAddress(IcmpLibrary, "IcmpSendEcho"));
    IcmpRoundTripUs = reinterpret_cast<net::IcmpRoundTripUsProc>(
        net::GetProcAddress(IcmpLibrary, "IcmpRoundTripUs"));
    Icmp6CreateFile = reinterpret_cast<net::Icmp6CreateFileProc>(
        net::GetProcAddress(IcmpLibrary, "Icmp6CreateFile"));
    Icmp6SendEcho2 = reinterpret_cast<net::Icmp6SendEcho2Proc>(
        net::GetProcAddress(IcmpLibrary, "Icmp6SendEcho2"));
    // Checked before the first handle is opened, so Release can count on IcmpCloseHandle wherever
    // it finds a valid handle.
    if (!IcmpCreateFile || !IcmpCloseHandle || !IcmpSendEcho || !IcmpRoundTripUs ||
        !Icmp6CreateFile || !Icmp6SendEcho2)
        throw TICMPException("Error loading dll functions");
    IcmpHandle = IcmpCreateFile();
    if (IcmpHandle == net::INVALID_HANDLE_VALUE)
        throw TICMPException("Unable to get ping handle");
}

// The handles go first because IcmpCloseHandle belongs to the library freed after them. No echo is
// under way by then, as CallServed joins its call before returning.
void TICMP::Impl::Release() {
    if (IcmpHandle != net::INVALID_HANDLE_VALUE)
        IcmpCloseHandle(IcmpHandle);
    if (Icmp6Handle != net::INVALID_HANDLE_VALUE)
        IcmpCloseHandle(Icmp6Handle);
    if (IcmpLibrary)
        net::FreeLibrary(IcmpLibrary);
    net::WSACleanup();
}

TICMP::TICMP() : impl_(std::make_unique<Impl>()) {
    try {
        impl_->Acquire();
    } catch (...) {
        // An object whose constructor throws gets no destructor call, so the part already acquired
        // is given back here.
        impl_->Release();
        throw;
    }
}

TICMP::~TICMP() {
    impl_->Release();
}

const std::string& TICMP::Address() const {
    return impl_->Address;
}

void TICMP::SetAddress(const std::string& address) {
    // Setting the same text again keeps the resolved target and saves a lookup.
    if (address == impl_->Address)
        return;
    impl_->Address = address;
    impl_->AddressResolved = false;
}

int32_t TICMP::Size() const {
    return impl_->Size;
}
void TICMP::SetSize(int32_t size) {
    impl_->Size = size;
}
int32_t TICMP::Timeout() const {
    return impl_->Timeout;
}
void TICMP::SetTimeout(int32_t timeoutMs) {
    impl_->Timeout = timeoutMs;
}
int32_t TICMP::TTL() const {
    return impl_->TTL;
}
void TICMP::SetTTL(int32_t ttl) {
    impl_->TTL = ttl;
}
void TICMP::SetWaiter(EchoWaiter* waiter) {
    impl_->Waiter = waiter;
}

const ICMP_ECHO_REPLY& TICMP::Reply() const {
    return impl_->Reply;
}
uint32_t TICMP::RoundTripUs() const {
    return impl_->RoundTripUs;
}
int32_t TICMP::LastError() const {
    return impl_->LastError;
}
std::string TICMP::ErrorText() const {
    return IcmpErrorText(impl_->LastError);
}
const std::string& TICMP::ResolvedName() const {
    return impl_->ResolvedName;
}
const std::string& TICMP::ResolvedAddress() const {
    return impl_->ResolvedAddress;
}

void TICMP::ResolveTarget() {
    Impl& self = *impl_;
    // Text that is not an IPv4 address leaves Target as INADDR_NONE, and it stays so unless the
    // IPv6 parse or the name lookup below finds something better.
    self.Target = net::IpAddress::V4(net::inet_addr(self.Address));
    const auto literal6 = net::ParseIpv6Address(self.Address);
    if (!self.TargetIsBad() || literal6) {
        self.Target = literal6.value_or(self.Target);
        self.ResolvedName = self.Address;
    } else {
        const auto entry = net::gethostbyname(self.Address);
        // Leaves Target bad and AddressResolved false, so the SendPing under way stops without an
        // echo and the next one looks the name up again.
        if (!entry) {
            self.LastError = net::GetLastError();
            if (OnDisplay)
                OnDisplay(this, "Unable to resolve " + self.Address);
            return;
        }
        self.Target = entry->address;
        self.ResolvedName = entry->officialName;
    }
    self.ResolvedAddress = net::AddressText(self.Target);
    self.AddressResolved = true;
}

// Returns the number of replies. 0 stands for a bad address, an echo given up, no reply or changed
// data, which LastError tells apart; OnEchoReply runs in the last two cases but not in the first
// two.
int32_t TICMP::SendPing() {
    Impl& self = *impl_;
    self.LastError = 0;
    if (!self.AddressResolved)
        ResolveTarget();
    if (self.TargetIsBad()) {
        self.LastError = BadDestination;
        if (OnDisplay)
            OnDisplay(this, "Invalid host address");
        return 0;
    }
    // True for the first IPv6 echo, and after a given-up echo whose handle could not be opened
    // anew.
    if (self.TargetHandle() == net::INVALID_HANDLE_VALUE) {
        self.TargetHandle() = self.OpenTargetHandle();
        if (self.TargetHandle() == net::INVALID_HANDLE_VALUE)
            throw TICMPException("Unable to get ping handle");
    }
    const std::string request = EchoRequestData(self.Size);
    std::vector<uint8_t> replyBuffer(request.size() + sizeof(ICMP_ECHO_REPLY));
    // The payload is already built, so a size set in this callback waits for the next echo, while
    // a TTL or timeout set here still applies to this one.
    if (OnEchoRequest)
        OnEchoRequest(this);
    const Impl::CallResult call =
        self.Waiter ? self.CallServed(request, replyBuffer) : self.Call(request, replyBuffer);
    self.LastError = call.lastError;
    self.RoundTripUs = call.roundTripUs;
    if (call.givenUp)
        return 0;
    auto result = static_cast<int32_t>(call.replies);
    // Copied before the count is looked at, so an echo without a reply replaces the stored header
    // too.
    std::memcpy(&self.Reply, replyBuffer.data(), sizeof(ICMP_ECHO_REPLY));
    // A reply with altered data is not counted: the result drops to 0 and the client's own code
    // replaces the call's last error.
    if (result > 0 && !EchoedAsSent(self.Reply, replyBuffer, request)) {
        result = 0;
        self.LastError = EchoDataChanged;
    }
    if (OnEchoReply)
        OnEchoReply(this, result);
    return result;
}

std::string IcmpErrorText(int32_t code) {
    switch (code) {
    case 0:
        return "No error";
    case 11001:
        return "Buffer too small";
    case 11002:
        return "Destination network unreachable";
    case 11003:
        return "Destination host unreachable";
    case 11004:
        return "Destination protocol unreachable";
    case 11005:
        return "Destination port unreachable";
    case 11006:
        return "No resources";
    case 11007:
        return "Bad option";
    case 11008:
        return "Hardware error";
    case 11009:
        return "Packet too big";
    case 11010:
        return "Request timed out";
    case 11011:
        return "Bad request";
    case 11012:
        return "Bad route";
    case 11013:
        return "TTL expired in transit";
    case 11014:
        return "TTL expired in reassembly";
    case 11015:
        return "Parameter problem";
    case 11016:
        return "Source quench";
    case 11017:
        return "Option too big";
    case 11018:
        return "Bad Destination";
    case 11019:
        return "Address deleted";
    case 11020:
        return "Spec MTU change";
    case 11021:
        return "MTU change";
    case 11050:
        return "General failure";
    case 11255:
        return "Pending";
    case EchoDataChanged:
        return "Reply data differs from data sent";
    // Codes without a text keep their number, so 11030 reads "ICMP error #11030".
    default:
        return "ICMP error #" + std::to_string(code);
    }
}

std::string EchoRequestData(int32_t size) {
    // A size below 0 asks for no data at all.
    std::string data(static_cast<size_t>(std::max(size, 0)), ' ');
    // The - 1 leaves out the terminating zero. The text has 45 characters, so a size of 56 gives
    // all of it and 11 spaces, a size of 10 only "Pinging fr".
    const size_t textLength = std::min(data.size(), sizeof(FixedRequestText) - 1);
    std::copy_n(FixedRequestText, textLength, data.begin());
    return data;
}

} // namespace echo
