#pragma once

#include "pingtool/echo_result.h"

#include <string>

namespace pingtool {

// What a ping run tells the window that shows it, in the order it happens.
class PingRunObserver {
public:
    virtual ~PingRunObserver() = default;

    // A climb round begins: the run is busy, and Cancel is how it ends early.
    virtual void RunBusy() = 0;
    // The run is over; a lookup it left behind may still be pending.
    virtual void RunIdle(bool lookupPending) = 0;
    // A lookup that outlived its run ended.
    virtual void LateLookupEnded() = 0;

    // A line for the output box.
    virtual void ShowLine(const std::string& line) = 0;
    // A line for the output log file; only sent while logging is on.
    virtual void LogLine(const std::string& line) = 0;
    // What the run has shown so far must be on screen now: an echo is leaving.
    virtual void EchoLeaving() = 0;
    // An echo ended, replied or failed.
    virtual void EchoEnded(const EchoResult& result) = 0;

    // The host as the window shows it now, which the unknown-host line names.
    virtual std::string ShownHost() const = 0;
    // A lookup found the host's address.
    virtual void HostFound() = 0;
};

} // namespace pingtool
