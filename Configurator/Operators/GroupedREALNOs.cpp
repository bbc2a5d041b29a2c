/*
 * Presents a list of real operators as one entry: the first member lends its name, the record
 * counts are added up and the network codes are joined. An empty group has an empty name and a
 * count of 0.
 */
#include "GroupedREALNOs.h"

#include <QStringList>

GroupedREALNOs::GroupedREALNOs(const RealOperatorList& networks) : groupedNetworks(networks) {}

QString GroupedREALNOs::name() const { return groupedNetworks.isEmpty() ? QString() : groupedNetworks.first()->name(); }

qint32 GroupedREALNOs::getNumberOfConfigs() const {
    qint32 sum = 0;
    for (const auto& member : groupedNetworks) sum += member->getNumberOfConfigs();
    return sum;
}

// Members 262/1 and 262/6 with two-digit MNCs and the name "Net" give "Net (262-01, 262-06)".
QString GroupedREALNOs::getStringRepresentation() const {
    QStringList codes;
    for (const auto& member : groupedNetworks) codes << QString::number(member->mcc()) + "-" + member->get_full_mnc();
    return name() + " (" + codes.join(", ") + ")";
}

OperatorPtr GroupedREALNOs::getGroupedNetwork(qint32 index) const {
    if (index < 0 || index >= groupedNetworks.size()) return nullptr;
    return groupedNetworks.at(index);
}
