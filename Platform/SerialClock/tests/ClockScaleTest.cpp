// With SKL_DELAY_SCALE=0.05 program time passes twenty times faster than real time. The
// real clock reads the setting once, when first used: this binary sets it before that.
#include "SerialClock/Clock.h"
#include "SerialClock/Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(RealClockScale, DelaysTimersAndReadingsRunOnProgramTime) {
    int argc = 1;
    char name[] = "ClockScaleTest";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    qputenv("SKL_DELAY_SCALE", "0.05");
    ASSERT_DOUBLE_EQ(serialclock::RealClock::Instance().Scale(), 0.05);

    bool fired = false;
    serialclock::Timer timer;
    timer.SetPeriod(2000);
    timer.SetAction([&] { fired = true; });
    timer.SetMode(serialclock::Timer::ModeSingle);

    QElapsedTimer real;
    real.start();
    const double before = serialclock::Microseconds();
    serialclock::Delay(4000);
    const qint64 realMs = real.elapsed();
    const double programMs = (serialclock::Microseconds() - before) / 1000.0;

    EXPECT_TRUE(fired);
    // 4 s of program time are 200 ms of real time.
    EXPECT_GE(realMs, 195);
    EXPECT_LT(realMs, 4000);
    EXPECT_GE(programMs, 3900);
}

}  // namespace
