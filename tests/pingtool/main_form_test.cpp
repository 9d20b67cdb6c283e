#include "pingtool/main_form.h"
#include "platform/base/exception.h"
#include "platform/forms/memo.h"
#include "tests/pingtool/scripted_run.h"
#include "tests/support/icmp_socket.h"
#include "tests/support/layout_invariants.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace pingtool_test {
namespace {

using testing::Each;
using testing::HasSubstr;
using testing::Not;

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
    // Completes each lookup of `name` with `address` as soon as it is pending.
    void AnswerEveryLookup(const std::string& name, const std::string& address) {
        auto* poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, poll, [this, name, address] {
            if (window->Ping1->LookupPending())
                resolver.Complete(name, address);
        });
        poll->start(1);
    }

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

// Blanks around the host stay out of the lookup; every line shows the host as typed.
TEST_F(LoopbackWindow, PingingLoopbackByAddressOrNameShowsFourLines) {
    for (const std::string host : {"127.0.0.1", "localhost", " 127.0.0.1 ", "  localhost"}) {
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

// The window is served while an echo is away: Cancel pressed then gives that echo up at
// once, and the run ends with its sending line, with no reply and no unknown host.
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
    EXPECT_FALSE(window->CancelButton->isEnabled());
    EXPECT_FALSE(window->RunInProgress());
    const auto lines = Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_THAT(std::vector(lines.end() - 4, lines.end()),
                ElementsAre("3", "  Resolving host '192.0.2.1'", "  Host '192.0.2.1' is 192.0.2.1",
                            "  Sending 56 bytes to 192.0.2.1 (192.0.2.1)"));
}

// A hand holds a button down for a while, so its press and its release reach the window
// in different rounds of a run. Posted, they are delivered by the run's own pump, as a
// real press is.
void PostMouse(QPushButton* button, QEvent::Type type) {
    const QPointF at = QRectF(button->rect()).center();
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QCoreApplication::postEvent(button, new QMouseEvent(type, at, button->mapToGlobal(at),
                                                        Qt::LeftButton, held, Qt::NoModifier));
}

void PostKey(QWidget* to, QEvent::Type type, Qt::Key key) {
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    QCoreApplication::postEvent(to, new QKeyEvent(type, key, Qt::NoModifier, text));
}

using Form = pingtool::TPingTstForm;
void PressMouse(Form& window) {
    PostMouse(window.CancelButton, QEvent::MouseButtonPress);
}
void ReleaseMouse(Form& window) {
    PostMouse(window.CancelButton, QEvent::MouseButtonRelease);
}
void PressSpace(Form& window) {
    window.CancelButton->setFocus();
    PostKey(window.CancelButton, QEvent::KeyPress, Qt::Key_Space);
}
void ReleaseSpace(Form& window) {
    PostKey(window.CancelButton, QEvent::KeyRelease, Qt::Key_Space);
}
void PressEsc(Form&) {
    PostKey(QApplication::focusWidget(), QEvent::KeyPress, Qt::Key_Escape);
}
void ReleaseEsc(Form&) {
    PostKey(QApplication::focusWidget(), QEvent::KeyRelease, Qt::Key_Escape);
}

struct HeldPress {
    const char* how;
    void (*down)(Form& window);
    void (*up)(Form& window);
    size_t lastEcho; // a button acts on its release, Esc on its press
};
const HeldPress heldPresses[] = {
    {"mouse", PressMouse, ReleaseMouse, 5},
    {"space", PressSpace, ReleaseSpace, 5},
    {"esc", PressEsc, ReleaseEsc, 2},
};

// Cancel pressed during the second echo and let go during the fifth ends the run there,
// whether the rounds look up an address at once or wait for a name's lookup.
TEST_F(MainWindow, CancelHeldDownAcrossRoundsEndsTheRun) {
    QApplication::setActiveWindow(window.get());
    AnswerEveryLookup("fast.test", "192.0.2.9");
    state.RepeatCount = 999999999;
    for (const char* host : {"192.0.2.1", "fast.test"}) {
        for (const auto& press : heldPresses) {
            SCOPED_TRACE(std::string(press.how) + " on " + host);
            window->HostCombo->setFocus();
            size_t echoes = 0;
            icmp.OnEcho = [&](const auto&) {
                ++echoes;
                if (echoes == 2)
                    press.down(*window);
                if (echoes == 5)
                    press.up(*window);
                if (echoes == kRunaway) {
                    ADD_FAILURE() << "the press did not end the run";
                    QTimer::singleShot(0, window.get(), [&] { window->CancelButtonClick(); });
                }
            };
            Ping(host);
            EXPECT_EQ(echoes, press.lastEcho);
            EXPECT_FALSE(window->RunInProgress());
            EXPECT_FALSE(window->CancelButton->isDown());
            // The host answered: a stopped run has no unknown host to tell of.
            EXPECT_THAT(Lines(), Each(Not(HasSubstr("Unknown Host"))));
        }
    }
}

// Esc that comes right behind a lookup's completion, before the next round begins, ends
// the run after that round.
TEST_F(MainWindow, EscRightAfterALookupEndsTheRun) {
    QApplication::setActiveWindow(window.get());
    window->HostCombo->setFocus();
    state.RepeatCount = 999999999;
    size_t lookups = 0;
    auto* poll = new QTimer(window.get());
    QObject::connect(poll, &QTimer::timeout, poll, [&] {
        if (!window->Ping1->LookupPending())
            return;
        resolver.Complete("fast.test", "192.0.2.9");
        if (++lookups == 2)
            PressEsc(*window);
    });
    poll->start(1);
    icmp.OnEcho = [&](const auto&) {
        if (icmp.Requests().size() == kRunaway) {
            ADD_FAILURE() << "Esc did not end the run";
            QTimer::singleShot(0, window.get(), [&] { window->CancelButtonClick(); });
        }
    };
    Ping("fast.test");
    EXPECT_EQ(icmp.Requests().size(), 2u);
    EXPECT_FALSE(window->RunInProgress());
}

// The graph and its file name each result by the host the run pinged, whatever the host
// box says by the time the reply comes.
TEST_F(MainWindow, ResultsCarryTheHostOfTheRun) {
    icmp.OnEcho = [&](const auto&) {
        window->HostCombo->setEditText("elsewhere.test");
    };
    Ping("192.0.2.1");
    const auto& series = window->Results.Series();
    ASSERT_EQ(series.size(), 1u);
    ASSERT_EQ(series[0].Recent().size(), 1u);
    EXPECT_EQ(window->Results.Label(series[0].Recent()[0].label).host, "192.0.2.1");
}

TEST_F(MainWindow, AReplyWithChangedDataIsAFailure) {
    icmp.Answer("192.0.2.1", EchoAnswer::ChangedReply(2));
    Ping("192.0.2.1");
    EXPECT_EQ(Lines().back(), "  Cannot ping host (192.0.2.1) : Reply data differs from data sent");
    const auto& series = window->Results.Series();
    ASSERT_EQ(series.size(), 1u);
    ASSERT_EQ(series[0].Recent().size(), 1u);
    EXPECT_TRUE(series[0].Recent()[0].lost);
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

// True when the keyboard focus of the window is in `control` (an edit box inside it too).
bool HasFocus(QWidget* control) {
    QWidget* focused = control->window()->focusWidget();
    return focused == control || control->isAncestorOf(focused);
}

// A run that disables the button holding the focus gives the focus to the host box, not to
// the next field, whose exit check would fire later.
TEST_F(MainWindow, DisablingTheFocusedButtonFocusesTheHostBox) {
    QApplication::setActiveWindow(window.get());
    window->PingButton->setFocus();
    bool hostFocusedDuringEcho = false;
    icmp.OnEcho = [&](const auto&) {
        hostFocusedDuringEcho = HasFocus(window->HostCombo);
    };
    Ping("192.0.2.1");
    EXPECT_TRUE(hostFocusedDuringEcho) << "Ping was disabled";

    WhenLookupPending([&] {
        window->CancelButton->setFocus();
        window->CancelButton->click();
    });
    Ping("slow.test");
    EXPECT_TRUE(HasFocus(window->HostCombo)) << "Cancel was disabled";
}

// Records, at each paint of the output box and of Cancel, what they showed.
class PaintRecorder : public QObject {
public:
    PaintRecorder(pingtool::TPingTstForm& window) : window_(window) {
        window.DisplayMemo->viewport()->installEventFilter(this);
        window.CancelButton->installEventFilter(this);
    }
    size_t memoLines = 0;
    bool cancelEnabled = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (watched == window_.CancelButton)
                cancelEnabled = window_.CancelButton->isEnabled();
            else
                memoLines = window_.DisplayMemo->Lines().size();
        }
        return false;
    }

private:
    pingtool::TPingTstForm& window_;
};

// The echo blocks the window; the lines and button states before it are painted first.
TEST_F(MainWindow, WhatARoundShowsIsPaintedBeforeTheEchoBlocks) {
    PaintRecorder painted(*window);
    size_t linesPaintedDuringEcho = 0;
    bool cancelPaintedEnabledDuringEcho = false;
    icmp.OnEcho = [&](const auto&) {
        linesPaintedDuringEcho = painted.memoLines;
        cancelPaintedEnabledDuringEcho = painted.cancelEnabled;
    };
    Ping("192.0.2.1");
    EXPECT_EQ(linesPaintedDuringEcho, 3u) << "resolving, host and sending lines";
    EXPECT_TRUE(cancelPaintedEnabledDuringEcho) << "Cancel stays usable through a run";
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

// The interval is in use as soon as it is set, kept for the next start, and back to back
// again after Defaults.
TEST_F(MainWindow, TheIntervalIsInUseAtOnceAndKeptForTheUser) {
    using std::chrono::milliseconds;
    EXPECT_EQ(window->SpinInterval->value(), 0.0);
    EXPECT_EQ(window->RunInterval(), milliseconds(0));
    EXPECT_EQ(window->LabelInterval->buddy(), window->SpinInterval);
    window->SpinInterval->setValue(1.5);
    EXPECT_EQ(window->RunInterval(), milliseconds(1500));
    EXPECT_EQ(testing_support::ReadFile(programFolder / "VeltoInterval.ini"), "1.5\r\n");

    window = std::make_unique<pingtool::TPingTstForm>(state, programFolder.Path());
    window->show();
    EXPECT_EQ(window->SpinInterval->value(), 1.5);
    EXPECT_EQ(window->RunInterval(), milliseconds(1500));

    window->btnDefaults->click();
    EXPECT_EQ(window->RunInterval(), milliseconds(0));
    EXPECT_EQ(testing_support::ReadFile(programFolder / "VeltoInterval.ini"), "0\r\n");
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

// IPv6 literals and names with only an IPv6 address are pinged over ICMPv6; the lines show
// the IPv6 text where they show a dotted address, and the history keeps the host.
TEST_F(MainWindow, Ipv6AddressesAndNamesArePingedAndShown) {
    icmp.Answer("fd00::5", EchoAnswer::ReplyInUs(2'500))
        .Answer("fd00::6", EchoAnswer::Failure(11003));
    Ping("fd00::5");
    EXPECT_THAT(Lines(), ElementsAre("  Resolving host 'fd00::5'", "  Host 'fd00::5' is fd00::5",
                                     "  Sending 56 bytes to fd00::5 (fd00::5)",
                                     "  Received 56 bytes from fd00::5 in 2 msecs"));
    AnswerEveryLookup("six.example", "fd00::6");
    Ping("six.example");
    EXPECT_THAT(Lines(),
                ElementsAre("  Resolving host 'six.example'", "  Host 'six.example' is fd00::6",
                            "  Sending 56 bytes to fd00::6 (fd00::6)",
                            "  Cannot ping host (fd00::6) : Destination host unreachable"));
    ASSERT_EQ(icmp.Requests().size(), 2u);
    EXPECT_EQ(icmp.Requests()[1].target, "fd00::6");
    std::vector<std::string> history;
    for (int i = 0; i < window->HostCombo->count(); ++i)
        history.push_back(window->HostCombo->itemText(i).toStdString());
    EXPECT_THAT(history, testing::IsSupersetOf({"fd00::5", "six.example"}));
}

} // namespace
} // namespace pingtool_test
