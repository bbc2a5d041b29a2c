#pragma once
// The Sierra Wireless cards: a plain attention command at power-on and the "!selrat" radio-technology command.
#include "klPhone.h"

class PhoneSierraWireless : public klPhone {
  public:
    QString getATplusCFUNCommand() const override;

    // "!band=0;" and the access-technology and mode selection of the mode, followed by
    // "!UARTOnly" unless the current App::mPhone is an AirCard 875. Only "!band=0;" for a
    // GlobalsAndUtils::FIRMWARE holding "U1_0_". The firmware argument is not read.
    QString getBearerCommand(const QString& firmware, int32_t index) const;
};
