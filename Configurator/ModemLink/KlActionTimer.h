#pragma once
// A framework timer whose every event calls action() of its target.
#include "ActionObject.h"
#include "Timer.h"

class KlActionTimer : public rb::Timer {
  public:
    // Without a target: tells the developer and calls nothing on its events.
    KlActionTimer();
    explicit KlActionTimer(ActionObject& target);

  protected:
    void Action() override;

  private:
    ActionObject* mActionObject = nullptr;
};
