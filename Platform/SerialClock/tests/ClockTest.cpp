#include "Clock.h"
#include "Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A client that records the virtual time it was called at.
class Recorder : public rb::ClockClient {
public:
    Recorder(std::vector<std::string>& log, std::string name, rb::VirtualClock& clock)
        : mLog(log), mName(std::move(name)), mClock(clock) {}
    void ClockDue() override { mLog.push_back(mName + "@" + std::to_string(mClock.Now())); }

private:
    std::vector<std::string>& mLog;
    std::string mName;
    rb::VirtualClock& mClock;
};

TEST(VirtualClock, FiresDueClientsInTimeOrderThenSchedulingOrder) {
    rb::VirtualClock clock;
    std::vector<std::string> log;
    Recorder late(log, "late", clock), early(log, "early", clock), tieA(log, "tieA", clock),
        tieB(log, "tieB", clock), beyond(log, "beyond", clock);
    clock.Schedule(late, 900);
    clock.Schedule(tieA, 500);
    clock.Schedule(early, 100);
    clock.Schedule(tieB, 500);
    clock.Schedule(beyond, 5000);

    clock.Advance(1000);

    EXPECT_EQ(log, (std::vector<std::string>{"early@100", "tieA@500", "tieB@500", "late@900"}));
    EXPECT_EQ(clock.Now(), 1000);
    EXPECT_EQ(clock.NextDueIn(), 4000);
}

TEST(VirtualClock, RescheduleReplacesAndCancelDrops) {
    rb::VirtualClock clock;
    std::vector<std::string> log;
    Recorder moved(log, "moved", clock), dropped(log, "dropped", clock);
    clock.Schedule(moved, 100);
    clock.Schedule(moved, 300);
    clock.Schedule(dropped, 200);
    clock.Cancel(dropped);
    clock.Advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"moved@300"}));
    EXPECT_EQ(clock.NextDueIn(), -1);
}

TEST(VirtualClock, ClientDestroyedWhileScheduledIsForgotten) {
    rb::VirtualClock clock;
    std::vector<std::string> log;
    {
        Recorder gone(log, "gone", clock);
        clock.Schedule(gone, 10);
    }
    clock.Advance(100);
    EXPECT_TRUE(log.empty());
}

TEST(VirtualClock, ReadingsDelaysAndStackingFollowTheActiveClock) {
    rb::VirtualClock outer;
    EXPECT_EQ(&rb::Clock::Active(), &outer);
    rb::Delay(2500);
    EXPECT_EQ(outer.Now(), 2500);
    EXPECT_DOUBLE_EQ(rb::Microseconds(), 2500000.0);
    EXPECT_EQ(rb::Ticks(), 150);
    {
        rb::VirtualClock inner;
        EXPECT_EQ(&rb::Clock::Active(), &inner);
        EXPECT_DOUBLE_EQ(rb::Microseconds(), 0.0);
    }
    EXPECT_EQ(&rb::Clock::Active(), &outer);
}

TEST(VirtualClock, WaitInsideACallbackFiresTimersDueMeanwhile) {
    rb::VirtualClock clock;
    std::vector<std::string> log;
    rb::Timer waiter, other;
    waiter.SetPeriod(100);
    other.SetPeriod(150);
    waiter.SetAction([&] {
        log.push_back("waiter start@" + std::to_string(clock.Now()));
        rb::Delay(200);
        log.push_back("waiter end@" + std::to_string(clock.Now()));
    });
    other.SetAction([&] { log.push_back("other@" + std::to_string(clock.Now())); });
    waiter.SetMode(rb::Timer::ModeSingle);
    other.SetMode(rb::Timer::ModeSingle);

    clock.Advance(120);

    EXPECT_EQ(log, (std::vector<std::string>{"waiter start@100", "other@150", "waiter end@300"}));
    EXPECT_EQ(clock.Now(), 300);
}

TEST(RealClock, IsActiveWithoutVirtualClockAndRunsForward) {
    EXPECT_EQ(&rb::Clock::Active(), &rb::RealClock::Instance());
    const double before = rb::Microseconds();
    EXPECT_GE(rb::Microseconds(), before);
}

TEST(RealClock, DelayScaleSettingIsAPositiveNumberOrOne) {
    const std::pair<const char*, double> cases[] = {
        {"", 1.0}, {"1", 1.0}, {"0.01", 0.01}, {"2.5", 2.5}, {"0", 1.0}, {"-3", 1.0}, {"fast", 1.0}, {"inf", 1.0},
        {"nan", 1.0}};
    for (const auto& [text, scale] : cases) EXPECT_DOUBLE_EQ(rb::RealClock::ScaleFrom(text), scale) << text;
}

TEST(RealClock, WaitRunsTimersAndQueuedEventsOfTheEventLoop) {
    int argc = 1;
    char name[] = "ClockTest";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    bool timerRan = false;
    bool queuedRan = false;
    rb::Timer timer;
    timer.SetPeriod(20);
    timer.SetAction([&] { timerRan = true; });
    timer.SetMode(rb::Timer::ModeSingle);
    QTimer::singleShot(0, &app, [&] { queuedRan = true; });

    QElapsedTimer elapsed;
    elapsed.start();
    rb::Delay(100);

    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(queuedRan);
    EXPECT_EQ(timer.Mode(), rb::Timer::ModeOff);
    EXPECT_GE(elapsed.elapsed() * 1.0, 100 * rb::RealClock::Instance().Scale() - 1);
}

}  // namespace
