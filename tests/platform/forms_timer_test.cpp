/*
 * Checks, through the remaining time, that a timer restarts only for a new interval, and that a
 * disabled one neither counts down nor calls its handler.
 */
#include "platform/forms/timer.h"

#include <QElapsedTimer>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::AllOf;
using testing::Ge;
using testing::Le;

TEST(Timer, SettingTheSameIntervalOrStateKeepsTheCountdown) {
    plat::Timer timer(nullptr, 5000, true);
    QTest::qWait(60);
    int before = timer.RemainingTime();
    timer.SetInterval(5000);
    timer.SetEnabled(true);
    EXPECT_THAT(timer.RemainingTime(), AllOf(Ge(0), Le(before)));
    timer.SetInterval(8000);
    // More than 5000 can only come from a countdown begun anew at 8000, as the old one had at most
    // 5000 left.
    EXPECT_GT(timer.RemainingTime(), 5000);
}

TEST(Timer, DisabledTimerHasNoCountdownAndFiresNothing) {
    plat::Timer timer(nullptr, 10, true);
    int fired = 0;
    timer.OnTimer = [&] {
        ++fired;
    };
    timer.SetEnabled(false);
    EXPECT_EQ(timer.RemainingTime(), -1);
    QTest::qWait(40);
    EXPECT_EQ(fired, 0);
    timer.SetEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, 30000));
}

} // namespace
