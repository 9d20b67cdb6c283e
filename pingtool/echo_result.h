#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace pingtool {

using ResultClock = std::chrono::system_clock;

// The text a reply carries in the results where a failure carries its error text.
inline constexpr const char* kReplyStatus = "Received";

// One echo of a run, as it ended: a reply, or a failure of any kind.
struct EchoResult {
    ResultClock::time_point time;
    std::string host;    // as the user typed it
    std::string address; // dotted, the one the echo went to
    bool replied = false;
    std::string status;       // kReplyStatus, or the echo client's error text
    uint32_t roundTripUs = 0; // of a reply, in microseconds
};

// Where a run hands each echo result as it ends.
class EchoResultFeed {
public:
    virtual ~EchoResultFeed() = default;
    virtual void Add(const EchoResult& result) = 0;
};

} // namespace pingtool
