/*
 * Checks the blocking delay on a virtual clock, so exact times can be compared: rounding, timers
 * firing during the wait, and values that must not wait.
 */
#include "Clock.h"
#include "DelayMBS.h"
#include "Timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(DelayMBS, WaitsItsSecondsOnTheClockWhileTimersRun) {
    rb::VirtualClock clock;
    std::vector<qint64> fired;
    rb::Timer timer;
    timer.SetPeriod(1000);
    timer.SetAction([&] { fired.push_back(clock.Now()); });
    timer.SetMode(rb::Timer::ModeMultiple);

    mbs::DelayMBS(2.5);
    EXPECT_EQ(clock.Now(), 2500);
    // The timer's next turn would be at 3000, beyond the end of the wait at 2500.
    EXPECT_EQ(fired, (std::vector<qint64>{1000, 2000}));
    // Half a millisecond rounds up to 1.
    mbs::DelayMBS(0.0005);
    EXPECT_EQ(clock.Now(), 2501);
}

TEST(DelayMBS, NothingToWaitReturnsAtOnce) {
    rb::VirtualClock clock;
    // 0.0004 passes the test for positive values but rounds to 0 ms.
    for (double seconds : {0.0, -3.0, std::nan(""), 0.0004}) mbs::DelayMBS(seconds);
    EXPECT_EQ(clock.Now(), 0);
}

}  // namespace
