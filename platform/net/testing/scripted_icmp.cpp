#include "platform/net/testing/scripted_icmp.h"

#include "platform/forms/connect.h"
#include "platform/net/last_error.h"

#include <QCoreApplication>
#include <algorithm>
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
               {"IcmpRoundTripUs", ExportOf(&ScriptedIcmp::RoundTripUs)}},
      defaultAnswer_(EchoAnswer::Reply(0)) {
    if (active)
        throw std::logic_error("only one ScriptedIcmp may live at a time");
    active = this;
    previous_ = ReplaceModule(IcmpModuleName, exports_);
}

ScriptedIcmp::~ScriptedIcmp() {
    ReplaceModule(IcmpModuleName, previous_);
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
    exports_.erase(name);
    ReplaceModule(IcmpModuleName, exports_);
}

void ScriptedIcmp::FailCreateFile() {
    createFileFails_ = true;
}

EchoAnswer ScriptedIcmp::NextAnswer(const std::string& target) {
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
    return active->nextHandle_++;
}

int ScriptedIcmp::CloseHandle(HANDLE /*handle*/) {
    --active->openHandles_;
    return 1;
}

uint32_t ScriptedIcmp::SendEcho(HANDLE /*handle*/, uint32_t destination, const void* requestData,
                                uint16_t requestSize, const IP_OPTION_INFORMATION* options,
                                void* replyBuffer, uint32_t replySize, uint32_t timeoutMs) {
    if (std::this_thread::get_id() == active->owner_ || !QCoreApplication::instance())
        return AnswerHere(destination, requestData, requestSize, options, replyBuffer, replySize,
                          timeoutMs);
    uint32_t replies = 0;
    int lastError = 0;
    plat::PostAndWait(QCoreApplication::instance(), [&] {
        replies = AnswerHere(destination, requestData, requestSize, options, replyBuffer, replySize,
                             timeoutMs);
        lastError = GetLastError();
    });
    SetLastError(lastError);
    return replies;
}

uint32_t ScriptedIcmp::RoundTripUs(HANDLE /*handle*/) {
    return active->lastRoundTripUs_;
}

uint32_t ScriptedIcmp::AnswerHere(uint32_t destination, const void* requestData,
                                  uint16_t requestSize, const IP_OPTION_INFORMATION* options,
                                  void* replyBuffer, uint32_t replySize, uint32_t timeoutMs) {
    const std::string target = inet_ntoa(destination);
    const EchoRequestRecord& request = active->requests_.emplace_back(
        EchoRequestRecord{target, std::string(static_cast<const char*>(requestData), requestSize),
                          requestSize, options ? options->Ttl : uint8_t{0}, timeoutMs});
    if (active->OnEcho)
        active->OnEcho(request);
    const EchoAnswer answer = active->NextAnswer(target);
    ICMP_ECHO_REPLY header{};
    header.Address = destination;
    header.Status = answer.status;
    header.RoundTripTime = answer.roundTripUs / 1000;
    active->lastRoundTripUs_ = answer.roundTripUs;
    header.DataSize = answer.status == 0 ? answer.dataSize.value_or(requestSize) : 0;
    header.Options.Ttl = 64;
    std::memcpy(replyBuffer, &header, std::min<size_t>(sizeof(header), replySize));
    if (replySize > sizeof(header)) {
        auto* echoed = static_cast<uint8_t*>(replyBuffer) + sizeof(header);
        const size_t copied =
            std::min<size_t>({header.DataSize, requestSize, replySize - sizeof(header)});
        std::memcpy(echoed, requestData, copied);
        if (answer.changesData && copied > 0)
            echoed[copied - 1] ^= 0xFF;
    }
    SetLastError(static_cast<int>(answer.status));
    return answer.status == 0 ? 1 : 0;
}

} // namespace plat::net::testing
