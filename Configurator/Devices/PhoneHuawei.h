#pragma once
// The Huawei data cards: firmware-age tests and the "^SYSCFG=" radio-technology command of the older cards.
#include "klPhone.h"

class PhoneHuawei : public klPhone {
  public:
    // "^SYSCFG=<mode>,<order>,40000000,1,2" when the firmware of the current model's
    // device (App::mPhone->mModemID) is recent enough; empty text otherwise.
    virtual QString getBearerCommand(const QString& firmware, int32_t index) const;

    // The number of separator-delimited fields of the text.
    int32_t get_number_of_digits(const QString& text, const QString& separator) const;

    // Firmware-age tests: 1 older than the reference, 0 not older, -1 not decidable.
    // Versions compare field by field ("." separated, as numbers); the first field that
    // differs decides.
    int32_t is_firmware_old_e620(const QString& version, const QString& reference) const;
    int32_t is_firmware_old_e610(const QString& firmware) const;
    int32_t is_firmware_old_e600(const QString& firmware) const;
};
