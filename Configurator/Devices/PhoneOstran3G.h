#pragma once
// The Ostran 3G data cards: radio-technology commands and the exact card model from the identity answer.
#include "klPhone.h"

class PhoneOstran3G : public klPhone {
  public:
    // The generic model carrying over the IMEI of the current model, if there is one.
    PhoneOstran3G();

    // "_OSSYS=1;_OPSYS=..." for the modes 0, 4, 17, 18 and 19; empty text otherwise.
    QString getBearerCommand(int32_t index) const;

    // The model text for GlobalsAndUtils::MODEL_ADD from the answer to "ATI3+CGSN"; for
    // the HSDPA modem family it also sets the two fields below.
    QString getDeviceDetail(const QString& answer);
    IdentifiedModel identifiedModel() const override;

    QString mOstranGeraeteNamen;
    int32_t mDeviceID_gsmCore = 0;
};
