#pragma once
// The Motorola phones: their own identity query and its reply rules.
#include "klPhone.h"

class PhoneMotorola : public klPhone {
  public:
    // "ATI2" + GMI + SK + GMM + AT_CR.
    QString getGMR_GMI_GMM() const override;
    // The base parse with BRAND "MOTOROLA" when the reply names the maker; no firmware
    // for the z8 and V8 models.
    void extractGMR_GMI_GMM(const QString& reply) override;
};
