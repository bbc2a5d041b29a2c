#pragma once
// Ends an operator scan that its overall limit stopped: the searching row and the busy
// indicator go, and the user is asked whether to scan again.
#include "StateControlerTimeoutHook.h"

class klCopsTimeoutHandler : public StateControlerTimeoutHook {
  public:
    void handleTimeOut() override;
};
