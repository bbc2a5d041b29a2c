#pragma once
// The repeating refresh timer of a plug-in on the suite's clock: starting it first stops a running
// one, so at most one runs; stopping forgets it.
#include "SerialClock/Timer.h"

#include <functional>
#include <memory>

class VTSKLPluginTimer {
  public:
    VTSKLPluginTimer(double intervalSeconds, std::function<void()> action)
        : intervalSeconds(intervalSeconds), action(std::move(action)) {}

    void start();
    void stop() { timer.reset(); }
    bool isRunning() const { return timer != nullptr; }

  private:
    double intervalSeconds;
    std::function<void()> action;
    std::unique_ptr<serialclock::Timer> timer;
};
