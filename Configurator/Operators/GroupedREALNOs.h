#pragma once
// Several real operators of one name and one group id, shown as one list entry.
#include "REALNO.h"

class GroupedREALNOs : public GroupedNetworksOrNetworkOperator {
  public:
    explicit GroupedREALNOs(const RealOperatorList& networks);
    QString name() const override;
    qint32 getNumberOfConfigs() const override;
    QString getStringRepresentation() const;
    // Null for an index outside the group.
    OperatorPtr getGroupedNetwork(qint32 index) const;
    // The group's own list: changing it changes the group.
    RealOperatorList& getGroupedNetworks() { return groupedNetworks; }
    const RealOperatorList& getGroupedNetworks() const { return groupedNetworks; }

  private:
    RealOperatorList groupedNetworks;
};
