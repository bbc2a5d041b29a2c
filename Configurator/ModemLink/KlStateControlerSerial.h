#pragma once
// The step controller the configurator makes, with its two initialisers.
#include "Statecontroler.h"

class KlStateControlerSerial : public Statecontroler {
  public:
    // The same as initStatecontroler; the caller's array is not changed.
    void initKlStateControlerSerial(const Steps& steps, int32_t stoptimeoutsec);
    // For links over infrared: steps on a port whose system name holds "Irda" get four
    // times their time-out, and the run four times its overall time-out.
    void klStateControlerSerialtemp(const Steps& steps, int32_t seconds);
    void stopnow() { stopNow(); }
};
