#pragma once
// The Huawei E270, E870, E17X and E272 devices: their own "^SYSCFG=" values, without a firmware test.
#include "PhoneHuawei.h"

class PhoneHuaweiE270 : public PhoneHuawei {
  public:
    // The command of the modes 0, 17, 18 and 19; empty text otherwise.
    QString getBearerCommand(const QString& firmware, int32_t index) const override;
};
