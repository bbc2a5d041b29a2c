#pragma once
// Ends an operator selection that got no answer within its overall limit: the reason row,
// the busy indicator and the waiting window go, and the popup takes picks again.
#include "StateControlerTimeoutHook.h"

class klCopsSetTimeoutHandler : public StateControlerTimeoutHook {
  public:
    void handleTimeOut() override;
};
