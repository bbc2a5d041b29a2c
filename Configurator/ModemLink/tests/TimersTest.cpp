// The action and stop timers drive their targets on the clock.
#include "ActionObject.h"
#include "Clock.h"
#include "KlActionTimer.h"
#include "ScriptedResponder.h"
#include "StopAbleObject.h"
#include "klStopTimer.h"

#include <gtest/gtest.h>

namespace {

// Counts the calls that the action timer and the stop timer make to one object, which stands in
// for a controller by taking both roles. The clock is virtual and created before the timers, so an
// Advance fires whatever falls due within it.
struct Target : ActionObject, StopAbleObject {
    void action() override { ++actions; }
    void stopNow() override { ++stops; }
    int actions = 0;
    int stops = 0;
};

TEST(TimersTest, TimersCallTheirTargetsEveryPeriodUntilSwitchedOff) {
    rb::VirtualClock clock;
    Target target;
    // The limit is given in seconds, while Period counts milliseconds.
    klStopTimer stop(target, 300);
    EXPECT_EQ(stop.Period(), 300000);
    KlActionTimer tick(target);
    tick.SetPeriod(1000);
    tick.SetMode(rb::Timer::ModeMultiple);
    stop.SetMode(rb::Timer::ModeMultiple);
    // Ticks fall at 1,000, 2,000 and 3,000 ms; the half period left over gives no call.
    clock.Advance(3500);
    EXPECT_EQ(target.actions, 3);
    EXPECT_EQ(target.stops, 0);
    tick.SetMode(rb::Timer::ModeOff);
    // The clock ends at 303,500 ms, past the stop timer's first period but well before its second
    // at 600,000.
    clock.Advance(300000);
    EXPECT_EQ(target.actions, 3);
    EXPECT_EQ(target.stops, 1);
}

TEST(TimersTest, TimerOffBeforeItsFirstEventNeverCallsAndOneWithoutTargetTellsTheDeveloper) {
    rb::VirtualClock clock;
    rb::ScriptedResponder responder;
    Target target;
    klStopTimer stop(target, 2);
    stop.SetMode(rb::Timer::ModeSingle);
    stop.SetMode(rb::Timer::ModeOff);
    clock.Advance(10000);
    EXPECT_EQ(target.stops, 0);

    // Built without a target, it reports the mistake when it fires instead of calling anything.
    KlActionTimer orphan;
    orphan.SetMode(rb::Timer::ModeMultiple);
    clock.Advance(5000);
    EXPECT_EQ(responder.Messages(),
              QStringList{QStringLiteral("please call the constructor of klAtionTimer with one parameter!")});
}

}  // namespace
