#pragma once
// The Huawei E220, E800 and E169/E180 sticks and cards: their own "^SYSCFG=" values, without a firmware test.
#include "PhoneHuawei.h"

class PhoneHuaweiE220 : public PhoneHuawei {
  public:
    // The command of the modes 0, 17, 18 and 19; empty text otherwise.
    QString getBearerCommand(const QString& firmware, int32_t index) const override;
};
