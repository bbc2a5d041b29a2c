#pragma once
// The pseudo-operator of the user-entered access settings.
#include "NetworkOperator.h"

class CustomSettingsOperator : public NetworkOperator {
  public:
    CustomSettingsOperator();
    QString getOpsIDStr() const override { return "00001"; }
};
