#pragma once
// A virtual operator of the table mvnos, riding on a real operator's network.
#include "REALNO.h"

class MVNO : public NetworkOperator {
  public:
    // Country, MCC and MNC are the parent's; the parent must not be null.
    MVNO(qint32 id, const QString& name, RealOperatorPtr parent);
    // The same identifier as the parent's network.
    QString getOpsIDStr() const override;
    virtual RealOperatorPtr parentNO() const { return mParentNO; }

  private:
    RealOperatorPtr mParentNO;
};

using VirtualOperatorPtr = std::shared_ptr<const MVNO>;
using VirtualOperatorList = QList<VirtualOperatorPtr>;
