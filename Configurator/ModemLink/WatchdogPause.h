#pragma once
// While a window opened by a step of the legacy engine is up, the engine's deadlock
// watchdog does not run: the user's time is not the modem's. Afterwards a busy engine's
// watchdog starts its period again.
class WatchdogPause {
  public:
    WatchdogPause();
    ~WatchdogPause();
    WatchdogPause(const WatchdogPause&) = delete;
    WatchdogPause& operator=(const WatchdogPause&) = delete;

  private:
    bool mWasRunning = false;
};
