/*
 * Checks the echo client TICMP from address to reply: resolution, the request sent, the events
 * around it, error codes and the handles it holds. Most tests put a scripted ICMP module and
 * resolver in place first, then build the client, queue answers for an address, call SendPing and
 * compare the requests and events recorded. The construction tests make each set-up step fail in
 * turn and count what is left open. The last two tests use real sockets on the loopback and skip
 * themselves where the machine offers none.
 */
#include "echo/icmp.h"
#include "platform/net/icmp_api.h"
#include "platform/net/modules.h"
#include "platform/net/testing/scripted_icmp.h"
#include "platform/net/testing/scripted_resolver.h"
#include "platform/net/winsock.h"
#include "tests/support/icmp_socket.h"

#include <QCoreApplication>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using echo::TICMP;
namespace scripted = plat::net::testing;
using scripted::EchoAnswer;

// An echo client on the scripted module, with every event it fires written down in order.
class IcmpClientTest : public ::testing::Test {
protected:
    // The client is made here rather than as a plain member, when the scripted module and resolver
    // already exist. Each handler also checks that the sender is the client itself.
    void SetUp() override {
        client = std::make_unique<TICMP>();
        client->OnDisplay = [this](plat::TObject* sender, const std::string& msg) {
            EXPECT_EQ(sender, client.get());
            events.push_back("display " + msg);
        };
        client->OnEchoRequest = [this](plat::TObject* sender) {
            EXPECT_EQ(sender, client.get());
            events.push_back("request");
        };
        // Despite the parameter's name, the number is the one SendPing returns in these tests: 1
        // for a good reply, 0 for none.
        client->OnEchoReply = [this](plat::TObject* sender, int32_t error) {
            EXPECT_EQ(sender, client.get());
            events.push_back("reply " + std::to_string(error));
        };
    }

    // Members are destroyed in reverse order, so the client below goes while the scripted module
    // and resolver it uses still exist.
    scripted::ScriptedIcmp icmp;
    scripted::ScriptedResolver resolver;
    std::unique_ptr<TICMP> client;
    std::vector<std::string> events;
};

TEST_F(IcmpClientTest, StartsWithItsDefaults) {
    EXPECT_EQ(client->Size(), 56);
    EXPECT_EQ(client->Timeout(), 4000);
    EXPECT_EQ(client->TTL(), 64);
    EXPECT_EQ(client->LastError(), 0);
    EXPECT_EQ(client->Address(), "");
    EXPECT_EQ(client->ResolvedAddress(), "");
    // The comparison is by bytes, so before the first ping the whole reply header has to be zero.
    const echo::ICMP_ECHO_REPLY zero{};
    EXPECT_EQ(std::memcmp(&client->Reply(), &zero, sizeof(zero)), 0);
}

TEST_F(IcmpClientTest, EchoSendsTheRequestBetweenItsTwoEvents) {
    icmp.Answer("192.0.2.5", EchoAnswer::Reply(7));
    // Logs the moment the module receives the echo into the same list as the client's events,
    // which is what lets the test see it fall between them.
    icmp.OnEcho = [this](const scripted::EchoRequestRecord&) {
        events.push_back("echo");
    };
    client->SetAddress("192.0.2.5");
    client->SetSize(10);
    client->SetTimeout(1500);

    EXPECT_EQ(client->SendPing(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"request", "echo", "reply 1"}));
    ASSERT_EQ(icmp.Requests().size(), 1u);
    const auto& request = icmp.Requests()[0];
    EXPECT_EQ(request.target, "192.0.2.5");
    // The first 10 characters of the fixed request text, the space included, since the size was
    // set to 10.
    EXPECT_EQ(request.data, "Pinging fr");
    EXPECT_EQ(request.size, 10);
    EXPECT_EQ(request.ttl, 64);
    EXPECT_EQ(request.timeoutMs, 1500u);
    EXPECT_EQ(client->Reply().RoundTripTime, 7u);
    EXPECT_EQ(client->Reply().DataSize, 10);
    EXPECT_EQ(client->LastError(), 0);
    // A dotted address needs no lookup, so it serves as both the name and the address.
    EXPECT_EQ(client->ResolvedName(), "192.0.2.5");
    EXPECT_EQ(client->ResolvedAddress(), "192.0.2.5");
}

// A reply that brings back other data than was sent is no reply; one cut short is, as far
// as its data matches.
TEST_F(IcmpClientTest, ReplyDataMustBeTheDataSent) {
    // Answers queued for one address are used up in the order they were added: the first ping gets
    // the changed data, the second a reply of 5 bytes to the 56 sent.
    icmp.Answer("192.0.2.5", EchoAnswer::ChangedReply(3));
    icmp.Answer("192.0.2.5", EchoAnswer::Reply(3, uint16_t{5}));
    client->SetAddress("192.0.2.5");
    EXPECT_EQ(client->SendPing(), 0);
    EXPECT_EQ(client->LastError(), echo::EchoDataChanged);
    EXPECT_EQ(client->ErrorText(), "Reply data differs from data sent");
    EXPECT_EQ(client->SendPing(), 1);
    // A good reply clears the error that the ping before it left behind.
    EXPECT_EQ(client->LastError(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"request", "reply 0", "request", "reply 1"}));
}

// Gives every echo up at once, then serves the event loop (where the scripted module
// answers) until the echo has ended.
class GivingUpWaiter : public echo::EchoWaiter {
public:
    // False tells the client to stop waiting, which makes SendPing take its give-up path without
    // any real delay.
    bool AwaitEcho() override { return false; }
    void FinishEcho() override {
        // The flag is never set back, so one waiter object can hold up only one echo.
        while (!ended_)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Sets the flag through a queued call, so it changes on the application's own thread whichever
    // thread calls this, and the posted event wakes the loop in FinishEcho. A plain assignment
    // could leave that loop asleep.
    void EchoEnded() override {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { ended_ = true; }, Qt::QueuedConnection);
    }

private:
    bool ended_ = false;
};

// No answer is queued here, and the later ping still gets a reply, so the scripted module answers
// by default. The given-up echo shows up only as its request event, a return of 0 and the aborted
// error.
TEST_F(IcmpClientTest, AnEchoGivenUpReportsNothingAndTheNextGoesOut) {
    GivingUpWaiter waiter;
    client->SetWaiter(&waiter);
    client->SetAddress("192.0.2.5");
    EXPECT_EQ(client->SendPing(), 0);
    EXPECT_EQ(client->LastError(), plat::net::ERROR_OPERATION_ABORTED);
    EXPECT_EQ(events, std::vector<std::string>{"request"});
    EXPECT_EQ(icmp.OpenHandles(), 1) << "the given-up handle closed, a new one open";
    // The waiter lives on this test's stack and the client outlives it, so the pointer has to be
    // taken back before the test ends.
    client->SetWaiter(nullptr);
    EXPECT_EQ(client->SendPing(), 1);
    // Two, because the given-up echo had already reached the module.
    EXPECT_EQ(icmp.Requests().size(), 2u);
}

TEST_F(IcmpClientTest, RequestHandlerChangesOnlyWhatIsReadAfterIt) {
    client->SetAddress("192.0.2.5");
    // Takes the place of the recording handler and changes three settings in the middle of a ping.
    // Size comes too late for this echo, but TTL and timeout are still read afterwards: 300 is 256
    // + 44, so 44 goes out, with a timeout of 99.
    client->OnEchoRequest = [this](plat::TObject*) {
        client->SetSize(20);
        client->SetTTL(300);
        client->SetTimeout(99);
    };
    client->SendPing();
    const auto& request = icmp.Requests().at(0);
    EXPECT_EQ(request.size, 56) << "the request is fixed before the handler runs";
    EXPECT_EQ(request.ttl, 44) << "300 goes out as its low 8 bits";
    EXPECT_EQ(request.timeoutMs, 99u);
}

// A failed echo still fires the reply event and still fills in the header, so a handler can read
// who failed and why. The same 11010 shows in LastError and in the header's Status.
TEST_F(IcmpClientTest, FailureCopiesTheReplyHeaderAndReportsZero) {
    icmp.Answer("192.0.2.9", EchoAnswer::Failure(11010));
    client->SetAddress("192.0.2.9");
    EXPECT_EQ(client->SendPing(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"request", "reply 0"}));
    EXPECT_EQ(client->LastError(), 11010);
    EXPECT_EQ(client->ErrorText(), "Request timed out");
    EXPECT_EQ(client->Reply().Status, 11010u);
    EXPECT_EQ(plat::net::inet_ntoa(client->Reply().Address), "192.0.2.9");
}

TEST_F(IcmpClientTest, UnusableTargetsFireNoEchoEvents) {
    // A resolver reads the all-ones text as a name for the broadcast address, which is
    // still no address to ping.
    resolver.AddHost("255.255.255.255", "255.255.255.255");
    // The all-ones address resolves and is then refused, which gives one message. The unknown name
    // gives two, the failed lookup first and the refusal after it.
    const struct {
        const char* address;
        std::vector<std::string> events;
    } cases[] = {
        {"255.255.255.255", {"display Invalid host address"}},
        {"nowhere.example",
         {"display Unable to resolve nowhere.example", "display Invalid host address"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        events.clear();
        client->SetAddress(c.address);
        EXPECT_EQ(client->SendPing(), 0);
        EXPECT_EQ(events, c.events);
        // Both ways of failing end in the same code, so a caller can tell them apart only by the
        // display events.
        EXPECT_EQ(client->LastError(), 11018);
        EXPECT_EQ(client->ErrorText(), "Bad Destination");
    }
    // Checked once after the loop, as no case may have sent anything.
    EXPECT_TRUE(icmp.Requests().empty());
}

TEST_F(IcmpClientTest, FailedResolutionKeepsTheLastGoodOneAndRetries) {
    // The third argument is the full name the resolver reports, which ResolvedName gives back in
    // place of the text that was typed.
    resolver.AddHost("box.example", "192.0.2.7", "box.example.net");
    client->SetAddress("box.example");
    client->SendPing();
    EXPECT_EQ(client->ResolvedName(), "box.example.net");
    EXPECT_EQ(client->ResolvedAddress(), "192.0.2.7");

    // A failed lookup does not wipe the earlier name and address, and is not remembered either:
    // two pings make two lookups of gone.example, as the list at the end shows.
    client->SetAddress("gone.example");
    client->SendPing();
    client->SendPing();
    EXPECT_EQ(client->ResolvedName(), "box.example.net");
    EXPECT_EQ(client->ResolvedAddress(), "192.0.2.7");
    EXPECT_EQ(resolver.BlockingLookups(),
              (std::vector<std::string>{"box.example", "gone.example", "gone.example"}));
}

// Three pings make two lookups. The address text is compared exactly, so a change of case counts
// as a new address, and the two spellings have different hosts here to make that visible.
TEST_F(IcmpClientTest, ResolutionIsReusedUntilTheAddressTextChanges) {
    resolver.AddHost("box.example", "192.0.2.7").AddHost("BOX.example", "192.0.2.8");
    const struct {
        const char* address;
        const char* target;
    } steps[] = {
        {"box.example", "192.0.2.7"},
        {"box.example", "192.0.2.7"}, // the same text: no new lookup
        {"BOX.example", "192.0.2.8"}, // differs in case only: looked up again
    };
    for (const auto& step : steps) {
        client->SetAddress(step.address);
        client->SendPing();
    }
    EXPECT_EQ(resolver.BlockingLookups(), (std::vector<std::string>{"box.example", "BOX.example"}));
    // Stops the test if the count is wrong, because the loop below indexes three requests.
    ASSERT_EQ(icmp.Requests().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(icmp.Requests()[i].target, steps[i].target);
    }
}

// IPv6 literals and names with only an IPv6 address go over ICMPv6: the reply reads as an
// IPv4 one would, its address aside, and failures carry their IP status.
TEST_F(IcmpClientTest, Ipv6TargetsEchoOverIcmpv6) {
    resolver.AddHost("six.example", "fd00::6", "six.example.net");
    // The two answers for fd00::7 serve the last two cases in turn, 11003 and then 11010. Those
    // cases spell the address differently, yet both reach it.
    icmp.Answer("fd00::5", EchoAnswer::ReplyInUs(1'420))
        .Answer("fd00::6", EchoAnswer::Reply(3))
        .Answer("fd00::7", EchoAnswer::Failure(11003))
        .Answer("fd00::7", EchoAnswer::Failure(11010));
    // The resolved name keeps the spelling that was typed while the target is the normal short
    // form: fd00:0::7 goes out as fd00::7.
    const struct {
        const char* address;
        int32_t replies;
        int32_t lastError;
        const char* resolvedName;
        const char* target;
        uint32_t roundTripUs;
    } cases[] = {
        {"fd00::5", 1, 0, "fd00::5", "fd00::5", 1'420},
        {"six.example", 1, 0, "six.example.net", "fd00::6", 3'000},
        {"FD00::7", 0, 11003, "FD00::7", "fd00::7", 0},
        {"fd00:0::7", 0, 11010, "fd00:0::7", "fd00::7", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        events.clear();
        client->SetAddress(c.address);
        EXPECT_EQ(client->SendPing(), c.replies);
        EXPECT_EQ(events,
                  (std::vector<std::string>{"request", "reply " + std::to_string(c.replies)}));
        EXPECT_EQ(client->LastError(), c.lastError);
        EXPECT_EQ(client->Reply().Status, static_cast<uint32_t>(c.lastError));
        EXPECT_EQ(client->ResolvedName(), c.resolvedName);
        EXPECT_EQ(client->ResolvedAddress(), c.target);
        EXPECT_EQ(icmp.Requests().back().target, c.target);
        // The header's address field has room for 32 bits only, so for IPv6 it stays 0 and
        // ResolvedAddress carries the text.
        EXPECT_EQ(client->Reply().Address, 0u);
        EXPECT_EQ(client->Reply().DataSize, c.replies ? 56 : 0);
        EXPECT_EQ(client->RoundTripUs(), c.roundTripUs);
        // Whole milliseconds, rounded down: 1420 microseconds read as 1, and 3000 as 3.
        EXPECT_EQ(client->Reply().RoundTripTime, c.roundTripUs / 1000);
    }
    EXPECT_EQ(client->ErrorText(), "Request timed out");
    // The IPv4 handle dates from construction; the four IPv6 echoes share the second.
    EXPECT_EQ(icmp.OpenHandles(), 2) << "one handle per family";
}

// Without permission for ICMPv6 sockets the echo cannot go, as an IPv4 client without them
// cannot be made; IPv4 echoes go on.
TEST_F(IcmpClientTest, NoIcmpv6HandleIsAnErrorOfItsOwn) {
    // Called after the client was built, so only the later opening of the ICMPv6 handle fails.
    icmp.FailIcmp6CreateFile();
    client->SetAddress("fd00::5");
    try {
        client->SendPing();
        // Records the failure without leaving the test, so the IPv4 half below still runs.
        ADD_FAILURE() << "no exception";
    } catch (const echo::TICMPException& error) {
        EXPECT_STREQ(error.what(), "Unable to get ping handle");
    }
    EXPECT_TRUE(icmp.Requests().empty());
    // The exception comes before the request event, so handlers see nothing of this ping.
    EXPECT_TRUE(events.empty());
    client->SetAddress("192.0.2.5");
    EXPECT_EQ(client->SendPing(), 1);
}

// In a short dotted form the last number fills the bytes left over, so 127.1 means 127.0.0.1. The
// name keeps the text as typed and only the address is written out in full.
TEST_F(IcmpClientTest, EchoGoesToTheShortFormsFullAddress) {
    client->SetAddress("127.1");
    client->SendPing();
    EXPECT_EQ(icmp.Requests().at(0).target, "127.0.0.1");
    EXPECT_EQ(client->ResolvedName(), "127.1");
    EXPECT_EQ(client->ResolvedAddress(), "127.0.0.1");
}

// The handler runs inside SendPing, so its exception passes straight through to the caller, after
// the request has already gone out.
TEST_F(IcmpClientTest, ExceptionFromAReplyHandlerLeavesSendPing) {
    client->SetAddress("192.0.2.5");
    client->OnEchoReply = [](plat::TObject*, int32_t) {
        throw std::runtime_error("handler");
    };
    EXPECT_THROW(client->SendPing(), std::runtime_error);
    EXPECT_EQ(icmp.Requests().size(), 1u);
}

// The cases follow the order of construction: Winsock, the module, its functions, the handle. A
// later step fails with more already taken, so the three counts after each case show that all of
// it was given back.
TEST(IcmpClientConstruction, EachFailingStepHasItsMessageAndReleasesWhatItTook) {
    const struct {
        const char* message;
        void (*fault)(scripted::ScriptedIcmp&);
    } cases[] = {
        {"Error initialising Winsock",
         [](scripted::ScriptedIcmp& m) {
             m.FailStartup();
         }},
        {"Unable to register icmp.dll",
         [](scripted::ScriptedIcmp& m) {
             m.RemoveModule();
         }},
        {"Error loading dll functions",
         [](scripted::ScriptedIcmp& m) {
             m.RemoveEntryPoint("IcmpSendEcho");
         }},
        {"Error loading dll functions",
         [](scripted::ScriptedIcmp& m) {
             m.RemoveEntryPoint("IcmpCloseHandle");
         }},
        {"Unable to get ping handle",
         [](scripted::ScriptedIcmp& m) {
             m.FailCreateFile();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A new module for each case keeps one fault from carrying over into the next.
        scripted::ScriptedIcmp icmp;
        c.fault(icmp);
        try {
            TICMP client;
            ADD_FAILURE() << "constructed";
        } catch (const echo::TICMPException& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(plat::net::WinsockUsers(), 0);
        EXPECT_EQ(plat::net::LoadedModuleCount(), 0u);
        EXPECT_EQ(icmp.OpenHandles(), 0);
    }
}

TEST(IcmpClientConstruction, DestructionReleasesEverything) {
    scripted::ScriptedIcmp icmp;
    {
        // The inner block destroys the client while the scripted module still exists, so the
        // counts can be read again afterwards.
        TICMP client;
        EXPECT_EQ(plat::net::WinsockUsers(), 1);
        EXPECT_EQ(plat::net::LoadedModuleCount(), 1u);
        EXPECT_EQ(icmp.OpenHandles(), 1);
    }
    EXPECT_EQ(plat::net::WinsockUsers(), 0);
    EXPECT_EQ(plat::net::LoadedModuleCount(), 0u);
    EXPECT_EQ(icmp.OpenHandles(), 0);
}

TEST(IcmpClientRealEcho, LoopbackRepliesWithAllTheData) {
    // An empty text means a socket can be had; otherwise it is the reason shown for skipping.
    const std::string noSocket = testing_support::WhyNoIcmpSocket();
    if (!noSocket.empty())
        GTEST_SKIP() << noSocket;
    TICMP client;
    client.SetAddress("127.0.0.1");
    // The default size first, then 1 and 255. The reply has to bring back exactly as many bytes as
    // were sent.
    for (const int32_t size : {56, 1, 255}) {
        SCOPED_TRACE(size);
        client.SetSize(size);
        EXPECT_EQ(client.SendPing(), 1);
        EXPECT_EQ(client.LastError(), 0);
        EXPECT_EQ(client.Reply().Status, 0u);
        EXPECT_EQ(client.Reply().DataSize, size);
        EXPECT_EQ(plat::net::inet_ntoa(client.Reply().Address), "127.0.0.1");
        // Measured to the microsecond: a loopback echo takes some, far from a whole
        // millisecond, and the header holds the whole milliseconds of the same time.
        EXPECT_GT(client.RoundTripUs(), 0u);
        EXPECT_EQ(client.Reply().RoundTripTime, client.RoundTripUs() / 1000);
    }
}

// ::1 over ICMPv6, where this machine has IPv6 on its loopback.
TEST(IcmpClientRealEcho, Ipv6LoopbackRepliesWithAllTheData) {
    const std::string noSocket = testing_support::WhyNoIcmpSocket();
    if (!noSocket.empty())
        GTEST_SKIP() << noSocket;
    TICMP client;
    client.SetAddress("::1");
    client.SetTimeout(2000);
    int32_t replies = 0;
    // The ICMPv6 handle is first asked for inside SendPing, so a machine without permission for it
    // shows up here as an exception and not at construction.
    try {
        replies = client.SendPing();
    } catch (const echo::TICMPException& error) {
        GTEST_SKIP() << "no ICMPv6 socket here: " << error.what();
    }
    // Only these two codes count as IPv6 being absent. A timeout or another error goes on to the
    // checks and fails the test.
    if (replies == 0 && (client.LastError() == 11002 || client.LastError() == 11050))
        GTEST_SKIP() << "no IPv6 on the loopback here: " << client.ErrorText();
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(client.LastError(), 0);
    EXPECT_EQ(client.ResolvedAddress(), "::1");
    EXPECT_EQ(client.Reply().DataSize, 56);
    EXPECT_GT(client.Reply().Options.Ttl, 0);
    EXPECT_GT(client.RoundTripUs(), 0u);
    EXPECT_EQ(client.Reply().RoundTripTime, client.RoundTripUs() / 1000);
}

} // namespace
