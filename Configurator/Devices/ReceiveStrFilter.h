#pragma once
// Base of the filters that clean received modem text before the reply tests; keeps every text.
#include <QString>

class ReceiveStrFilter {
  public:
    virtual ~ReceiveStrFilter() = default;
    virtual QString filterGarbage(const QString& text) const;
};
