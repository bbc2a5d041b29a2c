#pragma once
// Where a port named by the naming table ("HUAWEIMobile-Modem") is now: the node that its
// /dev/cu.<name> link under the system root points to, else the port of that name in the
// system's port list (udev, the naming table, SKL_EXTRA_SERIAL_PORTS).
#include "SerialPortDescriptor.h"

#include <optional>

namespace serialclock {

class SerialPortResolver {
  public:
    // The port with its current node as Path (from the link: links resolved). None for a name
    // no port has now, and for one that is not a plain port name: empty, with "/", "..", ";",
    // control characters or outer blanks.
    static std::optional<SerialPortDescriptor> Resolve(const QString& name);
};

}  // namespace serialclock
