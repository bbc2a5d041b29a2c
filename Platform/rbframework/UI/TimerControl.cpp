/*
 * Ties a Timer to a control that is never shown; mode is set last, so period and action are
 * already in place.
 */
#include "TimerControl.h"

#include "Window.h"

namespace rb {

TimerControl::TimerControl(rb::Window& window, const ControlPlace& place, int mode, qint64 periodMs)
    : QWidget(&window.Content()), Control(*this, window, place), mTimer(this) {
  SetVisible(false);
  mTimer.SetPeriod(periodMs);
  mTimer.SetAction([this] { Raise(Action, true); });
  mTimer.SetMode(mode);
}

}  // namespace rb
