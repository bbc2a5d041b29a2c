#pragma once
// Judges the answer to a manual or automatic operator selection: records a confirmed
// manual choice, rebuilds the active-network popup around the selected network, and
// completes a pending band or operator reset of a Roamcrest card.
#include "StateResultHook.h"

class klCopsSetReplyHandler : public StateResultHook {
  public:
    void handleStateResult(const QString& reply) override;
    QString getPrettyOps(const QString& opsid) const;

  private:
    // True when a new selection run was started (try again).
    bool manualSelection(const QString& reply, int s);
    void automaticSelection(const QString& reply);
};
