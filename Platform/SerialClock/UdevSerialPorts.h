#pragma once
// The modem-like serial ports udev knows: tty devices on a USB, PCI or PC-card parent, and
// Bluetooth (rfcomm) and IrDA (ircomm) lines, named through the naming table.
#include "SerialPortDescriptor.h"
#include "SerialPortNames.h"

#include <vector>

struct udev_device;

namespace serialclock {

class UdevSerialPorts {
  public:
    // Sorted by device path, numbers in natural order (ttyUSB2 before ttyUSB10).
    static std::vector<SerialPortDescriptor> List(const SerialPortNames& names);
    // The name of one tty device as the list gives it (not yet sanitised), or "" when it is no
    // port the list holds.
    static QString PortName(udev_device* tty, const SerialPortNames& names);
};

}  // namespace serialclock
