#pragma once
// Turns the modem's network-list answer of an operator scan into rows of the main
// window's active-network popup, tidies the popup's fixed entries and ends the busy state.
#include "StateResultHook.h"

class klCopsReplyHandler : public StateResultHook {
  public:
    void handleStateResult(const QString& reply) override;
    QString getPrettyOps(const QString& opsid) const;
    // Multi-line answers joined into one comma-separated list.
    QString normalizeKessinAndMerlinReply(const QString& text) const;
    void insertNetworkToActiveNetworkPopupOnce(int index, const QString& row) const;
    QString normalizeY123Reply(const QString& text) const;

  private:
    // The answer from its "+cops:" on, in the standard layout.
    QString takeAnswer(const QString& reply) const;
    void tidyPopup() const;
};
