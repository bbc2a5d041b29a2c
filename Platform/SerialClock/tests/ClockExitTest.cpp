// A timer that outlives the statics made after it: held by a static made before the real clock's
// first use, it is destroyed during the process's exit after those of the clock, as plug-ins Qt
// unloads at the exit are. The binary's exit is part of the case: it must end cleanly.
#include "SerialClock/Clock.h"
#include "SerialClock/Timer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<serialclock::Timer>& heldUntilExit() {
    static std::unique_ptr<serialclock::Timer> timer;
    return timer;
}

TEST(RealClockAtExit, ATimerStillScheduledWhenTheProcessEndsIsDestroyedCleanly) {
    int argc = 1;
    char name[] = "ClockExitTest";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    std::unique_ptr<serialclock::Timer>& timer = heldUntilExit();
    timer = std::make_unique<serialclock::Timer>();
    timer->SetMode(serialclock::Timer::ModeMultiple);  // the clock's first use
    EXPECT_EQ(timer->Mode(), serialclock::Timer::ModeMultiple);
}

}  // namespace
