#pragma once
// A timer that sits in a window's control list: the framework Timer (Timer.h)
// under a control name and index, never drawn. Action runs as a user event.
#include <QWidget>
#include "Control.h"
#include "Timer.h"

namespace rb {

class TimerControl : public QWidget, public Control {
  Q_OBJECT
 public:
  TimerControl(rb::Window& window, const ControlPlace& place, int mode = Timer::ModeOff, qint64 periodMs = 1000);

  int Mode() const { return mTimer.Mode(); }
  void SetMode(int mode) { mTimer.SetMode(mode); }
  qint64 Period() const { return mTimer.Period(); }
  void SetPeriod(qint64 ms) { mTimer.SetPeriod(ms); }
  void Reset() { mTimer.Reset(); }

  std::function<void()> Action;

 private:
  rb::Timer mTimer;
};

}  // namespace rb
