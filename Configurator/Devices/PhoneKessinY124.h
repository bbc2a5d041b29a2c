#pragma once
// The Kessin data cards Y124, Y146 and Y147: their indicator position, "+cfun=" radio-technology command and init text.
#include "PhoneKessinCIND_Device.h"

class SKLProfile;

class PhoneKessinY124 : public PhoneKessinCIND_Device {
  public:
    // A copy of `source` that shares its device identifier table, as the base class makes it.
    explicit PhoneKessinY124(const klPhone& source);

    QString build_Ethernet_InitStr() const;
    // Leaves the profile as it is.
    bool loadIntoSKLProfile(SKLProfile& profile) const;
    // "+cfun=..." for the modes 0, 4, 17, 18 and 19; empty text otherwise.
    QString getBearerCommand(int32_t index) const;
    // The init-string builder takes the card's own "+cfun=" command.
    QString ownBearerCommand(int32_t mode) const override;
    // The manual operator selection falls back to automatic.
    bool selectsOperatorWithFallback() const override;
    // The card is not measured before its first network check.
    bool skipsFirstSignalMeasurement() const override;
    // The device part of the init command: "V1E1".
    QString getDeviceInit() const;

  protected:
    // The cards read the second value while no list of names has said otherwise.
    int defaultSignalPlace() const override;
};
