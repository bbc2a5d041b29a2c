/*
 * Searches the registry for the registered dictionaries and keeps the hits in two parallel
 * vectors, where one index gives both the device and the dictionary that found it. Dictionaries
 * are added first, then find() fills the results, and each further find() with dictionaries
 * present rebuilds them.
 */
#include "VTDeviceFinder.h"

#include <syslog.h>

namespace {

// Absent numbers are shown as 0, so the log can't tell them from a real 0.
QString describe(const iokit::MatchingDictionary& match) {
    return QStringLiteral("{IOProviderClass = %1; idVendor = %2; idProduct = %3; idVT = %4; IONameMatch = %5}")
        .arg(match.ioClass)
        .arg(match.idVendor.value_or(0))
        .arg(match.idProduct.value_or(0))
        .arg(match.idVT.value_or(0))
        .arg(match.nameMatch);
}

}  // namespace

VTDeviceFinder& VTDeviceFinder::defaultFinder() {
    static VTDeviceFinder finder;
    return finder;
}

iokit::MatchingDictionary VTDeviceFinder::makeMatchDictWithVendorID(int32_t vendor, int32_t product, int32_t vtId) {
    iokit::MatchingDictionary match = iokit::IOServiceMatching("IOUSBDevice");
    match.idVendor = vendor;
    match.idProduct = product;
    match.idVT = vtId;
    return match;
}

void VTDeviceFinder::addMatchWithVendorID(int32_t vendor, int32_t product, int32_t vtId) {
    _matchingDicts.push_back(makeMatchDictWithVendorID(vendor, product, vtId));
}

void VTDeviceFinder::addMatchWithName(const QString& name) {
    _matchingDicts.push_back(iokit::IOServiceNameMatching(name));
}

void VTDeviceFinder::find() {
    // With nothing registered, earlier results stay as they are.
    if (_matchingDicts.empty()) return;
    _devicesArr.clear();
    _devicesArr_matchingDict.clear();
    for (const iokit::MatchingDictionary& match : _matchingDicts) {
        const std::vector<iokit::IOService> services = iokit::IOServiceGetMatchingServices(match);
        if (services.empty()) continue;
        const QByteArray text = describe(match).toUtf8();
        // A missing id counts as 0: ids 0 and below are logged and skipped, 1 is kept.
        if (match.idVT.value_or(0) >= 1) {
            syslog(LOG_INFO, "found Device idVT:%s", text.constData());
            _devicesArr.emplace_back(services.front());
            _devicesArr_matchingDict.push_back(match);
        } else {
            syslog(LOG_INFO, "unsupported Device ( see idVT ) -> ignore:%s", text.constData());
        }
    }
}

// The pointer leads into the result vector, so it must be fetched again after the next find().
const VTIODevice* VTDeviceFinder::foundDeviceAtIndex(int index) const {
    return index >= 0 && index < count() ? &_devicesArr[index] : nullptr;
}

const iokit::MatchingDictionary* VTDeviceFinder::foundDeviceDictAtIndex(int index) const {
    return index >= 0 && index < count() ? &_devicesArr_matchingDict[index] : nullptr;
}
