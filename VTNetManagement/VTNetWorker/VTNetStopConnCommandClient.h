#pragma once
// Stop request (type 2); with props bit 1 it waits for the connection-status message.
#include "VTNetAbstractCommandClient.h"

class VTNetStopConnCommandClient : public VTNetAbstractCommandClient {
  public:
    VTNetStopConnCommandClient() = default;
    int exec() override;
    void* getReturnValue() override { return nullptr; }
};
