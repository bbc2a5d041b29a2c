#pragma once
// The BandLuxe cards: the IMEI query alone and the Novatel radio-technology command.
#include "klPhone.h"

class PhoneBandLuxe : public klPhone {
  public:
    QString getATI3plusCGSNCommand() const override;
    QString getBearerCommand(int32_t index) const;
};
