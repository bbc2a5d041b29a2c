/*
 * Copies a service's identity, serial ports and Ethernet interface once, at construction.
 */
#include "VTIODevice.h"

VTIODevice::VTIODevice(const iokit::IOService& service) { collectDataOfServiceEntry(service); }

void VTIODevice::collectDataOfServiceEntry(const iokit::IOService& service) {
    // An empty product name leaves _name unset.
    if (!service.identity.productName.isEmpty()) _name = service.identity.productName;
    _vendorID = static_cast<int32_t>(service.identity.vendor);
    _productID = static_cast<int32_t>(service.identity.product);
    static const QString callout = QStringLiteral("/dev/cu.");
    // Cuts the first eight characters: "/dev/cu.HUAWEIMobile-Modem" becomes "HUAWEIMobile-Modem".
    for (const iokit::IOSerialBSDClient& port : iokit::IOSerialBSDClients(service))
        _ports << port.calloutDevice.mid(callout.size());
    _ethernetInterfaceName = iokit::IOEthernetInterfaceName(service);
}
