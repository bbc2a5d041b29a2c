#pragma once
// The ZTE devices: the IMEI query alone and the "+ZSNT=" radio-technology command.
#include "klPhone.h"

class PhoneZTE : public klPhone {
  public:
    QString getATI3plusCGSNCommand() const override;
    // "+ZSNT=..." for the modes 17, 18 and 19; empty text otherwise.
    QString getBearerCommand(int32_t index) const;
};
