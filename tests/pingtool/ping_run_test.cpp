#include "pingtool/run/ping_run.h"
#include "platform/base/exception.h"
#include "platform/forms/application.h"
#include "tests/pingtool/scripted_run.h"
#include "tests/support/icmp_socket.h"
#include "tests/support/recorders.h"

#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pingtool_test {
namespace {

constexpr int kEndless = 999999999;

// Everything a run reports, in order, one text per event.
class RunRecorder : public pingtool::PingRunObserver {
public:
    std::vector<std::string> events;
    std::vector<pingtool::EchoResult> results;
    std::string shownHost = "as shown";
    // Runs after each event is recorded.
    std::function<void(const std::string&)> onEvent;

    void RunBusy() override { Add("busy"); }
    void RunIdle(bool lookupPending) override {
        Add(lookupPending ? "idle, lookup pending" : "idle");
    }
    void LateLookupEnded() override { Add("late lookup ended"); }
    void ShowLine(const std::string& line) override { Add(line); }
    void LogLine(const std::string& line) override { Add("log:" + line); }
    void EchoLeaving() override { Add("echo leaving"); }
    void EchoEnded(const pingtool::EchoResult& result) override {
        results.push_back(result);
        Add("result: " + result.status);
    }
    std::string ShownHost() const override { return shownHost; }
    void HostFound() override { Add("host found"); }

    std::vector<std::string> Last(size_t count) const {
        return {events.end() - static_cast<std::ptrdiff_t>(std::min(count, events.size())),
                events.end()};
    }

private:
    void Add(const std::string& event) {
        events.push_back(event);
        if (onEvent)
            onEvent(event);
    }
};

// A run on its own, no window: the scripted module answers its echoes and the scripted
// resolver its lookups of names.
// Its parts are public: the cases of a table arrange them.
class PingRunTest : public ::testing::Test {
public:
    PingRunTest() {
        ping.SetSize(56);
        ping.SetTimeout(4000);
    }

    // Cancels the run from the event loop, as a press of Cancel does.
    void CancelSoon() {
        QTimer::singleShot(0, [this] { run.Cancel(); });
    }
    // Runs `action` from the event loop once the run's lookup is pending.
    void WhenLookupPending(std::function<void()> action) {
        poller.callOnTimeout([this, action] {
            if (!ping.LookupPending())
                return;
            poller.stop();
            action();
        });
        poller.start(0);
    }
    // Ends a run that did not end when it should have, so that the test fails, not hangs.
    void EndRunaway() {
        icmp.OnEcho = [this, chained = icmp.OnEcho,
                       echoes = size_t{0}](const auto& request) mutable {
            if (chained)
                chained(request);
            if (++echoes == kRunaway) {
                ADD_FAILURE() << "the run did not end";
                CancelSoon();
            }
        };
    }

    ScriptedIcmp icmp;
    ScriptedResolver resolver;
    testing_support::DialogRecorder dialogs;
    pingtool::RunState state;
    RunRecorder shown;
    echo::TPing ping;
    pingtool::PingRun run{ping, state, shown};
    QTimer ticker;
    QTimer poller;
};

TEST_F(PingRunTest, ARoundReportsItsLinesAndItsResultInOrder) {
    run.Run("192.0.2.1");
    EXPECT_THAT(shown.events,
                ElementsAre("busy", "  Resolving host '192.0.2.1'",
                            "  Host '192.0.2.1' is 192.0.2.1",
                            "  Sending 56 bytes to 192.0.2.1 (192.0.2.1)", "echo leaving",
                            "result: Received", "  Received 56 bytes from 192.0.2.1 in 0 msecs",
                            "host found", "idle"));
    ASSERT_EQ(shown.results.size(), 1u);
    EXPECT_EQ(shown.results[0].host, "192.0.2.1");
    EXPECT_EQ(shown.results[0].address, "192.0.2.1");
    EXPECT_TRUE(shown.results[0].replied);
    EXPECT_FALSE(run.InProgress());
}

// Log lines follow the box's lines, and only while logging is on.
TEST_F(PingRunTest, LogLinesFollowOnlyWhileLogging) {
    struct Case {
        const char* what;
        EchoAnswer answer;
        bool logging;
        std::vector<testing::Matcher<std::string>> tail;
    };
    const Case cases[] = {
        {"reply, logging",
         EchoAnswer::Reply(3),
         true,
         {"  Received 56 bytes from 192.0.2.1 in 3 msecs",
          StartsWith("log:+IP Address 192.0.2.1 Responded : 3"), "host found", "idle"}},
        {"failure, logging",
         EchoAnswer::Failure(11010),
         true,
         {"  Cannot ping host (192.0.2.1) : Request timed out",
          StartsWith("log:-IP Address 192.0.2.1 Request timed out  :  "), "host found", "idle"}},
        {"reply, not logging",
         EchoAnswer::Reply(3),
         false,
         {"result: Received", "  Received 56 bytes from 192.0.2.1 in 3 msecs", "host found",
          "idle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.events.clear();
        state.LogEnabled = c.logging;
        icmp.Answer("192.0.2.1", c.answer);
        run.Run("192.0.2.1");
        EXPECT_THAT(shown.Last(c.tail.size()), ElementsAreArray(c.tail));
    }
}

TEST_F(PingRunTest, RoundsRepeatAndClimb) {
    struct Case {
        int repeat;
        int climb;
        std::vector<std::string> counters;
        std::vector<std::string> targets;
        size_t busy; // once per address
    };
    const Case cases[] = {
        {1, 1, {}, {"192.0.2.254"}, 1},
        {3, 1, {"1", "2", "3"}, {"192.0.2.254", "192.0.2.254", "192.0.2.254"}, 1},
        {1, 3, {"1-1", "2-1", "3-1"}, {"192.0.2.254", "192.0.2.255", "192.0.3.0"}, 3},
        {2,
         2,
         {"1-1", "1-2", "2-1", "2-2"},
         {"192.0.2.254", "192.0.2.254", "192.0.2.255", "192.0.2.255"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.repeat << " x " << c.climb);
        const size_t before = icmp.Requests().size();
        shown.events.clear();
        state.RepeatCount = c.repeat;
        state.ClimbCount = c.climb;
        run.Run("192.0.2.254");
        std::vector<std::string> counters, targets;
        for (const auto& event : shown.events)
            if (!event.empty() && std::isdigit(static_cast<unsigned char>(event[0])))
                counters.push_back(event);
        for (size_t i = before; i < icmp.Requests().size(); ++i)
            targets.push_back(icmp.Requests()[i].target);
        EXPECT_EQ(counters, c.counters);
        EXPECT_EQ(targets, c.targets);
        EXPECT_EQ(std::count(shown.events.begin(), shown.events.end(), "busy"),
                  static_cast<std::ptrdiff_t>(c.busy));
        // Every result carries the host as typed, whichever address it climbed to.
        for (const auto& result : shown.results)
            EXPECT_EQ(result.host, "192.0.2.254");
        shown.results.clear();
    }
}

TEST_F(PingRunTest, EachRoundOfANameWaitsForItsLookup) {
    state.RepeatCount = 2;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (ping.LookupPending())
            resolver.Complete("example.test", "192.0.2.8");
    });
    answer.start(0);
    run.Run(" example.test ");
    EXPECT_EQ(resolver.Lookups().size(), 2u);
    EXPECT_EQ(icmp.Requests().size(), 2u);
    EXPECT_EQ(std::count(shown.events.begin(), shown.events.end(),
                         "  Host ' example.test ' is 192.0.2.8"),
              2);
}

// A failed lookup names the host as the window shows it; the log names the host as typed.
TEST_F(PingRunTest, AFailedLookupShowsTheShownHostAndLogsTheTypedOne) {
    state.LogEnabled = true;
    WhenLookupPending([&] { resolver.Fail("nowhere.test", 11001); });
    run.Run("nowhere.test");
    EXPECT_THAT(shown.events,
                ElementsAre("busy", "  Resolving host 'nowhere.test'", "  Unknown Host 'as shown'",
                            StartsWith("log:-IP Address nowhere.test Unknown Host"), "idle"));
    EXPECT_TRUE(icmp.Requests().empty());
}

TEST(PingRunLoopback, ARealEchoToLoopbackReplies) {
    const std::string whyNot = testing_support::WhyNoIcmpSocket();
    if (!whyNot.empty())
        GTEST_SKIP() << whyNot;
    pingtool::RunState state;
    RunRecorder shown;
    echo::TPing ping;
    ping.SetSize(56);
    pingtool::PingRun run(ping, state, shown);
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        shown.results.clear();
        run.Run(host);
        ASSERT_EQ(shown.results.size(), 1u);
        EXPECT_TRUE(shown.results[0].replied);
        EXPECT_EQ(shown.results[0].address, "127.0.0.1");
        EXPECT_EQ(shown.results[0].host, host);
        EXPECT_THAT(shown.Last(3), ElementsAre(StartsWith("  Received 56 bytes from 127.0.0.1 in "),
                                               "host found", "idle"));
    }
}

// Cancel ends an endless run wherever it waits: the echo it gives up leaves no result
// (its host was found all the same),
// the lookup it abandons shows its unknown-host line, and between rounds nothing of the
// next round shows.
TEST_F(PingRunTest, CancelEndsTheRunWhereverItWaits) {
    struct Case {
        const char* where;
        const char* host;
        // Arranges the cancel; `before` is the count of echoes before the run.
        std::function<void(PingRunTest&, size_t before)> arrange;
        size_t echoes;
        std::vector<std::string> tail;
    };
    const Case cases[] = {
        {"during an echo",
         "192.0.2.1",
         [](PingRunTest& t, size_t before) {
             t.icmp.OnEcho = [&t, before](const auto&) {
                 if (t.icmp.Requests().size() - before == 2)
                     t.CancelSoon();
             };
         },
         2,
         {"  Sending 56 bytes to 192.0.2.1 (192.0.2.1)", "echo leaving", "host found", "idle"}},
        {"during a lookup",
         "slow.test",
         [](PingRunTest& t, size_t) { t.WhenLookupPending([&t] { t.run.Cancel(); }); },
         0,
         {"  Resolving host 'slow.test'", "  Unknown Host 'as shown'", "idle"}},
        {"between rounds",
         "192.0.2.1",
         [](PingRunTest& t, size_t) {
             t.shown.onEvent = [&t](const std::string& event) {
                 if (event == "result: Received" && t.shown.results.size() == 2)
                     t.CancelSoon();
             };
         },
         2,
         {"  Received 56 bytes from 192.0.2.1 in 0 msecs", "host found", "idle"}},
        // The wait for an hour's interval serves the window: a timer that ticks on every
        // pass of it cancels on the third, after the pass between rounds.
        {"during the interval",
         "192.0.2.1",
         [](PingRunTest& t, size_t) {
             t.run.SetInterval(std::chrono::hours(1));
             t.shown.onEvent = [&t](const std::string& event) {
                 if (event != "result: Received")
                     return;
                 t.ticker.callOnTimeout([&t, ticks = 0]() mutable {
                     if (++ticks == 3)
                         t.run.Cancel();
                 });
                 t.ticker.start(0);
             };
         },
         1,
         {"  Received 56 bytes from 192.0.2.1 in 0 msecs", "host found", "idle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const size_t before = icmp.Requests().size();
        icmp.OnEcho = nullptr;
        shown.onEvent = nullptr;
        shown.events.clear();
        shown.results.clear();
        state.RepeatCount = kEndless;
        c.arrange(*this, before);
        EndRunaway();
        run.Run(c.host);
        ticker.stop();
        EXPECT_EQ(icmp.Requests().size() - before, c.echoes);
        EXPECT_THAT(shown.Last(c.tail.size()), ElementsAreArray(c.tail));
        EXPECT_FALSE(run.InProgress());
        EXPECT_FALSE(ping.LookupPending());
    }
}

// Each round starts an interval after the one before was due, however fast each echo
// returns: round k no earlier than the first plus the intervals between. A new interval
// is taken up from the next round. A round's start is seen at its counter line, shown a
// moment after the run marks it; the millisecond allowed covers that moment.
TEST_F(PingRunTest, RoundsStartAnIntervalApart) {
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    std::vector<Clock::time_point> starts;
    shown.onEvent = [&](const std::string& event) {
        if (!event.empty() && std::isdigit(static_cast<unsigned char>(event[0])))
            starts.push_back(Clock::now());
    };
    icmp.OnEcho = [&](const auto&) {
        if (icmp.Requests().size() == 3)
            run.SetInterval(milliseconds(60));
    };
    run.SetInterval(milliseconds(30));
    state.RepeatCount = 5;
    run.Run("192.0.2.1");
    ASSERT_EQ(starts.size(), 5u);
    const milliseconds since[] = {milliseconds(0), milliseconds(30), milliseconds(60),
                                  milliseconds(120), milliseconds(180)};
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[0], since[i] - milliseconds(1)) << "round " << i + 1;
}

TEST_F(PingRunTest, CancelWhileIdleChangesNothing) {
    run.Cancel();
    run.Stop();
    EXPECT_TRUE(shown.events.empty());
    run.Run("192.0.2.1");
    EXPECT_EQ(icmp.Requests().size(), 1u) << "no stop left over for the next run";
}

// An error in a handler that the run's wait dispatched is shown, and ends the run.
TEST_F(PingRunTest, AnErrorInAHandlerDuringTheRunEndsIt) {
    dialogs.Expect(MsgDlgType::Error, "handler broke", ModalResult::Ok);
    state.RepeatCount = kEndless;
    icmp.OnEcho = [&](const auto&) {
        if (icmp.Requests().size() == 2)
            QTimer::singleShot(
                0, [] { plat::RunHandler([] { throw plat::Exception("handler broke"); }); });
    };
    EndRunaway();
    run.Run("192.0.2.1");
    EXPECT_EQ(icmp.Requests().size(), 2u);
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_FALSE(run.InProgress());
}

// An error raised by what the run reports to (the history's save, say) ends the run and
// goes on to the caller; the run is over and the next one starts afresh.
TEST_F(PingRunTest, AnErrorInWhatTheRunReportsToEndsItAndGoesOn) {
    state.RepeatCount = kEndless;
    shown.onEvent = [](const std::string& event) {
        if (event == "host found")
            throw plat::Exception("cannot save");
    };
    EndRunaway();
    EXPECT_THROW(run.Run("192.0.2.1"), plat::Exception);
    EXPECT_EQ(icmp.Requests().size(), 1u);
    EXPECT_EQ(shown.events.back(), "idle");
    EXPECT_FALSE(run.InProgress());
    shown.onEvent = nullptr;
    state.RepeatCount = 1;
    run.Run("192.0.2.1");
    EXPECT_EQ(icmp.Requests().size(), 2u);
}

} // namespace
} // namespace pingtool_test
