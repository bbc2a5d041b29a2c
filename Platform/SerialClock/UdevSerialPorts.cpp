#include "UdevSerialPorts.h"

#include <QtDebug>

#include <libudev.h>
#include <algorithm>
#include <memory>

namespace serialclock {

namespace {

struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};

QString Text(const char* value) { return value ? QString::fromUtf8(value) : QString(); }

QString Attribute(udev_device* device, const char* name) {
    return Text(device ? udev_device_get_sysattr_value(device, name) : nullptr).trimmed();
}

// Text runs compare as text, digit runs as numbers: ttyUSB2 comes before ttyUSB10.
bool NaturalLess(const QString& a, const QString& b) {
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            int ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            const qulonglong x = a.mid(i, ei - i).toULongLong(), y = b.mid(j, ej - j).toULongLong();
            if (x != y) return x < y;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

// The nearest ancestor of the given subsystem (and device type, if given); not owned.
udev_device* Ancestor(udev_device* device, const char* subsystem, const char* type = nullptr) {
    return udev_device_get_parent_with_subsystem_devtype(device, subsystem, type);
}

QString Numbered(const QString& name, const QString& sysname, const char* prefix) {
    const QString number = sysname.mid(static_cast<int>(qstrlen(prefix)));
    return number == QLatin1String("0") || number.isEmpty() ? name : name + number;
}

// Whether the tty is among the kernel's active consoles.
bool IsConsole(udev_device* tty, const QString& sysname) {
    std::unique_ptr<udev_device, UdevDeleter> console(
        udev_device_new_from_subsystem_sysname(udev_device_get_udev(tty), "tty", "console"));
    return Attribute(console.get(), "active").split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(sysname);
}

// Whether a PCI device is a serial controller (a 16550-style UART) by its class.
bool IsSerialController(udev_device* pci) {
    constexpr const char* kSerialControllerClass = "0x0700";
    return Attribute(pci, "class").startsWith(QLatin1String(kSerialControllerClass));
}

// Whether a PCI device sits behind a CardBus bridge: a 32-bit PC card.
bool OnACardBus(udev_device* pci) {
    constexpr const char* kCardBusBridgeClass = "0x0607";
    for (udev_device* up = Ancestor(pci, "pci"); up; up = Ancestor(up, "pci"))
        if (Attribute(up, "class").startsWith(QLatin1String(kCardBusBridgeClass))) return true;
    return false;
}

}  // namespace

QString UdevSerialPorts::PortName(udev_device* tty, const SerialPortNames& names) {
    const QString sysname = Text(udev_device_get_sysname(tty));
    // The kernel's console is the machine's own line, whatever drives it.
    if (IsConsole(tty, sysname)) return {};
    if (sysname.startsWith(QLatin1String("rfcomm")))
        return Numbered(QStringLiteral("Bluetooth-Modem"), sysname, "rfcomm");
    if (sysname.startsWith(QLatin1String("ircomm"))) return Numbered(QStringLiteral("IrDA-IrCOMM"), sysname, "ircomm");

    if (udev_device* usb = Ancestor(tty, "usb", "usb_device")) {
        udev_device* interface = Ancestor(tty, "usb", "usb_interface");
        const QString number = Attribute(interface, "bInterfaceNumber");
        if (auto named = names.Lookup(Attribute(usb, "idVendor"), Attribute(usb, "idProduct"), number)) return *named;
        // Phones on the CDC-ACM driver: "usbmodem" and where they sit on the bus.
        if (Text(interface ? udev_device_get_driver(interface) : nullptr) == QLatin1String("cdc_acm"))
            return QStringLiteral("usbmodem") + Text(udev_device_get_sysname(usb)) + QLatin1Char(':') +
                   QString::number(number.toUInt(nullptr, 16));
        for (const QString& text : {Attribute(interface, "interface"), Attribute(usb, "product")})
            if (!text.isEmpty()) return text;
        return sysname;
    }
    // A PC card is a modem card whether the table knows it or not; the card sits below its
    // socket's bridge, so it is looked for first.
    auto id = [](udev_device* device, const char* name) {
        return Attribute(device, name).remove(QStringLiteral("0x"));
    };
    if (udev_device* card = Ancestor(tty, "pcmcia"))
        return names.Lookup(id(card, "manf_id"), id(card, "card_id"), QStringLiteral("0")).value_or(sysname);
    if (udev_device* pci = Ancestor(tty, "pci")) {
        if (auto named = names.Lookup(id(pci, "vendor"), id(pci, "device"), QStringLiteral("0"))) return *named;
        // A plain serial controller is one of the machine's own UARTs or management consoles,
        // unless it sits on a card.
        return IsSerialController(pci) && !OnACardBus(pci) ? QString() : sysname;
    }
    return {};  // a console, a built-in UART or a virtual terminal
}

QString UdevSerialPorts::NameOfNode(dev_t node, const SerialPortNames& names) {
    std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (!context) return {};
    std::unique_ptr<udev_device, UdevDeleter> tty(udev_device_new_from_devnum(context.get(), 'c', node));
    if (!tty || Text(udev_device_get_subsystem(tty.get())) != QLatin1String("tty")) return {};
    return SerialPortNames::Sanitise(PortName(tty.get(), names));
}

std::vector<SerialPortDescriptor> UdevSerialPorts::List(const SerialPortNames& names) {
    std::vector<SerialPortDescriptor> ports;
    std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (!context) {
        qWarning("Serial ports: udev is not available");
        return ports;
    }
    std::unique_ptr<udev_enumerate, UdevDeleter> scan(udev_enumerate_new(context.get()));
    udev_enumerate_add_match_subsystem(scan.get(), "tty");
    udev_enumerate_scan_devices(scan.get());
    for (udev_list_entry* entry = udev_enumerate_get_list_entry(scan.get()); entry;
         entry = udev_list_entry_get_next(entry)) {
        std::unique_ptr<udev_device, UdevDeleter> tty(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!tty || !udev_device_get_devnode(tty.get())) continue;
        const QString name = SerialPortNames::Sanitise(PortName(tty.get(), names));
        if (name.isEmpty()) continue;
        ports.push_back(SerialPortDescriptor::OnNode(name, Text(udev_device_get_devnode(tty.get()))));
    }
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return NaturalLess(a.Path, b.Path); });
    return ports;
}

}  // namespace serialclock
