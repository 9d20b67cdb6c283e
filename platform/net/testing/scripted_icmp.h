#pragma once

#include "platform/net/icmp_api.h"
#include "platform/net/modules.h"
#include "platform/net/winsock.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace plat::net::testing {

// One echo request as the scripted module received it.
struct EchoRequestRecord {
    std::string target; // the destination as text: dotted IPv4, or IPv6 ("fd00::5")
    std::string data;   // the request data, `size` bytes
    uint16_t size;
    uint8_t ttl;
    uint32_t timeoutMs;
};

// How the scripted module answers one request: a reply after a round trip echoing the
// first `dataSize` bytes of the request (all when not given), or a failure with an IP
// status.
struct EchoAnswer {
    uint32_t status = 0;
    uint32_t roundTripUs = 0;
    std::optional<uint16_t> dataSize;
    bool changesData = false; // the reply's data differs from the request's in one byte

    static EchoAnswer Reply(uint32_t roundTripMs, std::optional<uint16_t> dataSize = {}) {
        return {0, roundTripMs * 1000, dataSize};
    }
    static EchoAnswer ReplyInUs(uint32_t roundTripUs) { return {0, roundTripUs, {}}; }
    static EchoAnswer ChangedReply(uint32_t roundTripMs) {
        return {0, roundTripMs * 1000, {}, true};
    }
    static EchoAnswer Failure(uint32_t status) { return {status, 0, {}}; }
};

// Stands in for "icmp.dll" while it lives: records every request and answers from a
// script per target address, without sending anything. With no script for a target, or
// once its script is used up, the default answer applies (a reply in 0 ms unless set).
// Only one may live at a time.
class ScriptedIcmp {
public:
    ScriptedIcmp();
    ~ScriptedIcmp();
    ScriptedIcmp(const ScriptedIcmp&) = delete;
    ScriptedIcmp& operator=(const ScriptedIcmp&) = delete;

    // Queues `answer` for the next request to `target` (dotted IPv4 or IPv6 text as
    // AddressText writes it) that has none queued.
    ScriptedIcmp& Answer(const std::string& target, EchoAnswer answer);
    ScriptedIcmp& SetDefaultAnswer(EchoAnswer answer);
    // Runs inside each echo call, after the request is recorded: lets a test act while an
    // echo holds the caller. An echo called on another thread (one that serves the thread
    // this object lives on meanwhile) is answered on this object's thread, where the
    // test's widgets live (where a Qt application runs; else on the echo's thread).
    std::function<void(const EchoRequestRecord&)> OnEcho;

    const std::vector<EchoRequestRecord>& Requests() const { return requests_; }
    // Handles opened and not yet closed.
    int OpenHandles() const { return openHandles_; }

    // Faults at each step of setting up an echo client, in force until this object goes.
    void FailStartup(int errorCode = WSASYSNOTREADY);
    void RemoveModule();
    void RemoveEntryPoint(const std::string& name);
    void FailCreateFile();
    // Only ICMPv6 handles fail to open, as without permission for that family.
    void FailIcmp6CreateFile();

private:
    static HANDLE CreateFile();
    static int CloseHandle(HANDLE handle);
    static uint32_t SendEcho(HANDLE handle, uint32_t destination, const void* requestData,
                             uint16_t requestSize, const IP_OPTION_INFORMATION* options,
                             void* replyBuffer, uint32_t replySize, uint32_t timeoutMs);
    static uint32_t RoundTripUs(HANDLE handle);
    static HANDLE Create6File();
    static uint32_t SendEcho6(HANDLE handle, const IpAddress* destination, const void* requestData,
                              uint16_t requestSize, const IP_OPTION_INFORMATION* options,
                              void* replyBuffer, uint32_t replySize, uint32_t timeoutMs);
    // Runs `answer` on this object's thread (see OnEcho), and hands back its last error.
    static uint32_t OnOwnerThread(const std::function<uint32_t()>& answer);
    // Records a request to `target` and gives its answer, with its status as last error.
    static EchoAnswer Record(const std::string& target, const void* requestData,
                             uint16_t requestSize, const IP_OPTION_INFORMATION* options,
                             uint32_t timeoutMs);
    static uint16_t WriteData(const EchoAnswer& answer, const void* requestData,
                              uint16_t requestSize, void* replyBuffer, uint32_t replySize,
                              size_t headerSize);
    EchoAnswer NextAnswer(const std::string& target);

    ModuleExports exports_;
    std::optional<ModuleExports> previous_;
    std::map<std::string, std::deque<EchoAnswer>> script_;
    EchoAnswer defaultAnswer_;
    std::vector<EchoRequestRecord> requests_;
    int openHandles_ = 0;
    uint32_t lastRoundTripUs_ = 0; // of the last echo on any handle
    HANDLE nextHandle_ = 1;
    bool createFileFails_ = false;
    bool create6FileFails_ = false;
    std::thread::id owner_ = std::this_thread::get_id();
};

} // namespace plat::net::testing
