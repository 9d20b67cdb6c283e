#include "platform/net/async_lookup.h"
#include "platform/net/last_error.h"
#include "platform/net/testing/scripted_resolver.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using namespace plat::net;
namespace scripted = plat::net::testing;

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
    ASSERT_NE(task, 0u);
    EXPECT_FALSE(completion) << "a lookup never completes inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return completion.has_value(); }, 10000));
    EXPECT_EQ(completion->task, task);
    EXPECT_EQ(completion->result.error, 0);
    EXPECT_EQ(inet_ntoa(completion->result.entry.address), "127.0.0.1");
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
    EXPECT_EQ(WSACancelAsyncRequest(cancelled), 0);
    EXPECT_EQ(WSACancelAsyncRequest(cancelled), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);

    auto doomed = std::make_unique<QObject>();
    WSAAsyncGetHostByName(doomed.get(), "b.example", count);
    doomed.reset();
    resolver.Complete("b.example", "192.0.2.2"); // its receiver is gone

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
    resolver.SetCancelError(WSAEINVAL);
    EXPECT_EQ(WSACancelAsyncRequest(task), SOCKET_ERROR);
    resolver.Complete("a.example", "192.0.2.1");
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1) << "a lookup whose cancel was refused is still running";
}

TEST(Gethostbyname, FindsLocalhostAndReportsUnknownNames) {
    const auto localhost = gethostbyname("localhost");
    ASSERT_TRUE(localhost);
    EXPECT_EQ(inet_ntoa(localhost->address), "127.0.0.1");

    scripted::ScriptedResolver resolver;
    resolver.AddHost("box.example", "192.0.2.7", "box.example.net");
    const auto box = gethostbyname("box.example");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->officialName, "box.example.net");
    EXPECT_EQ(inet_ntoa(box->address), "192.0.2.7");
    EXPECT_FALSE(gethostbyname("nowhere.example"));
    EXPECT_EQ(GetLastError(), WSAHOST_NOT_FOUND);
}

} // namespace
