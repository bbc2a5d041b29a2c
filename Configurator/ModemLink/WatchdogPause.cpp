/*
 * Switches the watchdog off on construction and, if it was running, starts it again on
 * destruction, so the object's lifetime is the pause.
 */
#include "WatchdogPause.h"

#include "App.h"
#include "Communication.h"
#include "TimerControl.h"

WatchdogPause::WatchdogPause() {
    if (!App::mDeadlockTimer || App::mDeadlockTimer->Mode() == rb::Timer::ModeOff) return;
    mWasRunning = true;
    App::mDeadlockTimer->SetMode(rb::Timer::ModeOff);
}

WatchdogPause::~WatchdogPause() {
    // With no command active any more, the timer stays off.
    if (!mWasRunning || !App::mDeadlockTimer || Communication::GetBefehl() == 0) return;
    App::mDeadlockTimer->SetMode(rb::Timer::ModeSingle);
    App::mDeadlockTimer->Reset();
}
