#include "VTSKLPluginTimer.h"

// The parent of the running timers. Made after the real clock, it is destroyed before the clock
// at the process's exit, and its running timers with it.
static QObject& runningTimers() {
    serialclock::RealClock::Instance();
    static QObject parent;
    return parent;
}

void VTSKLPluginTimer::start() {
    stop();
    timer = new serialclock::Timer(&runningTimers());
    timer->SetAction(action);
    timer->SetPeriod(qint64(intervalSeconds * 1000.0));
    timer->SetMode(serialclock::Timer::ModeMultiple);
}
