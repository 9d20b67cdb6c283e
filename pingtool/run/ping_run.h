#pragma once

#include "echo/ping.h"
#include "pingtool/run/ping_run_observer.h"
#include "pingtool/run/round_pace.h"
#include "pingtool/run_state.h"

#include <string>

namespace pingtool {

// A ping run: for each address of the climb, the rounds of lookup and echo, one after
// the other, through `ping`. It holds the run's host, its rounds and its stop request,
// takes the round counts and the log switch from `state`, and reports every line and
// result to `observer`. While it waits (a lookup, an echo, the interval) the window is
// served, so a stop asked for then ends the wait at once.
class PingRun {
public:
    PingRun(echo::TPing& ping, RunState& state, PingRunObserver& observer);
    ~PingRun();
    PingRun(const PingRun&) = delete;
    PingRun& operator=(const PingRun&) = delete;

    // Runs every round for `host`, as typed, and returns when the run is over. An error
    // raised in the run, or in a handler while it waited, ends the run; one raised in the
    // run goes on to the caller.
    void Run(const std::string& host);
    bool InProgress() const { return inProgress_; }
    // The host as typed for the run, which its results carry.
    const std::string& Host() const { return host_; }

    // Cancel: ends the run at its next wait, and abandons a pending lookup, run or not.
    void Cancel();
    // Ends the run at its next wait, with its pending lookup; nothing when idle.
    void Stop();

    // The time from the start of one round to the start of the next; zero sends back to
    // back. Taken up from the next round on.
    void SetInterval(RoundPace::Interval interval) { pace_.SetInterval(interval); }
    RoundPace::Interval Interval() const { return pace_.Value(); }

private:
    void BindPing();
    void RunClimbRounds();
    void RunRepeatRounds(int climbRound);
    void LookUpCurrentHost();
    void WaitForLookup();
    bool MustStop() const;
    void End();

    void LookupDone(uint16_t error);
    void EchoRequest();
    void EchoReply(int32_t error);
    void FeedResult(bool replied);

    echo::TPing& ping_;
    RunState& state_;
    PingRunObserver& observer_;
    RoundPace pace_;
    std::string host_;
    bool inProgress_ = false;
    bool stopRequested_ = false;
    unsigned failuresBeforeRun_ = 0;
};

} // namespace pingtool
