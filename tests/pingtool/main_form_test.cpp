#include "pingtool/main_form.h"
#include "platform/base/exception.h"
#include "platform/forms/memo.h"
#include "platform/net/testing/scripted_icmp.h"
#include "platform/net/testing/scripted_resolver.h"
#include "tests/support/icmp_socket.h"
#include "tests/support/layout_invariants.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using plat::ModalResult;
using plat::MsgDlgType;
using plat::net::testing::EchoAnswer;
using plat::net::testing::ScriptedIcmp;
using plat::net::testing::ScriptedResolver;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::StartsWith;

// Rounds after which a run that should have ended is ended by the test, which then fails,
// rather than running into the time limit.
constexpr size_t kRunaway = 50;

// The main window, shown offscreen, with message boxes and beeps recorded. Its echo
// client is made after the ICMP module is chosen, so `icmp` decides where echoes go.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<pingtool::TPingTstForm>(state, programFolder.Path());
        window->show();
    }
    void TearDown() override { window.reset(); }

    void Ping(const std::string& host) {
        window->HostCombo->setEditText(QString::fromStdString(host));
        window->PingButton->click();
    }

    // Presses a button once the run has handed control back to the event loop.
    static void PressSoon(QPushButton* button) {
        QTimer::singleShot(0, button, [button] { button->click(); });
    }

    // Runs `action` from the event loop once the window's lookup is pending, that is while
    // the run waits for it.
    void WhenLookupPending(std::function<void()> action) {
        auto* poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, action] {
            if (!window->Ping1->LookupPending())
                return;
            poll->stop();
            poll->deleteLater();
            action();
        });
        poll->start(1);
    }

    std::vector<std::string> Lines() const { return window->DisplayMemo->Lines(); }

    testing_support::TempDir programFolder;
    testing_support::DialogRecorder dialogs;
    testing_support::BeepRecorder beeps;
    pingtool::RunState state;
    std::unique_ptr<pingtool::TPingTstForm> window;
};

// Echoes go through the real module: only loopback addresses may be pinged here, and only
// where this process may open an ICMP socket.
class LoopbackWindow : public WindowFixture {
protected:
    void SetUp() override {
        const std::string whyNot = testing_support::WhyNoIcmpSocket();
        if (!whyNot.empty())
            GTEST_SKIP() << whyNot;
        WindowFixture::SetUp();
    }
};

// Echoes are answered by the scripted module, so any address may be pinged.
class MainWindow : public WindowFixture {
protected:
    ScriptedIcmp icmp;
    ScriptedResolver resolver;
};

TEST_F(MainWindow, StartsWithItsControlsInPlace) {
    EXPECT_EQ(window->Client()->size(), QSize(533, 281));
    EXPECT_EQ(window->windowTitle(), "Velto");
    EXPECT_TRUE(window->PingButton->isEnabled());
    EXPECT_FALSE(window->CancelButton->isEnabled());
    EXPECT_EQ(window->ComboByteSize->currentText(), "56");
    EXPECT_EQ(window->ComboTimeOut->currentText(), "4");
    EXPECT_EQ(window->ComboPingLoops->currentText(), "1");
    EXPECT_EQ(window->ComboClimb->currentText(), "2");
    EXPECT_FALSE(window->ComboClimb->isEnabled());
    EXPECT_TRUE(window->CheckClear->isChecked());
    EXPECT_FALSE(window->btnBrowseFile->isVisible());
    EXPECT_EQ(window->Ping1->Size(), 56);
    EXPECT_EQ(window->Ping1->Timeout(), 4000);
    EXPECT_EQ(window->Ping1->TTL(), 64);
    EXPECT_EQ(window->PingButton->geometry(), QRect(180, 7, 80, 28));
    EXPECT_EQ(window->ComboByteSize->parentWidget(), window->Client());
}

TEST_F(MainWindow, EveryControlFits) {
    const std::string noFont = testing_support::WhyNoPinnedFont();
    if (!noFont.empty())
        GTEST_SKIP() << noFont;
    testing_support::ExpectEveryControlFits(*window->Client());
}

TEST_F(LoopbackWindow, PingingLoopbackByAddressOrNameShowsFourLines) {
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        Ping(host);
        EXPECT_THAT(Lines(), ElementsAre("  Resolving host '" + host + "'",
                                         "  Host '" + host + "' is 127.0.0.1",
                                         "  Sending 56 bytes to 127.0.0.1 (127.0.0.1)",
                                         StartsWith("  Received 56 bytes from 127.0.0.1 in ")));
        EXPECT_TRUE(window->PingButton->isEnabled());
        EXPECT_FALSE(window->CancelButton->isEnabled());
    }
}

TEST_F(MainWindow, EmptyHostDoesNothing) {
    window->CheckClear->setChecked(false);
    Ping("");
    EXPECT_THAT(Lines(), ElementsAre(""));
    EXPECT_EQ(beeps.Count(), 0u);
}

TEST_F(MainWindow, WithoutClearingARunStartsWithABlankLine) {
    window->CheckClear->setChecked(false);
    Ping("192.0.2.1");
    Ping("192.0.2.1");
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], " ");
    EXPECT_EQ(lines[6], " ");
    EXPECT_EQ(lines[10], "  Received 56 bytes from 192.0.2.1 in 0 msecs");
}

TEST_F(MainWindow, RepeatRoundsAreCounted) {
    state.RepeatCount = 3;
    Ping("192.0.2.1");
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[5], "2");
    EXPECT_EQ(lines[10], "3");
    EXPECT_EQ(icmp.Requests().size(), 3u);
}

TEST_F(MainWindow, ClimbingWalksThroughSuccessiveAddresses) {
    icmp.Answer("192.0.2.255", EchoAnswer::Failure(11010));
    state.RepeatCount = 2;
    state.ClimbCount = 3;
    Ping("192.0.2.254");
    std::vector<std::string> counters, targets;
    for (const auto& line : Lines())
        if (!line.empty() && line[0] != ' ')
            counters.push_back(line);
    for (const auto& request : icmp.Requests())
        targets.push_back(request.target);
    EXPECT_THAT(counters, ElementsAre("1-1", "1-2", "2-1", "2-2", "3-1", "3-2"));
    EXPECT_THAT(targets, ElementsAre("192.0.2.254", "192.0.2.254", "192.0.2.255", "192.0.2.255",
                                     "192.0.3.0", "192.0.3.0"));
    auto lines = Lines();
    EXPECT_EQ(lines[14], "  Cannot ping host (192.0.2.255) : Request timed out");
    EXPECT_EQ(state.CurrentHost, "192.0.3.1");
    EXPECT_EQ(window->HostCombo->currentText(), "192.0.2.254");
}

TEST_F(MainWindow, LettersInTheHostStopClimbing) {
    window->CheckClimb->setChecked(true);
    state.ClimbCount = 3;
    dialogs.Expect(MsgDlgType::Warning, "Ascii Found In Host. Can't \"climb\"", ModalResult::Ok);
    WhenLookupPending([&] { resolver.Complete("example.test", "192.0.2.7"); });
    Ping("example.test");
    EXPECT_EQ(beeps.Count(), 1u);
    EXPECT_FALSE(window->CheckClimb->isChecked());
    EXPECT_EQ(state.ClimbCount, 1);
    EXPECT_EQ(icmp.Requests().size(), 1u);
    EXPECT_EQ(Lines()[0], "  Resolving host 'example.test'");
}

TEST_F(MainWindow, EveryRoundOfANameWaitsForItsOwnLookup) {
    state.RepeatCount = 2;
    icmp.OnEcho = [&](const auto&) {
        if (icmp.Requests().size() == 1)
            WhenLookupPending([&] { resolver.Complete("example.test", "192.0.2.8"); });
    };
    WhenLookupPending([&] { resolver.Complete("example.test", "192.0.2.8"); });
    Ping("example.test");
    EXPECT_EQ(icmp.Requests().size(), 2u);
    EXPECT_EQ(resolver.Lookups().size(), 2u);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[2], "  Host 'example.test' is 192.0.2.8");
    EXPECT_EQ(lines[7], "  Host 'example.test' is 192.0.2.8");
}

TEST_F(MainWindow, AFailedLookupShowsTheHostBoxText) {
    WhenLookupPending([&] { resolver.Fail("nowhere.test", 11001); });
    Ping("nowhere.test");
    EXPECT_THAT(Lines(),
                ElementsAre("  Resolving host 'nowhere.test'", "  Unknown Host 'nowhere.test'"));
    EXPECT_TRUE(window->PingButton->isEnabled());
}

TEST_F(MainWindow, CancelAbandonsAPendingLookup) {
    WhenLookupPending([&] {
        EXPECT_TRUE(window->CancelButton->isEnabled());
        EXPECT_FALSE(window->PingButton->isEnabled());
        window->CancelButton->click();
    });
    Ping("slow.test");
    EXPECT_THAT(Lines(), ElementsAre("  Resolving host 'slow.test'", "  Unknown Host 'slow.test'"));
    EXPECT_TRUE(window->PingButton->isEnabled());
    EXPECT_FALSE(window->CancelButton->isEnabled());
}

TEST_F(MainWindow, CancelWithNothingPendingChangesNothing) {
    window->CancelButtonClick();
    EXPECT_THAT(Lines(), ElementsAre(""));
}

TEST_F(MainWindow, CancelEndsAnEndlessRun) {
    state.RepeatCount = 999999999;
    icmp.OnEcho = [&](const auto&) {
        if (icmp.Requests().size() == 3)
            PressSoon(window->CancelButton);
        if (icmp.Requests().size() == kRunaway) {
            ADD_FAILURE() << "Cancel did not end the run; closing the window ends it";
            QTimer::singleShot(0, window.get(), [&] { window->close(); });
        }
    };
    Ping("192.0.2.1");
    EXPECT_EQ(icmp.Requests().size(), 3u);
    EXPECT_TRUE(window->PingButton->isEnabled());
    EXPECT_FALSE(window->RunInProgress());
}

TEST_F(MainWindow, APingClickInsideARunIsIgnored) {
    state.RepeatCount = 2;
    icmp.OnEcho = [&](const auto&) {
        if (icmp.Requests().size() == 1)
            QTimer::singleShot(0, [&] { window->PingButtonClick(); });
    };
    Ping("192.0.2.1");
    EXPECT_EQ(icmp.Requests().size(), 2u);
}

TEST_F(MainWindow, ClosingTheWindowEndsARun) {
    state.RepeatCount = 999999999;
    icmp.OnEcho = [&](const auto&) {
        if (icmp.Requests().size() == 2)
            QTimer::singleShot(0, [&] { window->close(); });
        if (icmp.Requests().size() == kRunaway) {
            ADD_FAILURE() << "closing did not end the run; Cancel ends it";
            PressSoon(window->CancelButton);
        }
    };
    Ping("192.0.2.1");
    EXPECT_EQ(icmp.Requests().size(), 2u);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindow, ALookupThatCannotStartRestoresTheButtons) {
    resolver.SetStartError(10093);
    dialogs.Expect(MsgDlgType::Error, "bad.test: can't start DNS lookup, error #10093",
                   ModalResult::Ok);
    Ping("bad.test");
    EXPECT_TRUE(window->PingButton->isEnabled());
    EXPECT_FALSE(window->CancelButton->isEnabled());
    EXPECT_FALSE(window->RunInProgress());
}

TEST_F(MainWindow, ALookupPendingAtShutdownEndsQuietly) {
    window->Ping1->LookupHost("pending.test");
    ASSERT_TRUE(window->Ping1->LookupPending());
    window.reset();
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST(MainWindowStart, NoIcmpHandleMeansNoWindow) {
    ScriptedIcmp icmp;
    icmp.FailCreateFile();
    pingtool::RunState state;
    testing_support::TempDir programFolder;
    EXPECT_THROW(
        {
            try {
                pingtool::TPingTstForm window(state, programFolder.Path());
            } catch (const plat::Exception& error) {
                EXPECT_STREQ(error.what(), "Unable to get ping handle");
                throw;
            }
        },
        plat::Exception);
}

} // namespace
