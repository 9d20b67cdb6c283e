/*
 * Follows the splash window through its life: made hidden with the main window, shown briefly at
 * start-up, shown again as the about box, and hidden by its timer or a click on the picture. The
 * timer's interval tells the stages apart: 6000 ms when made, 1000 at start-up and 8500 from
 * About. Tests that wait run the event loop, since the countdown cannot fire without it.
 */
#include "pingtool/splash_parts.h"
#include "platform/forms/qtext.h"
#include "platform/forms/timer.h"
#include "tests/pingtool/ui/hostprobe_window.h"
#include "tests/support/layout_invariants.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using pingtool::SplashBeep;
using pingtool::TForm5;
using pingtool_test::HostprobeWindow;
using testing::AllOf;
using testing::Ge;
using testing::Le;
using testing_support::BeepRecorder;
using testing_support::DialogRecorder;
using testing_support::TempDir;

// The member order matters: window is built from folder's path, and the recorders are in place
// before the window exists and outlast it. Each test gets its own fixture, so beep counts start at
// zero.
class Splash : public ::testing::Test {
protected:
    // Lets the running countdown go until it is visibly below `ms`.
    void CountDownBelow(int ms) {
        // Waiting ends after 30 seconds at the latest. A failed assertion leaves this helper but
        // not the test that called it. A negative remaining time does not count as below the
        // limit.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const int remaining = timer()->RemainingTime();
                return remaining >= 0 && remaining < ms;
            },
            30000));
    }
    plat::Timer* timer() { return window.splash.Timer1; }

    TempDir folder;
    DialogRecorder dialogs;
    BeepRecorder beeps;
    HostprobeWindow window{folder.Path()};
};

TEST_F(Splash, IsMadeHiddenWithItsTimerRunningAtSixSeconds) {
    TForm5& splash = window.splash;
    EXPECT_FALSE(splash.isVisible());
    EXPECT_TRUE(timer()->Enabled());
    EXPECT_EQ(timer()->Interval(), 6000);
    EXPECT_EQ(splash.Client()->size(), QSize(236, 200));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    // The label keeps this text until the splash is shown; after start-up it reads "v1.05".
    EXPECT_EQ(plat::FromQ(splash.Label2->text()), "Label2");
    QImage picture = splash.Image1->pixmap().toImage();
    EXPECT_EQ(picture.size(), QSize(203, 157));
    EXPECT_EQ(picture.depth(), 32);
    EXPECT_FALSE(window.form.windowIcon().isNull());
}

TEST_F(Splash, EveryControlFits) {
    const std::string noFont = testing_support::WhyNoPinnedFont();
    // Text widths depend on the font, so without the pinned one the fit cannot be judged and the
    // test is skipped.
    if (!noFont.empty())
        GTEST_SKIP() << noFont;
    testing_support::ExpectEveryControlFits(*window.splash.Client());
}

TEST_F(Splash, StartUpShowsItForOneSecondWithoutABeep) {
    window.Show();

    EXPECT_TRUE(window.splash.isVisible());
    EXPECT_EQ(timer()->Interval(), 1000);
    EXPECT_TRUE(timer()->Enabled());
    EXPECT_EQ(plat::FromQ(window.splash.Label2->text()), "v1.05");
    EXPECT_EQ(beeps.Count(), 0u);
}

TEST_F(Splash, AboutWithinTheFirstSecondRestartsTheCountdownAtEightAndAHalf) {
    window.Show();
    CountDownBelow(1000);

    window.form.About1->trigger();

    EXPECT_EQ(timer()->Interval(), 8500);
    // The start-up countdown had less than 1000 ms left, so a larger reading proves that it was
    // restarted.
    EXPECT_GT(timer()->RemainingTime(), 1000);
    EXPECT_EQ(beeps.Beeps(), std::vector<unsigned>{0});
    EXPECT_TRUE(window.splash.isVisible());
}

TEST_F(Splash, AboutWhileTheAboutBoxShowsKeepsTheCountdownButBeepsAgain) {
    window.splash.ShowSplash(8500, SplashBeep::Beep);
    CountDownBelow(8500);
    int before = timer()->RemainingTime();

    window.form.About1->trigger();

    // A restart would bring the remaining time back up to about 8500, above the earlier reading.
    // The two beeps come from ShowSplash and from About.
    EXPECT_THAT(timer()->RemainingTime(), AllOf(Ge(0), Le(before)));
    EXPECT_EQ(beeps.Count(), 2u);
}

TEST_F(Splash, TheTimerAndThePictureHideItButTheLabelsDoNot) {
    TForm5& splash = window.splash;
    splash.ShowSplash(8500, SplashBeep::Silent);
    for (QLabel* label : {splash.Label2, splash.Label3, splash.ContactLabel}) {
        SCOPED_TRACE(plat::FromQ(label->text()));
        QPoint middle = label->geometry().center();
        // childAt gives the topmost child at that point, so this makes sure the clicks below reach
        // the label and not the picture under it.
        EXPECT_EQ(splash.Panel1->childAt(middle), label) << "the label lies over the picture";
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_TRUE(splash.isVisible());
    }

    QTest::mouseClick(splash.Image1, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(timer()->Enabled());

    // The picture click has already hidden the splash, so it is shown again with a short countdown
    // to try the timer's way of hiding it.
    splash.ShowSplash(10, SplashBeep::Silent);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 30000));
    EXPECT_FALSE(timer()->Enabled());
}

// The message loop ends when the main window closes, though the splash still shows.
TEST_F(Splash, ClosingTheMainWindowEndsTheProgramWhileTheSplashShows) {
    window.Show();
    window.form.About1->trigger(); // shown for longer than the loop is given below
    ASSERT_TRUE(window.splash.isVisible());
    bool loopStillRan = false;
    // Queued with no delay so that the close happens inside exec(); ending the loop before it has
    // started would have no effect.
    QTimer::singleShot(0, [&] { window.form.close(); });
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&] {
        loopStillRan = true;
        QCoreApplication::quit();
    });
    // 5000 ms is less than the 8500 of the about box, so the splash cannot have timed out before
    // the loop is given up as still running.
    safety.start(5000);

    QApplication::exec();

    EXPECT_FALSE(loopStillRan);
}

} // namespace
