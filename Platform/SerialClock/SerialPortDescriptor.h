#pragma once
// One entry of the system's serial-port list.
#include <QString>

namespace serialclock {

struct SerialPortDescriptor {
    // Display name in the form the port rules know ("HUAWEIMobile-Modem", "usbmodem1-2:1",
    // "Bluetooth-Modem"); free of ";", "/" and control characters.
    QString Name;
    // Device paths of the port ("/dev/ttyUSB2"); Path is the node that Open uses.
    QString InputDriverName;
    QString OutputDriverName;
    // Speeds in bit/s as the system reports them; 0 when it does not.
    qint32 RatedSpeed = 0;
    qint32 MaximumSpeed = 0;
    QString Path;

    // A port of that name whose one node is its input and output device.
    static SerialPortDescriptor OnNode(const QString& name, const QString& node) {
        return {name, node, node, 0, 0, node};
    }

    bool operator==(const SerialPortDescriptor&) const = default;
};

}  // namespace serialclock
