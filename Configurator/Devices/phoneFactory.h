#pragma once
// Chooses the device model from the device's identity answer during probing.
#include "klPhone.h"

#include <memory>

class phoneFactory {
  public:
    // A new PhoneOstran3G for an answer naming Ostran (GlobalsAndUtils::MODEL_ADD then
    // holds its model text), a new PhoneMotorola for one naming Motorola, otherwise the
    // current App::mPhone itself (a new klPhone with its IMEI when that is a Kessin model).
    std::shared_ptr<klPhone> createPhone(const QString& answer) const;
};
