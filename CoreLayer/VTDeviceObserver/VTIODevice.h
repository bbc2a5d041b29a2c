#pragma once
// One device of the registry as the device manager sees it: product name, ids, serial ports (by
// the naming table's names) and Ethernet interface.
#include "IOKit.h"

#include <QString>
#include <QStringList>

#include <optional>

class VTIODevice {
  public:
    explicit VTIODevice(const iokit::IOService& service);

    const std::optional<QString>& name() const { return _name; }
    int32_t vendorID() const { return _vendorID; }
    int32_t productID() const { return _productID; }
    const QStringList& ports() const { return _ports; }
    const std::optional<QString>& ethernetInterfaceName() const { return _ethernetInterfaceName; }

  private:
    void collectDataOfServiceEntry(const iokit::IOService& service);

    std::optional<QString> _name;
    int32_t _vendorID = 0;
    int32_t _productID = 0;
    QStringList _ports;
    std::optional<QString> _ethernetInterfaceName;
};
