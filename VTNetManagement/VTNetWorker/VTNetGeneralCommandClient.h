#pragma once
// Requests of types 7 to 11: the header's value 1 and value 2 go out and come back.
#include "VTNetAbstractCommandClient.h"

class VTNetGeneralCommandClient : public VTNetAbstractCommandClient {
  public:
    explicit VTNetGeneralCommandClient(VTNetMessageTypes type, int value = 0) : type_(type), value_(uint32_t(value)) {}
    int exec() override;
    void* getReturnValue() override { return returnValue_ ? &*returnValue_ : nullptr; }
    uint32_t getValue() const { return value_; }
    uint32_t getValue2() const { return value2_; }

  private:
    VTNetMessageTypes type_;
    uint32_t value_;
    uint32_t value2_ = 0;
};
