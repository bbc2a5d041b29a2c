/*
 * Answers questions about USB, PCI and PC Card devices from what udev and sysfs show. A lookup
 * scans a subsystem for device paths, opens each one, reduces it to an identity of class, ids and
 * name, and keeps those that fit the matching dictionary. Serial ports and network interfaces are
 * then found as descendants of a device, by the prefix of their sysfs path. Each query opens its
 * own udev context and keeps nothing afterwards, so results are snapshots, and a failure to open
 * udev looks like finding no device.
 */
#include "IOKit.h"

#include "SerialClock/UdevSerialPorts.h"

#include <libudev.h>

#include <algorithm>
#include <memory>

namespace iokit {

namespace {

// One deleter serves the three handle types; the overload picks the matching unref, so each early
// return gives its reference back.
struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
using Udev = std::unique_ptr<udev, UdevDeleter>;
using UdevDevice = std::unique_ptr<udev_device, UdevDeleter>;

// A missing value becomes an empty string, so callers need no null checks.
QString text(const char* value) { return value ? QString::fromUtf8(value).trimmed() : QString(); }
QString attribute(udev_device* device, const char* name) { return text(udev_device_get_sysattr_value(device, name)); }
// Reads "0x8086" and "8086" alike as 0x8086. A missing or unreadable attribute gives 0.
uint32_t hexAttribute(udev_device* device, const char* name) {
    return attribute(device, name).remove(QStringLiteral("0x")).toUInt(nullptr, 16);
}

// A name "ab\ncd" becomes "abcd", so a device cannot break a line of output with its own name.
QString withoutControlCharacters(QString name) {
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return name;
}

// The syspaths of one subsystem's devices, sorted.
std::vector<QString> scan(udev* context, const char* subsystem) {
    std::unique_ptr<udev_enumerate, UdevDeleter> e(udev_enumerate_new(context));
    std::vector<QString> paths;
    if (!e) return paths;
    udev_enumerate_add_match_subsystem(e.get(), subsystem);
    udev_enumerate_scan_devices(e.get());
    for (udev_list_entry* entry = udev_enumerate_get_list_entry(e.get()); entry;
         entry = udev_list_entry_get_next(entry))
        paths.push_back(QString::fromUtf8(udev_list_entry_get_name(entry)));
    // The order is that of the text, not of the numbers: ttyUSB10 comes before ttyUSB2.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Descendants of a device in one subsystem, in path order.
std::vector<UdevDevice> descendants(udev* context, const IOService& service, const char* subsystem) {
    std::vector<UdevDevice> found;
    // The slash added to the prefix keeps a device 1-1 from claiming what lies below 1-10. A
    // device that went away since the scan cannot be opened and is passed over.
    for (const QString& path : scan(context, subsystem))
        if (path.startsWith(service.syspath + '/'))
            if (UdevDevice d{udev_device_new_from_syspath(context, path.toUtf8().constData())})
                found.push_back(std::move(d));
    return found;
}

}  // namespace

MatchingDictionary IOServiceMatching(const QString& ioClass) { return MatchingDictionary{ioClass, {}, {}, {}, {}}; }

MatchingDictionary IOServiceNameMatching(const QString& name) { return MatchingDictionary{{}, {}, {}, {}, name}; }

// An empty string or an unset id matches anything. The class is compared without regard to case,
// the name exactly.
bool IOServiceIdentity::matches(const MatchingDictionary& match) const {
    if (!match.ioClass.isEmpty() && match.ioClass.compare(ioClass, Qt::CaseInsensitive) != 0) return false;
    // The wanted id is signed and the device's is not; the cast makes the comparison unsigned, so
    // -1 stands for 0xffffffff.
    if (match.idVendor && static_cast<uint32_t>(*match.idVendor) != vendor) return false;
    if (match.idProduct && static_cast<uint32_t>(*match.idProduct) != product) return false;
    return match.nameMatch.isEmpty() || match.nameMatch == name;
}

std::optional<IOServiceIdentity> IOServiceIdentity::of(udev_device* device) {
    const QString subsystem = text(udev_device_get_subsystem(device));
    IOServiceIdentity identity;
    // The usb subsystem also lists the interfaces of each device; the device type keeps those out.
    if (subsystem == "usb" && text(udev_device_get_devtype(device)) == "usb_device") {
        identity = {"IOUSBDevice", hexAttribute(device, "idVendor"), hexAttribute(device, "idProduct"), {}, {}};
        identity.productName = withoutControlCharacters(attribute(device, "product"));
        // The product name has been filtered already, so one made only of control characters falls
        // back to the sysname as well.
        identity.name = identity.productName.isEmpty() ? text(udev_device_get_sysname(device)) : identity.productName;
    } else if (subsystem == "pci") {
        identity = {"IOPCIDevice", hexAttribute(device, "vendor"), hexAttribute(device, "device"), {}, {}};
        // Hexadecimal without leading zeros: vendor 0x8086 and product 0x001c give "pci8086,1c".
        identity.name = QString::asprintf("pci%x,%x", identity.vendor, identity.product);
    } else if (subsystem == "pcmcia") {
        identity = {"IOPCCard16Device", hexAttribute(device, "manf_id"), hexAttribute(device, "card_id"), {}, {}};
        identity.name = QString::asprintf("pccard%x,%x", identity.vendor, identity.product);
    } else {
        return std::nullopt;
    }
    return identity;
}

// The result is grouped by bus, USB, then PCI, then PC Card, and sorted by path within each group.
std::vector<IOService> IOServiceGetMatchingServices(const MatchingDictionary& match) {
    std::vector<IOService> services;
    Udev context(udev_new());
    if (!context) return services;
    for (const char* subsystem : {"usb", "pci", "pcmcia"}) {
        for (const QString& path : scan(context.get(), subsystem)) {
            UdevDevice device(udev_device_new_from_syspath(context.get(), path.toUtf8().constData()));
            // The device may have been unplugged between the scan and this open.
            if (!device) continue;
            const auto identity = IOServiceIdentity::of(device.get());
            if (identity && identity->matches(match)) services.push_back({path, *identity});
        }
    }
    return services;
}

std::vector<IOSerialBSDClient> IOSerialBSDClients(const IOService& service, const serialclock::SerialPortNames& names) {
    std::vector<IOSerialBSDClient> clients;
    Udev context(udev_new());
    if (!context) return clients;
    for (const UdevDevice& tty : descendants(context.get(), service, "tty")) {
        // A tty without a device node cannot be opened by a program, so it is no port to offer.
        if (!udev_device_get_devnode(tty.get())) continue;
        const QString name =
            serialclock::SerialPortNames::Sanitise(serialclock::UdevSerialPorts::PortName(tty.get(), names));
        // Without a name there would be only the bare prefix "/dev/cu.".
        if (name.isEmpty()) continue;
        clients.push_back({"/dev/cu." + name, text(udev_device_get_sysname(tty.get()))});
    }
    return clients;
}

std::optional<QString> IOEthernetInterfaceName(const IOService& service) {
    Udev context(udev_new());
    if (!context) return std::nullopt;
    // Each interface found overwrites the one before, so the last in path order wins; with none it
    // stays empty.
    std::optional<QString> name;
    for (const UdevDevice& net : descendants(context.get(), service, "net"))
        name = withoutControlCharacters(text(udev_device_get_sysname(net.get())));
    return name;
}

// Filtered here as well, because the name may be a sysname that IOServiceIdentity::of took over
// unfiltered.
QString IORegistryEntryGetName(const IOService& service) { return withoutControlCharacters(service.identity.name); }

}  // namespace iokit
