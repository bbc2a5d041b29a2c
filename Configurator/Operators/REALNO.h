#pragma once
// A real network operator of the table networks.
#include "NetworkOperator.h"

class REALNO : public NetworkOperator {
  public:
    REALNO(qint32 id, qint32 mcc, qint32 mnc, const QString& name, CountryPtr country, const QString& groupID);
    // The MCC followed by the padded MNC.
    QString getOpsIDStr() const override;
    // Operators of one name and one non-empty group id are listed as one entry.
    virtual QString groupID() const { return mGroupID; }

  private:
    QString mGroupID;
};

using RealOperatorPtr = std::shared_ptr<const REALNO>;
using RealOperatorList = QList<RealOperatorPtr>;
