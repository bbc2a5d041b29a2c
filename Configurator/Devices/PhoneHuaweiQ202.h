#pragma once
// The Huawei Q202: its own "^SYSCFG=" values, without a firmware test; UMTS is asked like GPRS.
#include "PhoneHuawei.h"

class PhoneHuaweiQ202 : public PhoneHuawei {
  public:
    // The command of the modes 0, 17, 18 and 19; empty text otherwise.
    QString getBearerCommand(const QString& firmware, int32_t index) const override;
};
