/*
 * Calls stopNow on its target when the period runs out; the target must outlive the timer.
 */
#include "klStopTimer.h"

klStopTimer::klStopTimer(StopAbleObject& target, int32_t seconds) : mObjToStop(&target) {
    // Widening before the multiplication keeps large second counts from overflowing 32 bits.
    SetPeriod(static_cast<qint64>(seconds) * 1000);
}

void klStopTimer::Action() { mObjToStop->stopNow(); }
