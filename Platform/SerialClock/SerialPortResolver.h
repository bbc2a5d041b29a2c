#pragma once
// Where a port named by the naming table ("HUAWEIMobile-Modem") is now: the node that its
// /dev/cu.<name> link under the system root points to, else the port of that name in the
// system's port list (udev, the naming table, SKL_EXTRA_SERIAL_PORTS). And the one form of a
// port name that every file named after the port takes.
#include "SerialPortDescriptor.h"

#include <optional>

namespace serialclock {

class SerialPortResolver {
  public:
    // The port with its current node as Path (from the link: links resolved). None for a name
    // no port has now, and for one that is no port name (see IsPortName).
    static std::optional<SerialPortDescriptor> Resolve(const QString& name);

    // Whether a port can have this name: not empty, free of ";", "/" and control characters,
    // without outer blanks. Names of that kind may hold blanks, colons, quotes or "..": the
    // port list gives them ("usbmodem1-3:1", "RC HSDPA MODEM").
    static bool IsPortName(const QString& name);
    // The port name as a part of file names (the cu. link, the dial-up files, the device lock):
    // letters, digits, "_", "-" and "." stand for themselves, every other byte of the name's
    // UTF-8 as "+" and two hex digits, and so do a leading "-" or "." and a "." after a ".".
    // So it holds no "/", blank, control character or "..", never starts with "-" or ".", and
    // two names never share it; a name of the plain characters alone is its own form, as the
    // naming table's names are.
    static QString FileName(const QString& name);
    // <root>/dev/cu.<FileName>: where the suite's udev rule links the port.
    static QString LinkPath(const QString& name);
};

}  // namespace serialclock
