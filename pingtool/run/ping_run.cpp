#include "pingtool/run/ping_run.h"

#include "pingtool/address_climb.h"
#include "pingtool/log_lines.h"
#include "pingtool/output_lines.h"
#include "platform/base/text.h"
#include "platform/forms/application.h"

#include <QCoreApplication>

namespace pingtool {

PingRun::PingRun(echo::TPing& ping, RunState& state, PingRunObserver& observer)
    : ping_(ping), state_(state), observer_(observer) {
    BindPing();
}

// The component may outlive the run: a lookup it still cancels then reports to no one,
// and an echo it still sends waits for no one.
PingRun::~PingRun() {
    ping_.OnDnsLookupDone = nullptr;
    ping_.SetOnDisplay(nullptr);
    ping_.SetOnEchoRequest(nullptr);
    ping_.SetOnEchoReply(nullptr);
    ping_.ServeEventsWhileEchoing([] { return true; });
}

void PingRun::BindPing() {
    ping_.SetOnDisplay([this](plat::TObject*, const std::string& msg) { observer_.ShowLine(msg); });
    ping_.SetOnEchoRequest([this](plat::TObject*) { EchoRequest(); });
    ping_.SetOnEchoReply([this](plat::TObject*, int32_t error) { EchoReply(error); });
    ping_.OnDnsLookupDone = [this](plat::TObject*, uint16_t error) {
        LookupDone(error);
    };
    // The window stays usable while an echo is away; a stop gives the echo up at once.
    ping_.ServeEventsWhileEchoing([this] { return MustStop(); });
}

void PingRun::Run(const std::string& host) {
    state_.CurrentHost = host;
    host_ = host;
    RunClimbRounds();
}

// Cancel stays usable from the first round to the end of the run, lookups done included:
// a button disabled between its press and its release drops the click, and a press held
// as long as a hand holds it spans rounds.
void PingRun::RunClimbRounds() {
    inProgress_ = true;
    stopRequested_ = false;
    failuresBeforeRun_ = plat::Application::HandlerFailures();
    pace_.Begin();
    try {
        const int climbRounds = state_.ClimbCount;
        for (int i = 1; i <= climbRounds && !MustStop(); ++i) {
            observer_.RunBusy();
            RunRepeatRounds(i);
            if (!HasLetters(state_.CurrentHost) && state_.ClimbCount > 1)
                state_.CurrentHost = NextAddress(state_.CurrentHost);
        }
    } catch (...) {
        End();
        throw;
    }
    End();
}

void PingRun::RunRepeatRounds(int climbRound) {
    const int repeatRounds = state_.RepeatCount;
    for (int j = 1; j <= repeatRounds && !MustStop(); ++j) {
        // A stop asked for between rounds ends the run before the next one shows anything.
        plat::Application::ProcessMessages();
        if (MustStop() || !pace_.WaitForRound([this] { return MustStop(); }))
            return;
        if (state_.RepeatCount > 1 || state_.ClimbCount > 1)
            observer_.ShowLine(CounterLine(climbRound, j, state_.ClimbCount > 1));
        observer_.ShowLine(ResolvingLine(state_.CurrentHost));
        LookUpCurrentHost();
    }
}

// Starts the round's lookup and waits for it, keeping the window alive meanwhile, so that
// every round of a run on a name shows its own host line and sends its own echo. The
// lookup gets the host without the blanks around it; the lines show it as typed.
void PingRun::LookUpCurrentHost() {
    ping_.LookupHost(plat::Trim(state_.CurrentHost));
    WaitForLookup();
}

void PingRun::WaitForLookup() {
    while (ping_.LookupPending() && !MustStop())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A stop asked for, or an error in a handler that the run's pump dispatched (a lookup's
// completion, say): an error within a run ends the run, wherever it was raised.
bool PingRun::MustStop() const {
    return stopRequested_ || plat::Application::HandlerFailures() != failuresBeforeRun_;
}

// A lookup can outlive a run that an error ended; Cancel stays usable for it.
void PingRun::End() {
    inProgress_ = false;
    stopRequested_ = false;
    observer_.RunIdle(ping_.LookupPending());
}

void PingRun::Cancel() {
    if (inProgress_)
        stopRequested_ = true;
    ping_.CancelLookup();
}

void PingRun::Stop() {
    if (!inProgress_)
        return;
    stopRequested_ = true;
    ping_.CancelLookup();
}

void PingRun::LookupDone(uint16_t error) {
    if (!inProgress_)
        observer_.LateLookupEnded();
    if (error != 0) {
        observer_.ShowLine(UnknownHostLine(observer_.ShownHost()));
        if (state_.LogEnabled)
            observer_.LogLine(UnknownHostLogLine(state_.CurrentHost, LocalTimeText()));
        return;
    }
    observer_.ShowLine(HostFoundLine(state_.CurrentHost, ping_.LookupResult()));
    ping_.SetAddress(ping_.LookupResult());
    ping_.SendPing();
    observer_.HostFound();
}

void PingRun::EchoRequest() {
    observer_.ShowLine(SendingLine(ping_.Size(), ping_.ResolvedName(), ping_.ResolvedAddress()));
    observer_.EchoLeaving();
}

// The component reports a reply with a non-zero `error`, a failure with zero.
void PingRun::EchoReply(int32_t error) {
    FeedResult(error != 0);
    std::string address = ping_.ResolvedAddress();
    if (error != 0) {
        echo::ICMP_ECHO_REPLY reply = ping_.Reply();
        observer_.ShowLine(ReceivedLine(reply.DataSize, address, reply.RoundTripTime));
        if (state_.LogEnabled)
            observer_.LogLine(RespondedLogLine(address, reply.RoundTripTime, LocalTimeText()));
    } else {
        std::string errorText = ping_.ErrorText();
        observer_.ShowLine(CannotPingLine(address, errorText));
        if (state_.LogEnabled)
            observer_.LogLine(FailedLogLine(address, errorText, LocalTimeText()));
    }
}

// Every echo of every run ends here, whether or not anyone shows the results.
void PingRun::FeedResult(bool replied) {
    observer_.EchoEnded({ResultClock::now(), host_, ping_.ResolvedAddress(), replied,
                         replied ? kReplyStatus : ping_.ErrorText(),
                         replied ? ping_.RoundTripUs() : 0});
}

} // namespace pingtool
