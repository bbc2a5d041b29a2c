#pragma once
// The Alcatel OT-S920: the IMEI query alone.
#include "klPhone.h"

class PhoneAlcatelOTS920 : public klPhone {
  public:
    QString getATI3plusCGSNCommand() const override;
};
