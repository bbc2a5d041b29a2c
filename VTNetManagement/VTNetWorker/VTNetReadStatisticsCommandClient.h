#pragma once
// Statistics request (type 6): always answered; on success the reply holds the 656-byte row.
#include "VTNetAbstractCommandClient.h"

class VTNetReadStatisticsCommandClient : public VTNetAbstractCommandClient {
  public:
    VTNetReadStatisticsCommandClient() = default;
    int exec() override;
    void* getReturnValue() override { return returnValue_ ? &*returnValue_ : nullptr; }
};
