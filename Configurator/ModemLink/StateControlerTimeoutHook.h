#pragma once
// Called when a step controller's overall time-out stops its run.
class StateControlerTimeoutHook {
  public:
    virtual ~StateControlerTimeoutHook() = default;
    virtual void handleTimeOut() = 0;
};
