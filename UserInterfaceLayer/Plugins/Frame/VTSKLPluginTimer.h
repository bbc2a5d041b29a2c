#pragma once
// The repeating refresh timer of a plug-in on the suite's clock: starting it first stops a running
// one, so at most one runs; stopping forgets it. The process's exit stops a running one while the
// clock still lives: the host's plug-ins are destroyed only after it.
#include "SerialClock/Timer.h"

#include <QPointer>

#include <functional>

class VTSKLPluginTimer {
  public:
    VTSKLPluginTimer(double intervalSeconds, std::function<void()> action)
        : intervalSeconds(intervalSeconds), action(std::move(action)) {}
    ~VTSKLPluginTimer() { stop(); }
    VTSKLPluginTimer(const VTSKLPluginTimer&) = delete;
    VTSKLPluginTimer& operator=(const VTSKLPluginTimer&) = delete;

    void start();
    void stop() { delete timer.data(); }
    bool isRunning() const { return !timer.isNull(); }

  private:
    double intervalSeconds;
    std::function<void()> action;
    QPointer<serialclock::Timer> timer;
};
