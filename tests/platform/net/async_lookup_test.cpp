/*
 * Exercises host lookups that start on the calling thread and report through a callback run by the
 * Qt event loop, along with their cancelling and the blocking gethostbyname. Some tests use the
 * system's resolver; others put a back end in its place, either a scripted one that answers on
 * command or a threaded one whose lookups can be held up. A finished lookup is only posted to its
 * receiver, so the tests finish it, run the event loop and then look at what was delivered.
 * Checking before the loop has run would prove nothing about delivery.
 */
#include "platform/net/async_lookup.h"
#include "platform/net/last_error.h"
#include "platform/net/testing/scripted_resolver.h"
#include "platform/net/threaded_resolver.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace {

using namespace plat::net;
namespace scripted = plat::net::testing;

// Keeps a copy of what the callback received, to be checked after it has returned. The tests hold
// it in an optional, which stays empty until delivery.
struct Completion {
    TaskHandle task;
    HostLookupResult result;
};

TEST(AsyncLookup, LocalhostResolvesThroughTheEventLoop) {
    QObject receiver;
    std::optional<Completion> completion;
    const TaskHandle task = WSAAsyncGetHostByName(
        &receiver, "localhost", [&](TaskHandle done, const HostLookupResult& result) {
            completion = {done, result};
        });
    // Zero is the handle of a lookup that did not start; the reason is then in WSAGetLastError.
    ASSERT_NE(task, 0u);
    EXPECT_FALSE(completion) << "a lookup never completes inside the call";
    // Waiting this way keeps the event loop running. A plain sleep would block the thread that has
    // to deliver the result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return completion.has_value(); }, 10000));
    EXPECT_EQ(completion->task, task);
    EXPECT_EQ(completion->result.error, 0);
    EXPECT_EQ(AddressText(completion->result.entry.address), "127.0.0.1");
}

TEST(AsyncLookup, UnknownNameFailsWithHostNotFound) {
    scripted::ScriptedResolver resolver;
    QObject receiver;
    std::optional<Completion> completion;
    WSAAsyncGetHostByName(&receiver, "nowhere.invalid",
                          [&](TaskHandle done, const HostLookupResult& result) {
                              completion = {done, result};
                          });
    resolver.Fail("nowhere.invalid", WSAHOST_NOT_FOUND);
    EXPECT_FALSE(completion) << "delivered by the event loop, not by the resolver's thread";
    // One pass is enough, because the failure was posted before Fail returned.
    QCoreApplication::processEvents();
    ASSERT_TRUE(completion);
    EXPECT_EQ(completion->result.error, WSAHOST_NOT_FOUND);
}

TEST(AsyncLookup, CancelledOrOrphanedLookupsDeliverNothing) {
    scripted::ScriptedResolver resolver;
    int calls = 0;
    auto count = [&](TaskHandle, const HostLookupResult&) {
        ++calls;
    };

    QObject receiver;
    const TaskHandle cancelled = WSAAsyncGetHostByName(&receiver, "a.example", count);
    resolver.Complete("a.example", "192.0.2.1"); // posted before the cancel
    // The result is already in the event queue here, so cancelling has to stop a delivery under
    // way as well as a lookup still running. The second cancel fails because the handle is no
    // longer known.
    EXPECT_EQ(WSACancelAsyncRequest(cancelled), 0);
    EXPECT_EQ(WSACancelAsyncRequest(cancelled), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);

    auto doomed = std::make_unique<QObject>();
    WSAAsyncGetHostByName(doomed.get(), "b.example", count);
    // The receiver goes between start and completion; its callback must go with it, without any
    // cancel.
    doomed.reset();
    resolver.Complete("b.example", "192.0.2.2"); // its receiver is gone

    // Gives both results their chance to arrive. Without this, zero calls would only show that
    // nothing had been delivered yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(AsyncLookup, RefusedStartAndCancelReportTheirCodes) {
    scripted::ScriptedResolver resolver;
    QObject receiver;
    resolver.SetStartError(WSATRY_AGAIN);
    EXPECT_EQ(WSAAsyncGetHostByName(&receiver, "a.example", {}), 0u);
    EXPECT_EQ(WSAGetLastError(), WSATRY_AGAIN);

    resolver.SetStartError(0);
    int calls = 0;
    const TaskHandle task = WSAAsyncGetHostByName(
        &receiver, "a.example", [&](TaskHandle, const HostLookupResult&) { ++calls; });
    // A refused cancel must leave the lookup as it was, so its callback is still owed exactly one
    // call.
    resolver.SetCancelError(WSAEINVAL);
    EXPECT_EQ(WSACancelAsyncRequest(task), SOCKET_ERROR);
    resolver.Complete("a.example", "192.0.2.1");
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1) << "a lookup whose cancel was refused is still running";
}

// A blocking lookup as a name server gives it: "slow.test" blocks, as a server that does
// not answer holds its asker, until the test releases it; any other name answers at once.
class HeldLookups {
public:
    // Called on the back end's threads, several at a time. The counter changes under the mutex, so
    // a test woken by the notification sees the new value.
    HostLookupResult Lookup(const std::string& name) {
        if (name != "slow.test")
            return {0, {name, IpAddress::V4(inet_addr("192.0.2.5"))}};
        std::unique_lock lock(mutex_);
        ++blocked_;
        changed_.notify_all();
        // The condition is tested before sleeping, so a lookup that comes after the release does
        // not block. The flag is never set back.
        changed_.wait(lock, [this] { return released_; });
        --blocked_;
        return {WSATRY_AGAIN, {}};
    }
    // True once `count` lookups are blocked.
    bool AwaitBlocked(int count) {
        // Waits for the exact number, not for at least that many, so callers start lookups one by
        // one and ask for 1, 2, 3 in turn. False after 30 seconds.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return blocked_ == count; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int blocked_ = 0;
    bool released_ = false;
};

// A threaded back end over HeldLookups, in use while it lives. It waits, before it goes,
// for every lookup it started to end.
class HeldResolver {
public:
    // The lookup function holds its own share of HeldLookups, so the mutex and condition live as
    // long as a lookup may use them. The back end is installed last, once it is complete.
    explicit HeldResolver(int maxRunning = ThreadedResolver::MAX_RUNNING)
        : held_(std::make_shared<HeldLookups>()),
          backend_([held = held_](const std::string& name) { return held->Lookup(name); },
                   maxRunning),
          previous_(InstallResolver(&backend_)) {}
    ~HeldResolver() {
        // The order matters: without the release the held lookups would not end and the wait would
        // run out. The previous back end is put back before this one is destroyed.
        held_->Release();
        EXPECT_TRUE(QTest::qWaitFor([this] { return backend_.Running() == 0; }, 30000));
        InstallResolver(previous_);
    }
    HeldLookups& Held() { return *held_; }
    ThreadedResolver& Backend() { return backend_; }

private:
    std::shared_ptr<HeldLookups> held_;
    ThreadedResolver backend_;
    // Not owned; just remembered so that it can be installed again.
    ResolverBackend* previous_;
};

// However many lookups were cancelled while their name server kept them, a new lookup
// runs at once; the cancelled ones deliver nothing when they end at last.
TEST(ThreadedLookups, ANewLookupNeverWaitsBehindCancelledOnes) {
    HeldResolver resolver;
    QObject receiver;
    int cancelledDelivered = 0;
    // Cancelled lookups still count as running, so the default bound must leave room for at least
    // 17: these 16 and the new one.
    constexpr int cancelled = 16;
    for (int i = 1; i <= cancelled; ++i) {
        const TaskHandle slow =
            WSAAsyncGetHostByName(&receiver, "slow.test", [&](TaskHandle, const HostLookupResult&) {
                ++cancelledDelivered;
            });
        ASSERT_NE(slow, 0u);
        // Makes sure the lookup really sits in the name server before it is cancelled, rather than
        // being cancelled on its way there.
        ASSERT_TRUE(resolver.Held().AwaitBlocked(i))
            << "lookup " << i << " waited behind the cancelled ones";
        ASSERT_EQ(WSACancelAsyncRequest(slow), 0);
    }
    std::optional<Completion> completion;
    const TaskHandle fast = WSAAsyncGetHostByName(
        &receiver, "fast.test", [&](TaskHandle done, const HostLookupResult& result) {
            completion = {done, result};
        });
    ASSERT_NE(fast, 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return completion.has_value(); }, 30000))
        << "the new lookup waited behind the cancelled ones";
    EXPECT_EQ(completion->task, fast);
    EXPECT_EQ(AddressText(completion->result.entry.address), "192.0.2.5");
    // Cancelling frees the caller, not the thread. The fast lookup must already be off the count
    // when its result arrives.
    EXPECT_EQ(resolver.Backend().Running(), cancelled) << "the cancelled ones still run";

    resolver.Held().Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return resolver.Backend().Running() == 0; }, 30000));
    // Late results of the cancelled lookups would be delivered here, if they had been posted.
    QCoreApplication::processEvents();
    EXPECT_EQ(cancelledDelivered, 0);
}

// Lookups that never end cannot take threads without bound: past it, a lookup does not
// start, and says why, rather than wait.
TEST(ThreadedLookups, PastTheBoundALookupDoesNotStart) {
    HeldResolver resolver(2);
    QObject receiver;
    const auto ignore = [](TaskHandle, const HostLookupResult&) {
    };
    for (int i = 1; i <= 2; ++i) {
        ASSERT_NE(WSAAsyncGetHostByName(&receiver, "slow.test", ignore), 0u);
        ASSERT_TRUE(resolver.Held().AwaitBlocked(i));
    }
    // Refused even though fast.test would answer at once: the bound is on running lookups,
    // whatever their names.
    EXPECT_EQ(WSAAsyncGetHostByName(&receiver, "fast.test", ignore), 0u);
    EXPECT_EQ(WSAGetLastError(), WSAENOBUFS);

    resolver.Held().Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return resolver.Backend().Running() == 0; }, 30000));
    bool done = false;
    // The refusal is not lasting: once the held lookups have ended, the same call starts and
    // delivers.
    ASSERT_NE(WSAAsyncGetHostByName(&receiver, "fast.test",
                                    [&](TaskHandle, const HostLookupResult&) { done = true; }),
              0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
}

TEST(Gethostbyname, FindsLocalhostAndReportsUnknownNames) {
    const auto localhost = gethostbyname("localhost");
    ASSERT_TRUE(localhost);
    EXPECT_EQ(AddressText(localhost->address), "127.0.0.1");

    // From here on names are answered from the script, so the unknown name fails without asking a
    // real server.
    scripted::ScriptedResolver resolver;
    resolver.AddHost("box.example", "192.0.2.7", "box.example.net");
    const auto box = gethostbyname("box.example");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->officialName, "box.example.net");
    EXPECT_EQ(AddressText(box->address), "192.0.2.7");
    EXPECT_FALSE(gethostbyname("nowhere.example"));
    EXPECT_EQ(GetLastError(), WSAHOST_NOT_FOUND);
}

} // namespace
