/*
 * Gives plug-ins their shared behaviour: ordering by two numbers, a service lookup, status
 * messages to a delegate and a property map.
 */
#include "VTSKLAbstractPlugin.h"

namespace {
// Compares instead of subtracting, because an unsigned 2 - 5 would wrap to a large positive
// number.
int compare(unsigned mine, unsigned theirs) { return mine < theirs ? -1 : mine > theirs ? 1 : 0; }
}  // namespace

int VTSKLAbstractPlugin::compareByOrder(const VTSKLAbstractPlugin& other) const {
    return compare(getOrder(), other.getOrder());
}

int VTSKLAbstractPlugin::compareByPriority(const VTSKLAbstractPlugin& other) const {
    return compare(getPriority(), other.getPriority());
}

// A plug-in that reports no service list supports nothing.
bool VTSKLAbstractPlugin::isSupportService(unsigned service) {
    const std::optional<QList<unsigned>> services = getServices();
    return services && services->contains(service);
}

void VTSKLAbstractPlugin::sendStatusMsg(StatusSelector selector, unsigned type, QObject* sender) {
    if (delegate && selector) (delegate->*selector)(type, sender);
}

void VTSKLAbstractPlugin::setProperty(const QString& key, const QVariant& value) {
    if (value.isValid())
        properties.insert(key, value);
    else
        properties.remove(key);
}
