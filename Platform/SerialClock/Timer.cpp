#include "Timer.h"

#include <QtDebug>

namespace serialclock {

Timer::Timer(QObject* parent) : QObject(parent) {}

Timer::~Timer() = default;

void Timer::SetMode(int mode) {
    if (mode != ModeSingle && mode != ModeMultiple) mode = ModeOff;
    if (mode == mMode) return;
    mMode = mode;
    if (mMode == ModeOff)
        Clock::Active().Cancel(*this);
    else
        Arm();
}

void Timer::SetPeriod(qint64 ms) {
    if (ms < 1) {
        qWarning("Timer: period %lld ms taken as 1 ms", static_cast<long long>(ms));
        ms = 1;
    }
    mPeriod = ms;
    if (mMode != ModeOff) Arm();
}

void Timer::Reset() {
    if (mMode != ModeOff) Arm();
}

void Timer::Action() {
    if (mHandler) mHandler();
}

void Timer::Arm() { Clock::Active().Schedule(*this, mPeriod); }

void Timer::ClockDue() {
    // Settle the next event before the action runs, so that the action may change the
    // timer (or delete it) freely.
    if (mMode == ModeSingle)
        mMode = ModeOff;
    else if (mMode == ModeMultiple)
        Arm();
    else
        return;
    Action();
}

}  // namespace serialclock
