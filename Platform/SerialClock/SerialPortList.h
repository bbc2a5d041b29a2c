#pragma once
// The system's list of serial ports: modem-like tty devices from udev, plus the ports of
// SKL_EXTRA_SERIAL_PORTS ("path=name;path=name"), or a list put in by a test.
#include "SerialPortDescriptor.h"

#include <optional>
#include <vector>

namespace serialclock {

class SerialPortList {
  public:
    // Reads the system's ports afresh and returns how many there are. Port() then answers
    // from this reading, so indices stay valid until the next Count().
    static int Count();
    // Port `index` (0-based) of the last reading (reading once if none was taken yet);
    // none outside the list.
    static std::optional<SerialPortDescriptor> Port(int index);
    // A fresh reading of all ports, in a stable order (device path, then extra ports).
    static std::vector<SerialPortDescriptor> Read();

    // Tests: the given ports stand for the udev ones until Reset().
    static void Inject(std::vector<SerialPortDescriptor> ports);
    // Back to start values: udev ports, no reading taken.
    static void Reset();

    // The ports named by SKL_EXTRA_SERIAL_PORTS; malformed entries are skipped and logged.
    static std::vector<SerialPortDescriptor> ExtraPorts();
};

}  // namespace serialclock
