#pragma once
// The modem-like serial ports udev knows: tty devices on a USB parent, a PC card or a PCI
// device that is no plain serial controller, and Bluetooth (rfcomm) and IrDA (ircomm) lines;
// never the kernel's console nor the machine's own UARTs.
#include "SerialPortDescriptor.h"
#include "SerialPortNames.h"

#include <vector>

#include <sys/types.h>

struct udev_device;

namespace serialclock {

class UdevSerialPorts {
  public:
    // Sorted by device path, numbers in natural order (ttyUSB2 before ttyUSB10).
    static std::vector<SerialPortDescriptor> List(const SerialPortNames& names);
    // The name of one tty device as the list gives it (not yet sanitised), or "" when it is no
    // port the list holds.
    static QString PortName(udev_device* tty, const SerialPortNames& names);
    // The sanitised name of the tty with this character device number, or "" when it is none
    // of these ports.
    static QString NameOfNode(dev_t node, const SerialPortNames& names);
};

}  // namespace serialclock
