/*
 * Turns table rows into descriptors, builds from each the dictionary that finds its device, and
 * looks through the serial ports of present devices for a callout path. The show functions walk
 * the table with temporary descriptors, whereas getDeviceListFromArray makes lasting ones for the
 * caller to own.
 */
#include "VTDeviceGen.h"

#include <cstdio>
#include <functional>

VTDeviceGen::VTDeviceGen(const DevPropertyMatch& row)
    : deviceID(row.deviceID),
      vendorID(row.vendorID),
      productID(row.productID),
      settleDelay(row.settleDelay),
      name(QString::fromUtf8(row.name)),
      ioClass(QString::fromUtf8(row.ioClass)) {}

std::optional<iokit::MatchingDictionary> VTDeviceGen::getMatchingDict() const {
    iokit::MatchingDictionary match = iokit::IOServiceMatching(ioClass);
    // USB devices are matched by numbers, the other two classes by a name made of both ids. Only
    // the USB class name is compared without regard to case.
    if (ioClass.compare("IOUSBDevice", Qt::CaseInsensitive) == 0) {
        match.idVendor = static_cast<int32_t>(vendorID);
        match.idProduct = static_cast<int32_t>(productID);
    } else if (ioClass == "IOPCCard16Device") {
        // The ids are written in lower-case hex without padding: vendor 4098 and product 17 give
        // "pccard1002,11".
        match.nameMatch = QString::asprintf("pccard%x,%x", vendorID, productID);
    } else if (ioClass == "IOPCIDevice") {
        match.nameMatch = QString::asprintf("pci%x,%x", vendorID, productID);
    } else {
        return std::nullopt;
    }
    return match;
}

// Searches service by service and port by port; the first hit wins. Nullopt stands for no match as
// well as for a row without a dictionary.
std::optional<QString> VTDeviceGen::getDeviceBSDPathWithPattern(const QString& pattern) const {
    const auto match = getMatchingDict();
    if (!match) return std::nullopt;
    for (const iokit::IOService& service : iokit::IOServiceGetMatchingServices(*match))
        for (const iokit::IOSerialBSDClient& port : iokit::IOSerialBSDClients(service))
            if (port.calloutDevice.contains(pattern, Qt::CaseInsensitive)) return port.calloutDevice;
    return std::nullopt;
}

std::optional<QString> VTDeviceGen::getDeviceBSDPath() const {
    if (auto path = getDeviceBSDPathWithPattern("MODEM")) return path;
    return getDeviceBSDPathWithPattern("control");
}

namespace {

// Stops early when visit returns false. The descriptor lives only for that one call, so visit must
// not keep a reference to it.
void forEachRow(const DevPropertyMatch* table, const std::function<bool(const VTDeviceGen&)>& visit) {
    for (const DevPropertyMatch* row = table; row->deviceID >= 0; ++row)
        if (!visit(VTDeviceGen(*row))) return;
}

void printReport(const VTDeviceGen& device, const QString& path) {
    std::printf("\n *********          supported Device          *********\ncomment: %s\n",
                device.name.toUtf8().constData());
    std::printf("vendor=%d product=%d ->from IOReg vtDeviceID= %d \nTTY Path=%s\n", device.vendorID, device.productID,
                device.deviceID, path.toUtf8().constData());
    std::fflush(stdout);
}

// Table order decides which device wins. A row without a path returns true to go on; the first
// with one is printed and ends the walk.
std::optional<QString> firstConnected(const DevPropertyMatch* table,
                                      const std::function<std::optional<QString>(const VTDeviceGen&)>& pathOf) {
    std::optional<QString> hint;
    forEachRow(table, [&](const VTDeviceGen& device) {
        const auto path = pathOf(device);
        if (!path) return true;
        printReport(device, *path);
        // Id and path are joined without a separator: id 12 and "/dev/cu.modem" give
        // "12/dev/cu.modem".
        hint = QString::asprintf("%d", device.deviceID) + *path;
        return false;
    });
    return hint;
}

}  // namespace

// Adds to what the list already holds, and returns true even for a table with no rows.
bool getDeviceListFromArray(VTDeviceList& list, const DevPropertyMatch* table) {
    for (const DevPropertyMatch* row = table; row->deviceID >= 0; ++row)
        list.push_back(std::make_unique<VTDeviceGen>(*row));
    return true;
}

// Returns true for every row, so the walk reaches the terminator and a device that fits two rows
// is printed twice.
void showKnownConnectedDevices(const DevPropertyMatch* table) {
    forEachRow(table, [](const VTDeviceGen& device) {
        if (const auto path = device.getDeviceBSDPath()) printReport(device, *path);
        return true;
    });
}

std::optional<QString> showFirstConnectedDevice(const DevPropertyMatch* table) {
    return firstConnected(table, [](const VTDeviceGen& device) { return device.getDeviceBSDPath(); });
}

std::optional<QString> showFirstConnectedDeviceWithPattern(const QString& pattern, const DevPropertyMatch* table) {
    return firstConnected(table,
                          [&](const VTDeviceGen& device) { return device.getDeviceBSDPathWithPattern(pattern); });
}
