#pragma once
// The Novatel cards: the "$nwrat=" radio-technology command.
#include "klPhone.h"

class PhoneNovatel : public klPhone {
  public:
    QString getBearerCommand(int32_t index) const;

    // "$nwrat=" with the values of the modes 0, 17 and 18; empty text for any other mode,
    // which the command has no values for. The BandLuxe cards use the same command.
    static QString nwratCommand(int32_t index);
};
