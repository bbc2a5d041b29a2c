#pragma once
// The latest operator scan or selection on the modem port. A new run stops the one still
// going first, so two runs never tick on one port and no reply reaches the wrong run.
#include "KlStateControlerSerial.h"

#include <memory>

class ReplacingRun {
  public:
    // Builds the controller on the steps with the overall limit (and time-out hook, when
    // given) and starts it in place of the latest run.
    void start(const KlStateControlerSerial::Steps& steps, int32_t seconds,
               std::shared_ptr<StateControlerTimeoutHook> hook);
    // Stops the latest run without its hook.
    void cancel();
    KlStateControlerSerial* latest() const { return mLatest.get(); }

  private:
    std::shared_ptr<KlStateControlerSerial> mLatest;
    // A run's own reply or time-out hook may start the next run (the retry question), so
    // the replaced run must outlive that hook's return.
    std::shared_ptr<KlStateControlerSerial> mReplaced;
};
