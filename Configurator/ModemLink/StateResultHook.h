#pragma once
// Receives the text a step collected once its expected reply has arrived.
#include <QString>

class StateResultHook {
  public:
    virtual ~StateResultHook() = default;
    virtual void handleStateResult(const QString& reply) = 0;
};
