#pragma once
// The modem-like serial ports udev knows: tty devices on a USB, PCI or PC-card parent, and
// Bluetooth (rfcomm) and IrDA (ircomm) lines, named through the naming table.
#include "SerialPortDescriptor.h"
#include "SerialPortNames.h"

#include <vector>

namespace serialclock {

class UdevSerialPorts {
  public:
    // Sorted by device path, numbers in natural order (ttyUSB2 before ttyUSB10).
    static std::vector<SerialPortDescriptor> List(const SerialPortNames& names);
};

}  // namespace serialclock
