#pragma once
// The observer as the agent runs it: a device that powers on (after sleep) decides by
// "AppStartsWhenPCCardInAndSystemAwakes", and a launch by name closes the wake-up window.
#include "VTSKLDeviceObserver.h"

#include <functional>

class VTSKLAgentObserver : public VTSKLDeviceObserver {
    Q_OBJECT
  public:
    explicit VTSKLAgentObserver(std::optional<QString> menuExtraBundle = defaultMenuExtraBundle());
    void devicePoweredOn(const QString& path) override;
    void setWakeupFinished(std::function<void()> wakeupFinished) { wakeupFinished_ = std::move(wakeupFinished); }

  protected:
    void launchedByName() override;

  private:
    std::function<void()> wakeupFinished_;
};
