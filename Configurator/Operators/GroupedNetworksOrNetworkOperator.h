#pragma once
// The common view of one operator and of a group of operators in the selection lists.
#include <QString>
#include <memory>

class GroupedNetworksOrNetworkOperator {
  public:
    virtual ~GroupedNetworksOrNetworkOperator() = default;
    virtual QString name() const = 0;
    virtual qint32 getNumberOfConfigs() const = 0;
};

using GroupedOrOperatorPtr = std::shared_ptr<const GroupedNetworksOrNetworkOperator>;
