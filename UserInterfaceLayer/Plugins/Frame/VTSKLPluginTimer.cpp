/*
 * Replaces a running timer with a new repeating one, turning seconds into whole milliseconds: 2.0
 * becomes 2000.
 */
#include "VTSKLPluginTimer.h"

void VTSKLPluginTimer::start() {
    stop();
    timer = std::make_unique<serialclock::Timer>();
    timer->SetAction(action);
    timer->SetPeriod(qint64(intervalSeconds * 1000.0));
    timer->SetMode(serialclock::Timer::ModeMultiple);
}
