/*
 * Checks TPing, which adds host lookups that report through an event to the echo client inside it.
 * A lookup of an address text finishes within the call, while a name stays pending until the
 * scripted resolver is told its result and the event loop has run. The fixture records each lookup
 * event with its code and the result readable at that moment, so tests can compare what arrived
 * and when. Echoes go to the scripted ICMP module, and the last test uses the real resolver.
 */
#include "echo/icmp.h"
#include "echo/ping.h"
#include "platform/net/testing/scripted_icmp.h"
#include "platform/net/testing/scripted_resolver.h"

#include <QCoreApplication>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using echo::TPing;
namespace scripted = plat::net::testing;

// Holds both halves of one event, so a failure can be checked for its code and for leaving the
// result empty.
struct LookupEvent {
    uint16_t error;
    std::string result; // LookupResult as the handler saw it
};

// A Ping component on the scripted module and resolver, recording its lookup events.
class PingTest : public ::testing::Test {
protected:
    void SetUp() override { MakePing(); }
    // Separate from SetUp so that a test can build further components with the same recording
    // handler.
    void MakePing() {
        ping = std::make_unique<TPing>();
        // The handler may run while `ping` is being reset, when it already reads null.
        ping->OnDnsLookupDone = [this, component = ping.get()](plat::TObject* sender,
                                                               uint16_t error) {
            EXPECT_EQ(sender, component);
            lookups.push_back({error, component->LookupResult()});
        };
    }
    // Delivers what the resolver has queued; without this call a completed name lookup stays
    // unseen.
    static void DispatchEvents() { QCoreApplication::processEvents(); }

    scripted::ScriptedIcmp icmp;
    scripted::ScriptedResolver resolver;
    // Outlives the component, whose destruction may still report a cancelled lookup.
    std::vector<LookupEvent> lookups;
    std::unique_ptr<TPing> ping;
};

// Needed to compare vectors of events in EXPECT_EQ. It sits in the same namespace as the struct so
// that argument-dependent lookup finds it from library code.
bool operator==(const LookupEvent& a, const LookupEvent& b) {
    return a.error == b.error && a.result == b.result;
}

// GoogleTest finds this by the argument's type and prints code and result in failure messages in
// place of raw bytes.
void PrintTo(const LookupEvent& event, std::ostream* out) {
    *out << "{" << event.error << ", \"" << event.result << "\"}";
}

TEST_F(PingTest, AddressTextsCompleteInsideTheCall) {
    // Besides full addresses these are a short form, a hexadecimal first byte (0x7f is 127) and
    // IPv6 texts, which come back in lower case with their zeros shortened.
    const std::pair<const char*, const char*> cases[] = {
        {"10.0.0.1", "10.0.0.1"}, {"127.1", "127.0.0.1"},     {"0x7f.0.0.1", "127.0.0.1"},
        {"::1", "::1"},           {"FD00:0:0::5", "fd00::5"},
    };
    for (const auto& [host, dotted] : cases) {
        SCOPED_TRACE(host);
        lookups.clear();
        ping->LookupHost(host);
        // Compared without running the event loop, which shows that the event fired before
        // LookupHost returned.
        EXPECT_EQ(lookups, (std::vector<LookupEvent>{{0, dotted}}));
        EXPECT_FALSE(ping->LookupPending());
    }
    EXPECT_TRUE(resolver.Lookups().empty());
}

// This address has the same value as INADDR_NONE, which inet_addr also returns for text it cannot
// read. The lookup is still pending when the test ends, so destroying the component has to deal
// with it.
TEST_F(PingTest, AllOnesAddressIsLookedUpAsAName) {
    ping->LookupHost("255.255.255.255");
    EXPECT_TRUE(lookups.empty());
    EXPECT_EQ(resolver.PendingNames(), (std::vector<std::string>{"255.255.255.255"}));
}

TEST_F(PingTest, NameLookupCompletesFromTheEventLoop) {
    ping->LookupHost("box.example");
    EXPECT_TRUE(ping->LookupPending());
    EXPECT_EQ(ping->LookupResult(), "");
    resolver.Complete("box.example", "192.0.2.7");
    // Completing the lookup only queues its result; the handler waits for the event loop.
    EXPECT_TRUE(lookups.empty());
    DispatchEvents();
    EXPECT_EQ(lookups, (std::vector<LookupEvent>{{0, "192.0.2.7"}}));
    EXPECT_FALSE(ping->LookupPending());
}

// A name with only an IPv6 address gives its IPv6 text, which the echo goes to over ICMPv6.
TEST_F(PingTest, AnIpv6OnlyNameIsPingedOverIcmpv6) {
    ping->LookupHost("six.example");
    resolver.Complete("six.example", "fd00::6");
    DispatchEvents();
    EXPECT_EQ(lookups, (std::vector<LookupEvent>{{0, "fd00::6"}}));
    // The result is an ordinary address text, so it can go straight into the echo client.
    ping->SetAddress(ping->LookupResult());
    EXPECT_EQ(ping->SendPing(), 1);
    ASSERT_EQ(icmp.Requests().size(), 1u);
    EXPECT_EQ(icmp.Requests()[0].target, "fd00::6");
    EXPECT_EQ(ping->ResolvedAddress(), "fd00::6");
}

// Names are looked up as other network tools look them up: international ones by their
// ASCII form, after the UTS 46 mapping; ASCII names and ones without such a form as given.
TEST_F(PingTest, NamesAreLookedUpByTheirAsciiForm) {
    // Both spellings of the first name fold to one form. The ASCII name keeps its capitals and
    // underscore, and the byte ff makes the last one invalid UTF-8, so it has no ASCII form and
    // goes out as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"müller.test", "xn--mller-kva.test"},
        {"MÜLLER.Test", "xn--mller-kva.test"},
        {"bücher.例え.jp", "xn--bcher-kva.xn--r8jz45g.jp"},
        {"Box_1.example", "Box_1.example"},
        {"bad\xff.test", "bad\xff.test"},
    };
    for (const auto& [typed, looked] : cases) {
        SCOPED_TRACE(typed);
        ping->LookupHost(typed);
        EXPECT_EQ(resolver.PendingNames().back(), looked);
        // Ends the lookup so that the next name starts with none pending.
        ping->CancelLookup();
    }
}

// The resolver's code reaches the handler as it is, with an empty result, and the component can be
// used for the next lookup straight away.
TEST_F(PingTest, FailureCodeArrivesUnchanged) {
    for (const uint16_t error : {uint16_t{11001}, uint16_t{11002}, uint16_t{11004}}) {
        SCOPED_TRACE(error);
        lookups.clear();
        ping->LookupHost("nowhere.example");
        resolver.Fail("nowhere.example", error);
        DispatchEvents();
        EXPECT_EQ(lookups, (std::vector<LookupEvent>{{error, ""}}));
    }
}

TEST_F(PingTest, SecondLookupReplacesTheFirstWithoutAnEvent) {
    ping->LookupHost("a.example");
    ping->LookupHost("b.example");
    // Only the second name is left, so the first lookup was cancelled at the resolver and not
    // merely forgotten.
    EXPECT_EQ(resolver.PendingNames(), (std::vector<std::string>{"b.example"}));
    // Index 0 is the first lookup ever started; cancelled ones keep their place in the list.
    resolver.CompleteAt(0, "192.0.2.1"); // the replaced lookup answers late
    resolver.Complete("b.example", "192.0.2.2");
    DispatchEvents();
    EXPECT_EQ(lookups, (std::vector<LookupEvent>{{0, "192.0.2.2"}}));
}

// Here the resolver keeps working on the first name, so its result really does come back. It must
// not be taken for the second lookup's result, which stays pending with nothing to read.
TEST_F(PingTest, LateResultOfALookupWhoseCancelWasRefusedIsIgnored) {
    ping->LookupHost("a.example");
    resolver.SetCancelError(10022);
    ping->LookupHost("b.example"); // the refused cancel is not reported
    // Cancels work again from here on, including the one made when the component is destroyed.
    resolver.SetCancelError(0);
    resolver.Complete("a.example", "192.0.2.1");
    DispatchEvents();
    EXPECT_TRUE(lookups.empty());
    EXPECT_EQ(ping->LookupResult(), "");
    EXPECT_TRUE(ping->LookupPending());
}

// Cancelling with nothing pending is silent. Of the two cancels after the lookup only the first
// reports, with code 10004, and a result that comes in later adds no event and leaves the result
// empty.
TEST_F(PingTest, CancelReportsOnceAndOnlyWhenPending) {
    ping->CancelLookup();
    EXPECT_TRUE(lookups.empty());

    ping->LookupHost("box.example");
    ping->CancelLookup();
    ping->CancelLookup();
    EXPECT_EQ(lookups, (std::vector<LookupEvent>{{10004, ""}}));
    resolver.CompleteAt(0, "192.0.2.7");
    DispatchEvents();
    EXPECT_EQ(lookups.size(), 1u);
    EXPECT_EQ(ping->LookupResult(), "");
}

// Unlike a replacement by LookupHost, an explicit cancel that is refused raises an exception, and
// the lookup goes on as if nobody had asked.
TEST_F(PingTest, RefusedCancelRaisesAndKeepsTheLookup) {
    ping->LookupHost("box.example");
    resolver.SetCancelError(10022);
    try {
        ping->CancelLookup();
        FAIL() << "no exception";
    } catch (const plat::Exception& error) {
        EXPECT_STREQ(error.what(), "WSACancelAsyncRequest failed, error #10022");
    }
    EXPECT_TRUE(lookups.empty());
    EXPECT_TRUE(ping->LookupPending());
}

TEST_F(PingTest, LookupThatCannotStartRaises) {
    // Left pending on purpose: the failed start below must not bring this lookup back, so
    // afterwards nothing is pending and no event has told of either.
    ping->LookupHost("a.example");
    resolver.SetStartError(11002);
    try {
        ping->LookupHost("box.example");
        FAIL() << "no exception";
    } catch (const plat::Exception& error) {
        EXPECT_STREQ(error.what(), "box.example: can't start DNS lookup, error #11002");
    }
    EXPECT_FALSE(ping->LookupPending());
    EXPECT_EQ(ping->LookupResult(), "");
    EXPECT_TRUE(lookups.empty());
}

// Destroying the component cancels its pending lookup, reported as 10004 when the resolver
// takes the cancel and not at all when it refuses it; either way a late result reaches
// nobody.
TEST_F(PingTest, DestructionCancelsAPendingLookup) {
    const struct {
        int cancelError;
        std::vector<LookupEvent> reported;
    } cases[] = {{0, {{10004, ""}}}, {10022, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("cancel error " + std::to_string(c.cancelError));
        MakePing();
        // Clears the events of the case before, since the list belongs to the fixture and not to
        // the component.
        lookups.clear();
        ping->LookupHost("box.example");
        // Set once the lookup is running, so that it decides how the cancel during destruction
        // ends.
        resolver.SetCancelError(c.cancelError);
        ping.reset();
        EXPECT_EQ(lookups, c.reported);
        // The resolver keeps the lookups of earlier cases, so the newest is the last index.
        resolver.CompleteAt(resolver.Lookups().size() - 1, "192.0.2.7");
        DispatchEvents(); // must not reach the freed component
        EXPECT_EQ(lookups, c.reported);
    }
}

// The whole echo runs within LookupHost, because a dotted address fires the lookup event inside
// the call and the handler pings from there. That is why "returned" comes last.
TEST_F(PingTest, EchoRunsInsideTheLookupOfADottedAddress) {
    std::vector<std::string> order;
    ping->SetOnEchoRequest([&](plat::TObject*) { order.push_back("request"); });
    ping->SetOnEchoReply([&](plat::TObject* sender, int32_t error) {
        EXPECT_NE(sender, ping.get()) << "the echo events come from the echo client";
        EXPECT_NE(dynamic_cast<echo::TICMP*>(sender), nullptr);
        order.push_back("reply " + std::to_string(error));
    });
    // Replaces the fixture's recorder, so this lookup goes into the local order list only.
    ping->OnDnsLookupDone = [&](plat::TObject*, uint16_t) {
        order.push_back("lookup done");
        ping->SetAddress(ping->LookupResult());
        ping->SendPing();
    };
    ping->LookupHost("192.0.2.5");
    order.push_back("returned");
    EXPECT_EQ(order, (std::vector<std::string>{"lookup done", "request", "reply 1", "returned"}));
    EXPECT_EQ(ping->ResolvedAddress(), "192.0.2.5");
}

// Settings made on the component must reach the request the module sees: 300 goes out as 44, its
// low 8 bits, as with the echo client on its own. Error text and reply header come back the same
// way.
TEST_F(PingTest, PassesSettingsToTheEchoClient) {
    EXPECT_EQ(ping->Size(), 56);
    EXPECT_EQ(ping->Timeout(), 4000);
    EXPECT_EQ(ping->TTL(), 64);
    const echo::ICMP_ECHO_REPLY zero{};
    // Taken into a variable so that memcmp has an object to point at.
    const echo::ICMP_ECHO_REPLY reply = ping->Reply();
    EXPECT_EQ(std::memcmp(&reply, &zero, sizeof(zero)), 0);

    ping->SetSize(10);
    ping->SetTTL(300);
    ping->SetTimeout(700);
    ping->SetAddress("192.0.2.5");
    icmp.Answer("192.0.2.5", scripted::EchoAnswer::Failure(11003));
    EXPECT_EQ(ping->SendPing(), 0);
    const auto& request = icmp.Requests().at(0);
    EXPECT_EQ(request.size, 10);
    EXPECT_EQ(request.ttl, 44);
    EXPECT_EQ(request.timeoutMs, 700u);
    EXPECT_EQ(ping->ErrorText(), "Destination host unreachable");
    EXPECT_EQ(ping->Reply().Status, 11003u);
}

// The echo client is made while the component is constructed, so its exception leaves the
// constructor with type and message unchanged.
TEST(PingConstruction, FailsWithTheEchoClientsMessage) {
    scripted::ScriptedIcmp icmp;
    icmp.FailCreateFile();
    try {
        TPing ping;
        FAIL() << "constructed";
    } catch (const echo::TICMPException& error) {
        EXPECT_STREQ(error.what(), "Unable to get ping handle");
    }
}

// The real resolver, with echoes on the scripted module: a lookup needs no ICMP socket.
TEST(PingRealLookup, LocalhostArrivesThroughTheEventLoop) {
    scripted::ScriptedIcmp icmp;
    TPing ping;
    std::vector<uint16_t> errors;
    ping.OnDnsLookupDone = [&](plat::TObject*, uint16_t error) {
        errors.push_back(error);
    };
    // localhost has ::1 too, as a rule; a name with an IPv4 address keeps IPv4.
    ping.LookupHost("localhost");
    // Even a name the machine can answer at once must not fire the event inside the call, so
    // callers can rely on LookupHost returning first.
    EXPECT_TRUE(errors.empty()) << "the call returned with the result";
    EXPECT_TRUE(ping.LookupPending());
    // Runs the event loop until the handler has fired, for at most ten seconds; without a running
    // loop the result would not arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.empty(); }, 10000));
    EXPECT_EQ(errors, (std::vector<uint16_t>{0}));
    EXPECT_EQ(ping.LookupResult(), "127.0.0.1");
}

} // namespace
