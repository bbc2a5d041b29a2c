/*
 * Runs the timer against a virtual clock, so hours of waiting cost no real time. In each test a
 * clock and a log come first, then timers whose actions append their name and the clock's current
 * time; Advance moves time on, and the log is compared with the events that were due. The timers
 * are not handed the clock, but it is declared before them and so outlives the ones the test's
 * scope owns. Logged builds the usual timer, and ModeCase feeds one table of modes through a
 * single parameterized test.
 */
#include "NamedCases.h"
#include "SerialClock/Clock.h"
#include "SerialClock/Timer.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::pair<std::string, qint64>>;

// A timer that logs its events with the virtual time they came at.
std::unique_ptr<serialclock::Timer> Logged(Log& log, const std::string& name, serialclock::VirtualClock& clock,
                                           qint64 period, int mode) {
    auto timer = std::make_unique<serialclock::Timer>();
    timer->SetPeriod(period);
    // The name is copied because callers pass a literal, whose temporary string is gone once this
    // function returns. The log and the clock are held by reference and must outlive the timer.
    timer->SetAction([&log, name, &clock] { log.emplace_back(name, clock.Now()); });
    // The mode comes last, so the period and the action are in place before the timer starts to
    // count.
    timer->SetMode(mode);
    return timer;
}

TEST(Timer, StartsOffWithOneSecondAndNeverFires) {
    serialclock::VirtualClock clock;
    Log log;
    serialclock::Timer timer;
    timer.SetAction([&] { log.emplace_back("fired", clock.Now()); });
    EXPECT_EQ(timer.Mode(), serialclock::Timer::ModeOff);
    EXPECT_EQ(timer.Period(), 1000);
    clock.Advance(10000);
    EXPECT_TRUE(log.empty());
}

struct ModeCase {
    const char* name;
    int mode;
    qint64 advance;
    Log expected;
    // The mode read back after the advance: a single shot has switched itself off, and an unknown
    // mode such as 7 reads as off.
    int modeAfter;
};

using namedcases::PrintTo;

class TimerModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(TimerModes, FireAsTheirModeSays) {
    const ModeCase& c = GetParam();
    serialclock::VirtualClock clock;
    Log log;
    auto timer = Logged(log, "t", clock, 400, c.mode);
    clock.Advance(c.advance);
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(timer->Mode(), c.modeAfter);
}

// Each case runs with a period of 400. Single gets 2000, room for five events, and must log one;
// Multiple gets 1300, which holds three periods with 100 left over.
INSTANTIATE_TEST_SUITE_P(
    Table, TimerModes,
    ::testing::Values(
        ModeCase{"Single", serialclock::Timer::ModeSingle, 2000, {{"t", 400}}, serialclock::Timer::ModeOff},
        ModeCase{"Multiple",
                 serialclock::Timer::ModeMultiple,
                 1300,
                 {{"t", 400}, {"t", 800}, {"t", 1200}},
                 serialclock::Timer::ModeMultiple},
        ModeCase{"Off", serialclock::Timer::ModeOff, 2000, {}, serialclock::Timer::ModeOff},
        ModeCase{"UnknownIsOff", 7, 2000, {}, serialclock::Timer::ModeOff}),
    namedcases::byName);

TEST(Timer, PeriodChangeWhileRunningCountsAgainFromNow) {
    serialclock::VirtualClock clock;
    Log log;
    auto timer = Logged(log, "t", clock, 1000, serialclock::Timer::ModeMultiple);
    clock.Advance(700);
    // The 700 already counted are dropped: the next events are due at 700 + 500 = 1200 and at
    // 1700, and the test ends at 1800, before the one at 2200.
    timer->SetPeriod(500);
    EXPECT_EQ(timer->Period(), 500);
    clock.Advance(1100);
    EXPECT_EQ(log, (Log{{"t", 1200}, {"t", 1700}}));
}

TEST(Timer, ResetRestartsTheCountAndLeavesAnOffTimerOff) {
    serialclock::VirtualClock clock;
    Log log;
    auto running = Logged(log, "running", clock, 1000, serialclock::Timer::ModeSingle);
    auto off = Logged(log, "off", clock, 1000, serialclock::Timer::ModeOff);
    clock.Advance(900);
    running->Reset();
    off->Reset();
    // This reaches 1800, past the first due time of 1000, so an empty log proves the restart. The
    // new due time is 900 + 1000 = 1900.
    clock.Advance(900);
    EXPECT_TRUE(log.empty());
    clock.Advance(100);
    EXPECT_EQ(log, (Log{{"running", 1900}}));
}

TEST(Timer, SettingTheSameModeAgainKeepsTheCount) {
    serialclock::VirtualClock clock;
    Log log;
    auto timer = Logged(log, "t", clock, 1000, serialclock::Timer::ModeMultiple);
    clock.Advance(600);
    // A restart here would move the event from 1000 to 1600, beyond the end of the test.
    timer->SetMode(serialclock::Timer::ModeMultiple);
    clock.Advance(400);
    EXPECT_EQ(log, (Log{{"t", 1000}}));
}

TEST(Timer, SwitchedOffBeforeItsEventNeverCallsItsAction) {
    serialclock::VirtualClock clock;
    Log log;
    auto timer = Logged(log, "t", clock, 1000, serialclock::Timer::ModeSingle);
    clock.Advance(999);
    timer->SetMode(serialclock::Timer::ModeOff);
    clock.Advance(5000);
    EXPECT_TRUE(log.empty());
}

TEST(Timer, PeriodBelowOneMillisecondIsOneMillisecond) {
    serialclock::VirtualClock clock;
    Log log;
    auto timer = Logged(log, "t", clock, 0, serialclock::Timer::ModeSingle);
    EXPECT_EQ(timer->Period(), 1);
    clock.Advance(1);
    EXPECT_EQ(log, (Log{{"t", 1}}));
}

TEST(Timer, ActionMayRearmOrDeleteItsOwnTimer) {
    serialclock::VirtualClock clock;
    Log log;
    auto rearmed = std::make_unique<serialclock::Timer>();
    rearmed->SetPeriod(100);
    rearmed->SetAction([&] {
        log.emplace_back("rearmed", clock.Now());
        // Events at 100 and 200 arm the timer again, the one at 300 does not, which ends the
        // chain.
        if (clock.Now() < 300) rearmed->SetMode(serialclock::Timer::ModeSingle);
    });
    rearmed->SetMode(serialclock::Timer::ModeSingle);

    auto* doomed = new serialclock::Timer;
    doomed->SetPeriod(150);
    doomed->SetAction([&] {
        log.emplace_back("doomed", clock.Now());
        // The delete is the last statement, so the action touches nothing once its timer is gone.
        // The timer repeats, so a later entry at 300 would show that it had survived.
        delete doomed;
    });
    doomed->SetMode(serialclock::Timer::ModeMultiple);

    clock.Advance(1000);
    EXPECT_EQ(log, (Log{{"rearmed", 100}, {"doomed", 150}, {"rearmed", 200}, {"rearmed", 300}}));
}

// The shape of an operator scan: two steps of 80 s and 110 s ticking, an overall stop
// after 300 s, a watchdog restarted on each step, and a one-second reply poll.
TEST(Timer, ThreeHundredSecondSequenceRunsInVirtualTimeInDueOrder) {
    serialclock::VirtualClock clock;
    Log log;
    QElapsedTimer real;
    real.start();

    auto poll = Logged(log, "poll", clock, 1000, serialclock::Timer::ModeMultiple);
    auto watchdog = Logged(log, "watchdog", clock, 50000, serialclock::Timer::ModeSingle);
    auto stop = std::make_unique<serialclock::Timer>();
    auto step = std::make_unique<serialclock::Timer>();
    step->SetPeriod(80000);
    step->SetAction([&] {
        log.emplace_back("step", clock.Now());
        // The new period counts from this event, so the second step comes at 80000 + 110000 =
        // 190000. A third would be due at 300000, but the stop action runs first at that moment
        // and switches the steps off.
        step->SetPeriod(110000);
        // The watchdog fired at 50000 and is off by the first step, so this leaves it off and the
        // log holds it once.
        watchdog->Reset();
    });
    step->SetMode(serialclock::Timer::ModeMultiple);
    stop->SetPeriod(300000);
    stop->SetAction([&] {
        log.emplace_back("stop", clock.Now());
        step->SetMode(serialclock::Timer::ModeOff);
        poll->SetMode(serialclock::Timer::ModeOff);
    });
    stop->SetMode(serialclock::Timer::ModeSingle);

    // Time runs 100 s past the stop, to show that nothing fires after it.
    clock.Advance(400000);

    Log named;
    int polls = 0;
    for (const auto& entry : log) {
        if (entry.first == "poll")
            ++polls;
        else
            named.push_back(entry);
    }
    EXPECT_EQ(named, (Log{{"watchdog", 50000}, {"step", 80000}, {"step", 190000}, {"stop", 300000}}));
    // The stop timer was scheduled first, so it beats the poll due at the same moment.
    EXPECT_EQ(polls, 299);
    for (size_t i = 1; i < log.size(); ++i) EXPECT_LE(log[i - 1].second, log[i].second);
    EXPECT_LT(real.elapsed(), 1000);
}

}  // namespace
