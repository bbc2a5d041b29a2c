#pragma once
// Start request (type 1): the reply carries the new connection's service id; with props bit 1
// the connection-status message follows.
#include "VTNetAbstractCommandClient.h"

class VTNetStartConnCommandClient : public VTNetAbstractCommandClient {
  public:
    VTNetStartConnCommandClient() = default;
    int exec() override;
    void* getReturnValue() override { return returnValue_ ? &*returnValue_ : nullptr; }
};
