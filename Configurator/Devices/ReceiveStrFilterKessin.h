#pragma once
// Removes the unsolicited message-waiting and network-indicator codes that Kessin devices mix into replies.
#include "ReceiveStrFilter.h"

class ReceiveStrFilterKessin : public ReceiveStrFilter {
  public:
    QString filterGarbage(const QString& text) const override;
};
