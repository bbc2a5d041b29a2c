#pragma once
// The daemon's manager: the command server run on the main run loop until a stop is asked for
// by signal. Interface sessions and their storage attach here.
#include "VTCommandManager.h"

struct VTNetSessionMgrEnv;

class VTSessionsManager : public VTCommandManager {
  public:
    void setEnv(VTNetSessionMgrEnv* env) { env_ = env; }
    void start();
    // Runs slices of one check interval until checkStatus says stop.
    void run();
    // Stop flag: stops and answers false. Store flag: cleared (sessions are stored there).
    bool checkStatus();
    void stop();

    // No interface sessions are kept yet, so network events change nothing here.
    void fireConfigChanged() override {}
    void fireIfChanged(VTIfNet**) override {}
    void fireIfStatusChanged(VTIfNet**) override {}

  private:
    VTNetSessionMgrEnv* env_ = nullptr;
};
