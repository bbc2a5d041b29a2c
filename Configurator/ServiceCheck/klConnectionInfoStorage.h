#pragma once
// The stored connection records, one per SIM.
#include "klConnectionInfo.h"

#include <QList>
#include <memory>

class klConnectionInfoStorage {
  public:
    // Replaces the record of the same SIM, else appends it.
    void insertConnectionInfo(const std::shared_ptr<klConnectionInfo>& info);

    QList<std::shared_ptr<klConnectionInfo>> mInfos;
};
