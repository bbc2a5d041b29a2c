// The real clock is made on first use, which may be on a worker thread: its timers must
// still run on the main thread's event loop. This binary is the first user of the clock.
#include "SerialClock/Clock.h"
#include "SerialClock/Timer.h"

#include "EventWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(RealClockThreads, FirstUseOnAWorkerKeepsTimersOnTheMainThread) {
    int argc = 1;
    char name[] = "ClockThreadTest";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    std::thread([] { serialclock::Microseconds(); }).join();

    bool fired = false;
    serialclock::Timer timer;
    timer.SetPeriod(1);
    timer.SetAction([&] { fired = true; });
    timer.SetMode(serialclock::Timer::ModeSingle);
    // A bound against hanging, not a speed goal.
    EXPECT_TRUE(processEventsUntil([&] { return fired; }, 10000));
}

// A worker with an event loop of its own (as a modem dialogue runs) gets its timers there.
TEST(RealClockThreads, TimersOfAWorkerRunOnTheWorkersLoop) {
    int argc = 1;
    char name[] = "ClockThreadTest";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QThread* firedOn = nullptr;
    QThread* worker = QThread::create([&] {
        QEventLoop loop;
        serialclock::Timer timer;
        timer.SetPeriod(1);
        timer.SetAction([&] {
            firedOn = QThread::currentThread();
            loop.quit();
        });
        timer.SetMode(serialclock::Timer::ModeSingle);
        serialclock::Timer guard;  // a bound against hanging, not a speed goal
        guard.SetPeriod(10000);
        guard.SetAction([&] { loop.quit(); });
        guard.SetMode(serialclock::Timer::ModeSingle);
        loop.exec();
    });
    worker->start();
    worker->wait();
    EXPECT_EQ(firedOn, worker);
    delete worker;
}

}  // namespace
