/*
 * Checks the virtual clock and the real clock through the free functions and timers that programs
 * use. A VirtualClock becomes the active clock when it is built and gives way to the one before it
 * when destroyed, so Delay, Microseconds, Ticks and Timer follow it without being handed it. Its
 * time moves when a case advances, delays or waits, which lets the logs be compared with exact
 * times. Cases with recorders or timers declare the clock first, so that these are destroyed
 * before it. The RealClock cases that wait need a QCoreApplication, because such a wait serves the
 * Qt event loop.
 */
#include "SerialClock/Clock.h"
#include "SerialClock/Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A client that records the virtual time it was called at.
class Recorder : public serialclock::ClockClient {
  public:
    // Log and clock are held by reference, so both must outlive the recorder.
    Recorder(std::vector<std::string>& log, std::string name, serialclock::VirtualClock& clock)
        : mLog(log), mName(std::move(name)), mClock(clock) {}
    // The time is read inside the call, so an entry shows the moment the client was due, not the
    // end of the advance: Advance(1000) still logs "early@100".
    void ClockDue() override { mLog.push_back(mName + "@" + std::to_string(mClock.Now())); }

  private:
    std::vector<std::string>& mLog;
    std::string mName;
    serialclock::VirtualClock& mClock;
};

TEST(VirtualClock, FiresDueClientsInTimeOrderThenSchedulingOrder) {
    serialclock::VirtualClock clock;
    std::vector<std::string> log;
    Recorder late(log, "late", clock), early(log, "early", clock), tieA(log, "tieA", clock), tieB(log, "tieB", clock),
        beyond(log, "beyond", clock);
    // Scheduled out of time order on purpose. The two clients due at 500 can only be told apart by
    // who was scheduled first.
    clock.Schedule(late, 900);
    clock.Schedule(tieA, 500);
    clock.Schedule(early, 100);
    clock.Schedule(tieB, 500);
    clock.Schedule(beyond, 5000);

    clock.Advance(1000);

    EXPECT_EQ(log, (std::vector<std::string>{"early@100", "tieA@500", "tieB@500", "late@900"}));
    EXPECT_EQ(clock.Now(), 1000);
    // What lies past the advance stays scheduled: due at 5000 with the clock at 1000 leaves 4000.
    EXPECT_EQ(clock.NextDueIn(), 4000);
}

TEST(VirtualClock, RescheduleReplacesAndCancelDrops) {
    serialclock::VirtualClock clock;
    std::vector<std::string> log;
    Recorder moved(log, "moved", clock), dropped(log, "dropped", clock);
    clock.Schedule(moved, 100);
    // A client has one due time at most; the second call moves it from 100 to 300 instead of
    // adding a call.
    clock.Schedule(moved, 300);
    clock.Schedule(dropped, 200);
    clock.Cancel(dropped);
    clock.Advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"moved@300"}));
    // With nothing scheduled the answer is -1, which cannot be mistaken for 0, due now.
    EXPECT_EQ(clock.NextDueIn(), -1);
}

TEST(VirtualClock, ClientDestroyedWhileScheduledIsForgotten) {
    serialclock::VirtualClock clock;
    std::vector<std::string> log;
    {
        // The scope ends the recorder while it is still scheduled. Had the clock kept it, the
        // advance would call a destroyed object.
        Recorder gone(log, "gone", clock);
        clock.Schedule(gone, 10);
    }
    clock.Advance(100);
    EXPECT_TRUE(log.empty());
}

TEST(VirtualClock, ReadingsDelaysAndStackingFollowTheActiveClock) {
    serialclock::VirtualClock outer;
    EXPECT_EQ(&serialclock::Clock::Active(), &outer);
    serialclock::Delay(2500);
    EXPECT_EQ(outer.Now(), 2500);
    EXPECT_DOUBLE_EQ(serialclock::Microseconds(), 2500000.0);
    // Ticks run at 60 a second: 2500 ms give 2.5 * 60 = 150.
    EXPECT_EQ(serialclock::Ticks(), 150);
    {
        // A nested clock starts at 0 and hides the outer one, whose 2500 ms are untouched.
        serialclock::VirtualClock inner;
        EXPECT_EQ(&serialclock::Clock::Active(), &inner);
        EXPECT_DOUBLE_EQ(serialclock::Microseconds(), 0.0);
    }
    EXPECT_EQ(&serialclock::Clock::Active(), &outer);
}

TEST(VirtualClock, WaitInsideACallbackFiresTimersDueMeanwhile) {
    serialclock::VirtualClock clock;
    std::vector<std::string> log;
    serialclock::Timer waiter, other;
    waiter.SetPeriod(100);
    other.SetPeriod(150);
    waiter.SetAction([&] {
        log.push_back("waiter start@" + std::to_string(clock.Now()));
        // This delay runs from 100 to 300 inside the callback, so the other timer, due at 150,
        // must fire within it. The clock then stands at 300, past the 120 the advance asked for,
        // and must not be set back.
        serialclock::Delay(200);
        log.push_back("waiter end@" + std::to_string(clock.Now()));
    });
    other.SetAction([&] { log.push_back("other@" + std::to_string(clock.Now())); });
    waiter.SetMode(serialclock::Timer::ModeSingle);
    other.SetMode(serialclock::Timer::ModeSingle);

    clock.Advance(120);

    EXPECT_EQ(log, (std::vector<std::string>{"waiter start@100", "other@150", "waiter end@300"}));
    EXPECT_EQ(clock.Now(), 300);
}

// A wait for a condition ends at the timer that makes it hold, or after its whole time.
TEST(VirtualClock, WaitForEndsWhenItsConditionHolds) {
    serialclock::VirtualClock clock;
    bool held = false;
    serialclock::Timer early, late;
    early.SetPeriod(30);
    early.SetAction([] {});
    late.SetPeriod(70);
    late.SetAction([&] { held = true; });
    early.SetMode(serialclock::Timer::ModeSingle);
    late.SetMode(serialclock::Timer::ModeSingle);

    // The timer at 30 wakes the wait, but the condition is still false; the one at 70 ends it,
    // long before 250.
    EXPECT_TRUE(clock.WaitFor(250, [&] { return held; }));
    EXPECT_EQ(clock.Now(), 70);
    // A condition that already holds costs no time.
    EXPECT_TRUE(clock.WaitFor(250, [&] { return held; }));
    EXPECT_EQ(clock.Now(), 70);
    EXPECT_FALSE(clock.WaitFor(250, [] { return false; }));
    EXPECT_EQ(clock.Now(), 320);
    // An empty condition never holds, so this is a plain wait: 320 + 100 = 420.
    EXPECT_FALSE(clock.WaitFor(100, {}));
    EXPECT_EQ(clock.Now(), 420);
}

TEST(RealClock, IsActiveWithoutVirtualClockAndRunsForward) {
    EXPECT_EQ(&serialclock::Clock::Active(), &serialclock::RealClock::Instance());
    const double before = serialclock::Microseconds();
    EXPECT_GE(serialclock::Microseconds(), before);
}

TEST(RealClock, DelayScaleSettingIsAPositiveNumberOrOne) {
    // Text that is no number, zero, negative or not finite falls back to 1.
    const std::pair<const char*, double> cases[] = {{"", 1.0},     {"1", 1.0},   {"0.01", 0.01},
                                                    {"2.5", 2.5},  {"0", 1.0},   {"-3", 1.0},
                                                    {"fast", 1.0}, {"inf", 1.0}, {"nan", 1.0}};
    for (const auto& [text, scale] : cases) EXPECT_DOUBLE_EQ(serialclock::RealClock::ScaleFrom(text), scale) << text;
}

TEST(RealClock, WaitRunsTimersAndQueuedEventsOfTheEventLoop) {
    int argc = 1;
    char name[] = "ClockTest";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    bool timerRan = false;
    bool queuedRan = false;
    serialclock::Timer timer;
    timer.SetPeriod(20);
    timer.SetAction([&] { timerRan = true; });
    timer.SetMode(serialclock::Timer::ModeSingle);
    QTimer::singleShot(0, &app, [&] { queuedRan = true; });

    QElapsedTimer elapsed;
    elapsed.start();
    serialclock::Delay(100);

    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(queuedRan);
    EXPECT_EQ(timer.Mode(), serialclock::Timer::ModeOff);
    // The scale shortens real waits: at 1 the bound is 99 ms, at 0.05 it is 4 ms. One millisecond
    // is allowed for rounding.
    EXPECT_GE(elapsed.elapsed() * 1.0, 100 * serialclock::RealClock::Instance().Scale() - 1);
}

// The real wait for a condition ends once the event that makes it hold has been served.
TEST(RealClock, WaitForEndsOnTheEventThatMakesItsConditionHold) {
    int argc = 1;
    char name[] = "ClockTest";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    bool held = false;
    QTimer::singleShot(20, &app, [&] { held = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_TRUE(serialclock::Clock::Active().WaitFor(60000, [&] { return held; }));
    EXPECT_LT(elapsed.elapsed(), 30000);
    EXPECT_FALSE(serialclock::Clock::Active().WaitFor(20, [] { return false; }));
}

}  // namespace
