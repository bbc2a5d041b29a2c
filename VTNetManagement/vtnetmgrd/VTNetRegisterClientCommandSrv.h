#pragma once
// The register-client request: a process of the caller's own is handed to the crash reporter.
#include "VTNetAbstractCommandSrv.h"

#include <sys/types.h>

class VTNetRegisterClientCommandSrv : public VTNetAbstractCommandSrv {
  public:
    int addParam(void* client) override;
    // 12 when the process is not the caller's (or the caller names another user).
    int exec() override;
    void* getReturnValue() override { return nullptr; }

  private:
    pid_t pid_ = 0;
};
