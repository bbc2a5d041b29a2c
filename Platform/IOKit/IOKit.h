#pragma once
// Stands for IOKit's matching and registry of USB, PC Card (16-bit) and PCI devices: devices and
// their serial ports and Ethernet interfaces as udev knows them.
#include "SerialClock/SerialPortNames.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct udev_device;

namespace iokit {

// Messages of interest and power notifications.
constexpr uint32_t kIOMessageServiceIsTerminated = 0xe0000010;
constexpr uint32_t kIOMessageDeviceHasPoweredOn = 0xe0000230;
constexpr uint32_t kIOMessageCanSystemSleep = 0xe0000270;
constexpr uint32_t kIOMessageSystemWillSleep = 0xe0000280;
constexpr uint32_t kIOMessageSystemHasPoweredOn = 0xe0000300;

// A matching dictionary: the class of device and the values that must agree.
struct MatchingDictionary {
    QString ioClass;  // "IOUSBDevice", "IOPCCard16Device", "IOPCIDevice"; "" for any
    std::optional<int32_t> idVendor;
    std::optional<int32_t> idProduct;
    std::optional<int32_t> idVT;  // carried along for its owner, never matched
    QString nameMatch;            // IONameMatch, "" for none
};
MatchingDictionary IOServiceMatching(const QString& ioClass);
MatchingDictionary IOServiceNameMatching(const QString& name);

// What a device shows of itself: class, ids and name ("pci%x,%x", "pccard%x,%x", or the USB product).
struct IOServiceIdentity {
    QString ioClass;
    uint32_t vendor = 0;
    uint32_t product = 0;
    QString name;
    QString productName;  // USB Product Name, "" when none
    bool matches(const MatchingDictionary& match) const;
    // Nullopt for a device that is none of the three classes.
    static std::optional<IOServiceIdentity> of(udev_device* device);
};

// One device of the registry.
struct IOService {
    QString syspath;
    IOServiceIdentity identity;
};

// A serial port below a device: its callout path "/dev/cu.<name>" and its tty ("ttyUSB0").
struct IOSerialBSDClient {
    QString calloutDevice;
    QString ttyDevice;
};

// The present devices that match, in device-path order.
std::vector<IOService> IOServiceGetMatchingServices(const MatchingDictionary& match);
// The serial ports below a device in registry order, named by the naming table.
std::vector<IOSerialBSDClient> IOSerialBSDClients(
    const IOService& service, const serialclock::SerialPortNames& names = serialclock::SerialPortNames::Shipped());
// The network interface below a device (the last one found), if any.
std::optional<QString> IOEthernetInterfaceName(const IOService& service);
// A registry name fit for logs: control characters dropped.
QString IORegistryEntryGetName(const IOService& service);

}  // namespace iokit
