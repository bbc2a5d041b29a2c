#pragma once
// A framework timer whose every event calls stopNow() of its target.
#include "StopAbleObject.h"
#include "Timer.h"

#include <cstdint>

class klStopTimer : public rb::Timer {
  public:
    // Period: seconds x 1000 ms; the mode stays as it is.
    klStopTimer(StopAbleObject& target, int32_t seconds);

  protected:
    void Action() override;

  private:
    StopAbleObject* mObjToStop;
};
