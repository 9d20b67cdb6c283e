/*
 * Registers a table of static functions under the ICMP module's name and puts the former table
 * back on destruction. An echo call passes through OnOwnerThread to Record, which logs the
 * request, runs OnEcho and takes the scripted answer; WriteData and the entry point then fill the
 * reply buffer. The entry points get no object argument, so they reach the script through `active`
 * and may be called only while an instance lives.
 */
#include "platform/net/testing/scripted_icmp.h"

#include "platform/forms/connect.h"
#include "platform/net/last_error.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace plat::net::testing {
namespace {
ScriptedIcmp* active = nullptr;
}

ScriptedIcmp::ScriptedIcmp()
    : exports_{{"IcmpCreateFile", ExportOf(&ScriptedIcmp::CreateFile)},
               {"IcmpCloseHandle", ExportOf(&ScriptedIcmp::CloseHandle)},
               {"IcmpSendEcho", ExportOf(&ScriptedIcmp::SendEcho)},
               {"IcmpRoundTripUs", ExportOf(&ScriptedIcmp::RoundTripUs)},
               {"Icmp6CreateFile", ExportOf(&ScriptedIcmp::Create6File)},
               {"Icmp6SendEcho2", ExportOf(&ScriptedIcmp::SendEcho6)}},
      defaultAnswer_(EchoAnswer::Reply(0)) {
    // Thrown before anything is registered. The destructor does not run for an object whose
    // constructor threw, so the living instance keeps its module and its place in `active`.
    if (active)
        throw std::logic_error("only one ScriptedIcmp may live at a time");
    active = this;
    previous_ = ReplaceModule(IcmpModuleName, exports_);
}

ScriptedIcmp::~ScriptedIcmp() {
    // When nothing was registered before, previous_ is empty and this removes the name again.
    ReplaceModule(IcmpModuleName, previous_);
    // The startup error belongs to the whole process, so one set by FailStartup would otherwise
    // outlast this object.
    SetStartupError(0);
    active = nullptr;
}

ScriptedIcmp& ScriptedIcmp::Answer(const std::string& target, EchoAnswer answer) {
    script_[target].push_back(answer);
    return *this;
}

ScriptedIcmp& ScriptedIcmp::SetDefaultAnswer(EchoAnswer answer) {
    defaultAnswer_ = answer;
    return *this;
}

void ScriptedIcmp::FailStartup(int errorCode) {
    SetStartupError(errorCode);
}

void ScriptedIcmp::RemoveModule() {
    ReplaceModule(IcmpModuleName, std::nullopt);
}

void ScriptedIcmp::RemoveEntryPoint(const std::string& name) {
    // The table kept here is edited and registered anew, so several removals add up, and a call
    // after RemoveModule brings the module back without this entry.
    exports_.erase(name);
    ReplaceModule(IcmpModuleName, exports_);
}

void ScriptedIcmp::FailCreateFile() {
    createFileFails_ = true;
}

void ScriptedIcmp::FailIcmp6CreateFile() {
    create6FileFails_ = true;
}

EchoAnswer ScriptedIcmp::NextAnswer(const std::string& target) {
    // An unknown target gets an empty queue here and so takes the default answer. With two answers
    // queued, the third request is the first to get the default.
    auto& queued = script_[target];
    if (queued.empty())
        return defaultAnswer_;
    const EchoAnswer answer = queued.front();
    queued.pop_front();
    return answer;
}

HANDLE ScriptedIcmp::CreateFile() {
    if (active->createFileFails_) {
        SetLastError(EACCES);
        return INVALID_HANDLE_VALUE;
    }
    ++active->openHandles_;
    // Numbers count up from 1 and are not given out again after a close.
    return active->nextHandle_++;
}

int ScriptedIcmp::CloseHandle(HANDLE /*handle*/) {
    --active->openHandles_;
    return 1;
}

uint32_t ScriptedIcmp::RoundTripUs(HANDLE /*handle*/) {
    return active->lastRoundTripUs_;
}

uint32_t ScriptedIcmp::OnOwnerThread(const std::function<uint32_t()>& answer) {
    // Without a Qt application there is no event loop to post to, so the answer is worked out on
    // the calling thread.
    if (std::this_thread::get_id() == active->owner_ || !QCoreApplication::instance())
        return answer();
    uint32_t replies = 0;
    int lastError = 0;
    plat::PostAndWait(QCoreApplication::instance(), [&] {
        replies = answer();
        lastError = GetLastError();
    });
    // The last error is kept per thread: the answer set it on the thread that ran it, and the
    // caller will read it on this one.
    SetLastError(lastError);
    return replies;
}

EchoAnswer ScriptedIcmp::Record(const std::string& target, const void* requestData,
                                uint16_t requestSize, const IP_OPTION_INFORMATION* options,
                                uint32_t timeoutMs) {
    // The reference points into requests_ and holds only until another request is appended.
    const EchoRequestRecord& request = active->requests_.emplace_back(
        EchoRequestRecord{target, std::string(static_cast<const char*>(requestData), requestSize),
                          requestSize, options ? options->Ttl : uint8_t{0}, timeoutMs});
    if (active->OnEcho)
        active->OnEcho(request);
    // Taken after OnEcho has run, so the hook can still queue the answer to the very request it is
    // looking at.
    const EchoAnswer answer = active->NextAnswer(target);
    active->lastRoundTripUs_ = answer.roundTripUs;
    SetLastError(static_cast<int>(answer.status));
    return answer;
}

// Echoes the request's data after a header of `headerSize` as the answer says, and gives
// the size the header names.
uint16_t ScriptedIcmp::WriteData(const EchoAnswer& answer, const void* requestData,
                                 uint16_t requestSize, void* replyBuffer, uint32_t replySize,
                                 size_t headerSize) {
    // This is the size the header will claim, not the number of bytes copied: for a 32-byte
    // request and a dataSize of 40 it is 40, though only 32 bytes are written. A failure claims 0
    // and copies nothing.
    const uint16_t dataSize = answer.status == 0 ? answer.dataSize.value_or(requestSize) : 0;
    // Guards the subtraction below, which is unsigned and would wrap to a huge size for a buffer
    // smaller than the header.
    if (replySize > headerSize) {
        auto* echoed = static_cast<uint8_t*>(replyBuffer) + headerSize;
        const size_t copied = std::min<size_t>({dataSize, requestSize, replySize - headerSize});
        std::memcpy(echoed, requestData, copied);
        // Flipping all bits makes the last copied byte differ whatever its value was.
        if (answer.changesData && copied > 0)
            echoed[copied - 1] ^= 0xFF;
    }
    return dataSize;
}

uint32_t ScriptedIcmp::SendEcho(HANDLE /*handle*/, uint32_t destination, const void* requestData,
                                uint16_t requestSize, const IP_OPTION_INFORMATION* options,
                                void* replyBuffer, uint32_t replySize, uint32_t timeoutMs) {
    return OnOwnerThread([&] {
        const EchoAnswer answer =
            Record(inet_ntoa(destination), requestData, requestSize, options, timeoutMs);
        ICMP_ECHO_REPLY header{};
        header.Address = destination;
        header.Status = answer.status;
        // Whole milliseconds, rounded down: 1500 us gives 1 and 999 us gives 0. RoundTripUs still
        // gives the exact figure.
        header.RoundTripTime = answer.roundTripUs / 1000;
        header.DataSize =
            WriteData(answer, requestData, requestSize, replyBuffer, replySize, sizeof(header));
        header.Options.Ttl = 64;
        // A buffer shorter than the header gets only the part that fits.
        std::memcpy(replyBuffer, &header, std::min<size_t>(sizeof(header), replySize));
        return answer.status == 0 ? 1u : 0u;
    });
}

HANDLE ScriptedIcmp::Create6File() {
    if (active->create6FileFails_) {
        SetLastError(EACCES);
        return INVALID_HANDLE_VALUE;
    }
    // Sharing CreateFile means that both families draw on one handle count, and that
    // FailCreateFile stops ICMPv6 handles too.
    return CreateFile();
}

uint32_t ScriptedIcmp::SendEcho6(HANDLE /*handle*/, const IpAddress* destination,
                                 const void* requestData, uint16_t requestSize,
                                 const IP_OPTION_INFORMATION* options, void* replyBuffer,
                                 uint32_t replySize, uint32_t timeoutMs) {
    return OnOwnerThread([&] {
        const EchoAnswer answer =
            Record(AddressText(*destination), requestData, requestSize, options, timeoutMs);
        ICMPV6_ECHO_REPLY header{};
        std::memcpy(header.Address, destination->bytes.data(), sizeof(header.Address));
        header.ScopeId = destination->scopeId;
        header.Status = answer.status;
        header.RoundTripTime = answer.roundTripUs / 1000;
        header.DataSize =
            WriteData(answer, requestData, requestSize, replyBuffer, replySize, sizeof(header));
        header.HopLimit = 64;
        std::memcpy(replyBuffer, &header, std::min<size_t>(sizeof(header), replySize));
        return answer.status == 0 ? 1u : 0u;
    });
}

} // namespace plat::net::testing
